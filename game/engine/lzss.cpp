#include "game/engine/lzss.h"

#include <array>
#include <cstring>
#include <new>

int LzssDecode(const BYTE* input, std::size_t input_size, BYTE** output, int output_size, bool allocate) {
    if (output == nullptr || output_size < 0) {
        return -1;
    }
    if (allocate) {
        *output = new (std::nothrow) BYTE[output_size > 0 ? output_size : 1]();
        if (*output == nullptr) {
            return -1;
        }
    }
    if (output_size == 0) {
        return 1;
    }
    BYTE* out = *output;
    const std::size_t total = static_cast<std::size_t>(output_size);
    std::array<BYTE, 4096> ring{};
    std::size_t r = 4096 - 18;
    std::size_t written = 0;
    std::size_t in = 0;
    unsigned flags = 0;  // bit 8 marks how many flags are left
    while (written < total) {
        if ((flags & 0x100) == 0) {
            if (in >= input_size) {
                break;
            }
            flags = input[in++] | 0xFF00u;
        }
        const bool literal = (flags & 1) != 0;
        flags >>= 1;
        if (literal) {
            if (in >= input_size) {
                break;
            }
            const BYTE b = input[in++];
            out[written++] = b;
            ring[r] = b;
            r = (r + 1) & 4095;
            continue;
        }
        if (in + 1 >= input_size) {
            break;
        }
        const std::size_t b0 = input[in];
        const std::size_t b1 = input[in + 1];
        in += 2;
        const std::size_t source = b0 | (b1 & 0xF0) << 4;
        const std::size_t length = (b1 & 0x0F) + 3;
        // Byte by byte: an overlapping copy repeats what it has just written.
        for (std::size_t k = 0; k < length && written < total; ++k) {
            const BYTE b = ring[(source + k) & 4095];
            out[written++] = b;
            ring[r] = b;
            r = (r + 1) & 4095;
        }
    }
    if (written < total) {
        std::memset(out + written, 0, total - written);
        return -1;
    }
    return 0;
}
