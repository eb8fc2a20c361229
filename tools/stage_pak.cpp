/*
 * Turns stage script text into binary records in two steps. ParseStageText splits the text into
 * events, each a category with number or text fields, and stops at the first line that breaks a
 * limit. EncodeStagePak then writes the events of each entry with a fixed 16 field slots, whatever
 * number was parsed.
 */
#include "tools/stage_pak.h"

#include <cstdlib>
#include <cstring>

namespace sorine::tools {

namespace {

constexpr std::size_t kMaxFields = 16;
constexpr std::size_t kTextField = 32;
constexpr std::uint32_t kEndMarker = 65535;

int CategoryOf(char c) {
    switch (c) {
        case 'N': return 0;
        case 'I': return 1;
        case 'E': return 2;
        case 'C': return 3;
        case 'F': return 4;
        default: return -1;
    }
}

// Empty text passes, which makes an omitted field a number. Only characters are tested, not their
// order, and signs or exponents such as "+5" and "1e5" come out as text.
bool IsNumberText(const std::string& s) {
    for (char c : s) {
        if (c != '-' && c != '.' && (c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Events are appended to the caller's vector as they are parsed, so after a failure it still holds
// those from the earlier lines.
bool ParseStageText(const std::string& text, std::vector<StageEventSource>& events, std::string& error) {
    std::size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) {
            eol = text.size();
        }
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_no;
        // Tested before the category, so an overlong line fails even if it would be ignored.
        if (line.size() > 1023) {
            error = "line " + std::to_string(line_no) + " is longer than 1023 characters";
            return false;
        }
        if (line.empty() || CategoryOf(line[0]) < 0) {
            continue;
        }
        StageEventSource ev;
        ev.category = static_cast<std::uint32_t>(CategoryOf(line[0]));
        ev.line = line_no;
        std::size_t space = line.find(' ');
        // "N" alone gives an event with no fields, while "N " gives one empty field, stored as
        // 0.0.
        if (space != std::string::npos) {
            std::string rest;
            for (std::size_t i = space + 1; i < line.size(); ++i) {
                char c = line[i];
                if (c != '\t' && c != '\r' && c != '\n') {
                    rest.push_back(c);
                }
            }
            std::size_t start = 0;
            // "N 1,,abc" gives 1.0, 0.0 and the text "abc"; a trailing comma adds one more empty
            // field. The loop ends after the 16th field, and the rest of the line is dropped
            // unchecked.
            while (ev.fields.size() < kMaxFields) {
                std::size_t comma = rest.find(',', start);
                std::string part = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                StageField f;
                if (IsNumberText(part)) {
                    f.value = part.empty() ? 0.0f : std::strtof(part.c_str(), nullptr);
                } else {
                    if (part.size() >= kTextField) {
                        error = "line " + std::to_string(line_no) + ": text \"" + part + "\" is longer than 31 bytes";
                        return false;
                    }
                    f.is_text = true;
                    f.text = part;
                }
                ev.fields.push_back(f);
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        }
        events.push_back(ev);
    }
    return true;
}

Bytes EncodeStagePak(const std::vector<StageEntry>& entries) {
    Bytes out;
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const StageEntry& entry : entries) {
        // The body is built apart because its byte size has to be written ahead of it. No event
        // count is stored, so a reader finds the end of the events from that size.
        Bytes body;
        for (const StageEventSource& ev : entry.events) {
            PutU32(body, ev.category);
            for (std::size_t i = 0; i < kMaxFields; ++i) {
                // Each slot is a tag byte and its value: 5 bytes for a number, 33 for a text. An
                // event of 16 numbers takes 4 + 16 * 5 = 84 bytes, and 112 if one is a text.
                // Missing fields look the same as an explicit 0.0.
                const StageField* f = i < ev.fields.size() ? &ev.fields[i] : nullptr;
                if (f != nullptr && f->is_text) {
                    body.push_back(1);
                    PutFixedString(body, f->text, kTextField);
                } else {
                    body.push_back(0);
                    PutF32(body, f != nullptr ? f->value : 0.0f);
                }
            }
        }
        PutU32(out, static_cast<std::uint32_t>(body.size()));
        PutFixedString(out, entry.name, 32);
        PutBytes(out, body.data(), body.size());
        PutU32(out, kEndMarker);
    }
    return out;
}

}  // namespace sorine::tools
