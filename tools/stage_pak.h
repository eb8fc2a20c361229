// The stage scripts: the stage.bin text form (one event per line: a category letter, a space,
// up to 16 comma-separated fields) compiled into the stage.pak archive the game reads.
#pragma once

#include <string>
#include <vector>

#include "tools/pack_writer.h"

namespace sorine::tools {

struct StageField {
    bool is_text = false;
    float value = 0.0f;
    std::string text;  // CP932, at most 31 bytes
};

struct StageEventSource {
    std::uint32_t category = 0;  // 0 N, 1 I, 2 E, 3 C, 4 F
    std::vector<StageField> fields;  // at most 16; the pack pads the rest with 0.0
    int line = 0;
};

// Parses stage.bin text (CP932 bytes) with the game's own rules: lines whose first character
// is not N, I, E, C or F are ignored; the fields follow the first space; tabs, CR and LF are
// removed; a field made only of '-', '.' and digits (or empty) is a number, anything else a
// text. False, with `error` set, for a line over 1023 characters or a text over 31 bytes.
bool ParseStageText(const std::string& text, std::vector<StageEventSource>& events, std::string& error);

struct StageEntry {
    std::string name;  // the stage key, at most 31 bytes
    std::vector<StageEventSource> events;
};

// u32 count; per entry u32 S, name[32], S bytes of events, u32 65535.
Bytes EncodeStagePak(const std::vector<StageEntry>& entries);

}  // namespace sorine::tools
