// Byte-wise helpers over Shift-JIS text: byte classes, the two-byte code of a character,
// replace-all and split for the script loaders, and the name-entry glyph table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// First byte x 256 + second byte, the order the glyph functions want.
std::uint16_t ReadSjisCode(const unsigned char* bytes);
bool IsSjisLeadByte(unsigned char byte);
bool IsNumberChar(unsigned char byte);
bool IsLetterChar(unsigned char byte);
bool IsSeparatorChar(unsigned char byte);

// Replaces every occurrence, searching from the start after each replacement; `replacement`
// must not contain `search`.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);
// Every part between separator bytes, empty parts included; an empty text gives one empty part.
void SplitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& separators);

// The key under which two names are equal exactly when CompareStringA with NORM_IGNORECASE
// finds them equal as whole strings: ASCII capitals lowered, the second byte of a double-byte
// character left alone, cut at the first zero byte.
std::string CaseFoldedName(const char* name);

// The character of a cell of the name-entry glyph sheet; 0 for 89 and above ("end").
char NameEntryGlyphIndex(int cell);

namespace sorine {

// Index of the last '\' that is a character of its own (not the second byte of a double-byte
// character), or npos.
std::size_t FindLastBackslash(std::string_view text);

}  // namespace sorine
