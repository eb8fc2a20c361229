// The text packs of the prologue, the ending and the staff roll: per entry a character id and
// a token stream of lines and pages.
//
// Text form (CP932 bytes): "@ <id>" begins an entry; lines of text follow; one or more blank
// lines end a page; a line holding only "\" is an empty line inside a page; '#' in the first
// column starts a comment line.
#pragma once

#include <string>
#include <vector>

#include "tools/pack_writer.h"

namespace sorine::tools {

struct TextPackEntry {
    std::uint32_t id = 0;
    std::vector<std::vector<std::string>> pages;
};

// False, with `error`, for a line over 255 bytes, a page over `max_lines` lines, or text
// before the first entry.
bool ParseTextPack(const std::string& text, std::size_t max_lines, std::vector<TextPackEntry>& entries,
                   std::string& error);

// u32 count; per entry u32 L (4 + token bytes), u32 id, then 0x80000002 n bytes (the line and
// its zero) per line, 0x80000001 per page, 0x80000003 at the end.
Bytes EncodeTextPack(const std::vector<TextPackEntry>& entries);

}  // namespace sorine::tools
