// The token reader and value parser of the small text formats (loop-point files): numbers,
// and the named constants of the play field and the stage triggers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Skips to the next number character or letter, then takes the bytes up to the next separator;
// `position` ends on that separator. The scan stops at the end of `text` (or at a NUL byte),
// and a token is cut to 255 bytes (the rest of it is passed over).
std::string ReadToken(std::string_view text, std::size_t& position);

// The next value: a named constant (without regard to case; an unknown name is 0.0) or the
// longest decimal number at the start of the run of number characters. 0.0 at the end of text.
float ParseValue(std::string_view text, std::size_t& position);
