/*
 * Classifies and searches Shift-JIS text one byte at a time and builds the name-entry table at
 * compile time. A second byte can have the value of an ASCII letter or a backslash, so the
 * routines that must tell them apart scan forward from the start and skip or flag second bytes.
 * The others look at bytes without that context.
 */
#include "game/engine/text_utils.h"

#include <array>

// Reads two bytes unconditionally, so the caller makes sure the second exists: 0x82 0xA0 gives
// 0x82A0.
std::uint16_t ReadSjisCode(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] * 256 + bytes[1]);
}

bool IsSjisLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE);
}

std::string CaseFoldedName(const char* name) {
    std::string key(name);
    // True while the current byte is the second of a pair. In 0x83 0x41 the 0x41 looks like 'A'
    // but stays as it is.
    bool trail = false;
    for (char& c : key) {
        const auto b = static_cast<unsigned char>(c);
        if (!trail && b >= 'A' && b <= 'Z') {
            c = static_cast<char>(b + 32);
        }
        // CompareStringA's lead bytes stop at 0xFC, unlike the text routines' 0xFE.
        trail = !trail && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
    }
    return key;
}

bool IsNumberChar(unsigned char b) { return b == '-' || b == '.' || (b >= '0' && b <= '9'); }

// Judges a lone byte; the second byte of a double-byte character can pass as well.
bool IsLetterChar(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool IsSeparatorChar(unsigned char b) {
    return b == '\t' || b == '\n' || b == '\r' || b == ' ' || b == ';' || b == ':' || b == ',';
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search string is found at 0 every time, so the loop would not end.
    if (search.empty()) {
        return;
    }
    // Restarting also catches matches formed by a replacement: with "aa" to "a", "aaa" becomes
    // "aa" and then "a".
    for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search)) {
        text.replace(at, search.size(), replacement);
    }
}

void SplitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& separators) {
    // The text must not be an element of out, since it would be destroyed here. "a,,b" split at
    // "," gives "a", "" and "b".
    out.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) != std::string::npos) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(text.substr(start));
}

namespace {

struct GlyphPair {
    std::uint8_t index;
    char character;
};

// Digits take 0 to 9, capitals 10 to 35, small letters 36 to 61 and the 27 symbols 62 to 88; 89 is
// the end mark. One symbol more would write past the array and one fewer fails the assertion
// below, so either stops the build.
constexpr std::array<GlyphPair, 90> BuildGlyphTable() {
    std::array<GlyphPair, 90> table{};
    std::size_t n = 0;
    for (char c = '0'; c <= '9'; ++c, ++n) {
        table[n] = {static_cast<std::uint8_t>(n), c};
    }
    for (char c = 'A'; c <= 'Z'; ++c, ++n) {
        table[n] = {static_cast<std::uint8_t>(n), c};
    }
    for (char c = 'a'; c <= 'z'; ++c, ++n) {
        table[n] = {static_cast<std::uint8_t>(n), c};
    }
    constexpr char kSymbols[] = "[]<>{}()=+-*/!\"#$%&'~^_,.@ ";
    for (std::size_t k = 0; kSymbols[k] != '\0'; ++k, ++n) {
        table[n] = {static_cast<std::uint8_t>(n), kSymbols[k]};
    }
    table[n] = {89, 0};
    return table;
}

constexpr auto kGlyphTable = BuildGlyphTable();
static_assert(kGlyphTable[88].character == ' ' && kGlyphTable[89].index == 89);

}  // namespace

char NameEntryGlyphIndex(int cell) {
    for (const auto& [index, character] : kGlyphTable) {
        if (index == 89) {
            break;
        }
        if (index == cell) {
            return character;
        }
    }
    return 0;
}

namespace sorine {

std::size_t FindLastBackslash(std::string_view text) {
    std::size_t found = std::string_view::npos;
    // Going backwards could not tell a separator from a second byte. For 'C', ':', '\', 0x95, 0x5C
    // the result is 2, not 4.
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(b) && i + 1 < text.size()) {
            ++i;
        } else if (b == '\\') {
            found = i;
        }
    }
    return found;
}

}  // namespace sorine
