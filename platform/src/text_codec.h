// Private to platform/src: the one place where the system's CP932 strings meet UTF-8
// (window titles, message boxes, GTK labels, file names on disk, fontconfig).
#pragma once

#include <string>
#include <string_view>

namespace sorine::platform {

// Bytes that do not decode are replaced by '?', so a bad name never aborts a caller.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// True when `b` starts a two-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace sorine::platform
