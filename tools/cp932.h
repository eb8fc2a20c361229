// UTF-8 sources of our data become CP932 bytes in the archives.
#pragma once

#include <string>

namespace sorine::tools {

// False when the text holds a character that CP932 cannot encode (or is not UTF-8).
bool Utf8ToCp932(const std::string& utf8, std::string& cp932);

}  // namespace sorine::tools
