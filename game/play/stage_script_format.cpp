/*
 * Turns raw bytes into StageEvent records for both script forms and appends them to the caller's
 * list. A pack is a count followed by entries of a size, a 32-byte name, the events and a 4-byte
 * end marker that the size does not include; entries are skipped until the name matches. For text,
 * StageTextReader joins chunks into lines, ParseStageLine splits each line into fields, and
 * IsNumber decides whether a field goes through ParseStageNumber or stays text. A failure in the
 * pack path can leave an incomplete event at the end of the list.
 */
#include "game/play/stage_script_format.h"

#include "game/engine/text_utils.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace sorine {

namespace {

constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kTextBytes = 32;

std::uint32_t LittleEndianU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool ReadU32(StageByteSource& in, std::uint32_t& v) {
    std::uint8_t b[4];
    if (!in.Read(b, sizeof b)) {
        return false;
    }
    v = LittleEndianU32(b);
    return true;
}

// A fixed field need not hold a NUL; it then ends with the field.
std::string FixedText(const std::uint8_t* p, std::size_t width) {
    const void* nul = std::memchr(p, 0, width);
    std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : width;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Reads of the matching entry's events, which must stay within the entry's size.
class EntryReader {
public:
    EntryReader(StageByteSource& in, std::uint64_t size) : in_(in), left_(size) {}
    // The budget is checked before the source is touched, so a refused read consumes nothing.
    bool Read(void* out, std::size_t n) {
        if (n > left_) {
            return false;
        }
        left_ -= n;
        return in_.Read(out, n);
    }
    bool AtEnd() const { return left_ == 0; }

private:
    StageByteSource& in_;
    std::uint64_t left_;
};

// Each field is a flag byte followed by 32 bytes of text or a 4-byte float. An event of 16 numbers
// therefore takes 4 + 16 * 5 = 84 bytes, category included.
bool ReadEventFields(EntryReader& in, StageEvent& e) {
    for (int i = 0; i < STAGE_EVENT_FIELDS; ++i) {
        std::uint8_t isText = 0;
        if (!in.Read(&isText, 1)) {
            return false;
        }
        e.isText[i] = isText;
        if (isText != 0) {
            std::uint8_t text[kTextBytes];
            if (!in.Read(text, sizeof text)) {
                return false;
            }
            e.text[i] = FixedText(text, sizeof text);
        } else {
            std::uint8_t bits[4];
            if (!in.Read(bits, sizeof bits)) {
                return false;
            }
            std::uint32_t u = LittleEndianU32(bits);
            // The four bytes already are a float's bit pattern, so they are copied, not converted.
            // Infinities and NaN pass through unchanged.
            std::memcpy(&e.value[i], &u, sizeof u);
        }
    }
    return true;
}

bool ReadEntryEvents(StageByteSource& source, std::uint32_t size, StageEventList& out) {
    EntryReader in(source, size);
    for (;;) {
        // The event is appended before its category is known, because the end marker is itself
        // kept as the last event.
        out.push_back(std::make_unique<StageEvent>());
        StageEvent& e = *out.back();
        if (in.AtEnd()) {
            // The events fill the entry exactly: what follows must be the end marker.
            return ReadU32(source, e.category) && e.category == STAGE_CAT_END;
        }
        std::uint8_t bits[4];
        if (!in.Read(bits, sizeof bits)) {
            return false;
        }
        e.category = LittleEndianU32(bits);
        // A marker inside the entry's size also ends it; bytes after it are not read.
        if (e.category == STAGE_CAT_END) {
            return true;
        }
        if (!ReadEventFields(in, e)) {
            return false;
        }
    }
}

} // namespace

// The first entry with the name decides the result: if its events are bad, no later entry is
// tried. An entry of size 84 that does not match is passed with a skip of 88, which takes in its
// end marker.
bool ReadStagePackEntry(StageByteSource& in, const std::string& name, StageEventList& out) {
    std::uint32_t count = 0;
    if (!ReadU32(in, count)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        std::uint8_t field[kNameBytes];
        if (!ReadU32(in, size) || !in.Read(field, sizeof field)) {
            return false;
        }
        if (FixedText(field, sizeof field) == name) {
            return ReadEntryEvents(in, size, out);
        }
        // In 64 bits: a size near 2^32 must not wrap into a short skip.
        if (!in.Skip(static_cast<std::uint64_t>(size) + 4)) {
            return false;
        }
    }
    return false;
}

float ParseStageNumber(std::string_view field) {
    const char* first = field.data();
    const char* last = first + field.size();
    double v = 0.0;
    // The fixed format stops before an exponent, so "1e5" gives 1. An empty field is an invalid
    // argument and gives 0.
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (ec == std::errc::invalid_argument) {
        return 0.0f;
    }
    if (ec == std::errc::result_out_of_range) {
        // Like the C conversion: too large becomes infinite, too small becomes zero.
        bool negative = *first == '-';
        bool large = false;
        // from_chars leaves v unchanged when out of range, so the digits must tell which way it
        // went. A non-zero digit before the point means too large; only zeros there means too
        // small.
        for (const char* p = first + (negative ? 1 : 0); p < end && *p != '.'; ++p) {
            large = large || *p != '0';
        }
        v = large ? HUGE_VAL : 0.0;
        v = negative ? -v : v;
    }
    // Converting a double beyond the float range is undefined behaviour, so infinity with the
    // right sign is returned instead.
    if (std::fabs(v) > FLT_MAX) {
        return v < 0 ? -HUGE_VALF : HUGE_VALF;
    }
    return static_cast<float>(v);
}

// Only the first character chooses the category; whatever follows it up to the first space is
// ignored. "E 10,,x" is split into "10", an empty field and "x". A line without a space still
// gives an event, with no field filled.
void ParseStageLine(std::string_view line, StageEventList& out) {
    if (line.empty()) {
        return;
    }
    std::uint32_t category = 0;
    switch (line[0]) {
    case 'N':
        category = STAGE_CAT_N;
        break;
    case 'I':
        category = STAGE_CAT_ENEMY;
        break;
    case 'E':
        category = STAGE_CAT_TRIGGER;
        break;
    case 'C':
        category = STAGE_CAT_CLOUDS;
        break;
    case 'F':
        category = STAGE_CAT_LAYER;
        break;
    default:
        return;
    }
    auto e = std::make_unique<StageEvent>();
    e->category = category;
    std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
        std::string rest;
        // Dropping the carriage return keeps a CR LF file from leaving it in the last field, where
        // it could turn a number into text. Spaces are kept.
        for (char c : line.substr(space + 1)) {
            if (c != '\t' && c != '\r' && c != '\n') {
                rest.push_back(c);
            }
        }
        std::size_t start = 0;
        for (int i = 0; i < STAGE_EVENT_FIELDS; ++i) {
            std::size_t comma = rest.find(',', start);
            std::string part =
                rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (CStageScript::IsNumber(part)) {
                e->isText[i] = 0;
                e->value[i] = ParseStageNumber(part);
            } else {
                e->isText[i] = 1;
                e->text[i] = part;
            }
            // Fields after the last one keep their constructor values. A trailing comma still
            // yields one more, empty field, and anything beyond the sixteenth field is dropped.
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    out.push_back(std::move(e));
}

// line_ survives between calls, so a chunk may end anywhere in a line.
void StageTextReader::Feed(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] == '\n') {
            ParseStageLine(line_, out_);
            line_.clear();
        } else {
            line_.push_back(data[i]);
        }
    }
}

void StageTextReader::Finish() {
    if (!line_.empty()) {
        ParseStageLine(line_, out_);
        line_.clear();
    }
}

} // namespace sorine

// An empty text passes, so an empty field is stored as the number 0. Only the characters are
// checked, not their arrangement; ParseStageNumber copes with the rest by taking a prefix or 0.
bool CStageScript::IsNumber(const std::string& text) {
    for (char c : text) {
        if (!IsNumberChar(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}
