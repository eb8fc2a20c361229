// The text packs of the prologue, the ending and the staff roll: per entry a character id and
// a stream of 32-bit tokens (lines, page breaks, the end). Reading never goes outside the
// file or the text, whatever the bytes say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::uint32_t TEXT_PAGE = 0x80000001u;
constexpr std::uint32_t TEXT_LINE = 0x80000002u;
constexpr std::uint32_t TEXT_END = 0x80000003u;

class TextPack {
public:
    // A line holds at most this many bytes, its zero included; longer ones are cut.
    static constexpr std::size_t kMaxLine = 256;
    static constexpr std::int32_t kLastEntry = -1;

    // The text of the entry whose id is `id` (the last such entry), or of the last entry for
    // kLastEntry. True also when no entry matches (the text is then empty, which reads as the
    // end). False when the file does not open, or an entry's length is below 4 or runs past
    // the end of the file.
    static bool ReadText(const std::string& path, std::int32_t id, std::string& text);

    // The next token from `position`, skipping unknown ones: TEXT_LINE (with `line` holding
    // its text, cut to 255 bytes and ending at its first zero), TEXT_PAGE or TEXT_END. A text
    // that runs out, also in the middle of a token or a line, reads as TEXT_END.
    static std::uint32_t NextToken(const std::string& text, std::size_t& position,
                                   std::string& line);
};
