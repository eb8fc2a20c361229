/*
 * Reads tokens and numbers one after another from a text, with the caller's `position` as the only
 * state carried between calls. ReadToken and ParseValue both pass over leading bytes through Skip,
 * then consume one run of characters. ParseValue looks at the first byte it stops on: a letter
 * sends it through ReadToken and the table of named constants, anything else is read as a decimal
 * number.
 */
#include "game/engine/value_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "game/engine/text_utils.h"
#include "platform/win32.h"

namespace {

constexpr std::size_t kMaxToken = 255;

struct NamedValue {
    char name[32];
    float value;
};

constexpr NamedValue kNamedValues[] = {
    {"EVT_TRG_BOSS", -2.0f}, {"EVT_TRG_KILL_BOSS", -3.0f}, {"CX", 289.0f},
    {"CY", 300.0f},          {"LEFT", 20.0f},
};

bool AtEnd(std::string_view text, std::size_t position) {
    return position >= text.size() || text[position] == '\0';
}

// The cast keeps bytes above 0x7F from turning negative before they reach the character tests.
unsigned char ByteAt(std::string_view text, std::size_t position) {
    return static_cast<unsigned char>(text[position]);
}

void Skip(std::string_view text, std::size_t& position) {
    while (!AtEnd(text, position) && !IsNumberChar(ByteAt(text, position)) &&
           !IsLetterChar(ByteAt(text, position))) {
        ++position;
    }
}

}  // namespace

std::string ReadToken(std::string_view text, std::size_t& position) {
    Skip(text, position);
    std::string token;
    while (!AtEnd(text, position) && !IsSeparatorChar(ByteAt(text, position))) {
        if (token.size() < kMaxToken) {
            token.push_back(text[position]);
        }
        // Advances even when the token is full, so the cut-off rest is not mistaken for the next
        // token.
        ++position;
    }
    return token;
}

float ParseValue(std::string_view text, std::size_t& position) {
    Skip(text, position);
    if (AtEnd(text, position)) {
        return 0.0f;
    }
    if (IsLetterChar(ByteAt(text, position))) {
        std::string token = ReadToken(text, position);
        for (const NamedValue& named : kNamedValues) {
            if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, named.name, -1,
                               token.c_str(), -1) == CSTR_EQUAL) {
                return named.value;
            }
        }
        return 0.0f;
    }
    std::string run;
    while (!AtEnd(text, position) && IsNumberChar(ByteAt(text, position))) {
        if (run.size() < kMaxToken) {
            run.push_back(text[position]);
        }
        ++position;
    }
    // Locale-independent, and like the C conversion it takes the longest valid prefix.
    double value = 0.0;
    // When the run does not start with a number, from_chars leaves `value` alone and the 0.0 set
    // above is the result. The fixed format takes no exponent.
    std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed);
    // Beyond the float range the conversion would be undefined; it saturates like strtof.
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    }
    return static_cast<float>(value);
}
