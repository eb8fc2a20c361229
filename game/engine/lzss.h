// The LZSS stream of GDF pictures: a 4096-byte ring starting at 4078, flag bytes read from the
// least significant bit, 1 a literal, 0 a 12-bit ring position with a length of 3 to 18.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Fills exactly `output_size` bytes at *output (allocated with new[] first when `allocate` is
// set). Never reads past `input_size`: a stream that ends early leaves the rest zero.
// 1 for an output size of 0, 0 once the output is full, -1 for a stream that ended early or a
// negative size or failed allocation.
int LzssDecode(const BYTE* input, std::size_t input_size, BYTE** output, int output_size, bool allocate);
