#include "game/engine/lzss.h"

#include <cstring>
#include <new>

namespace {

constexpr std::size_t kRing = 4096;
constexpr std::size_t kStart = kRing - 18;

// Copies 3 to 18 bytes between ranges that do not overlap, as at most four fixed-size moves.
inline void CopyShort(BYTE* dst, const BYTE* src, std::size_t n) {
    if (n >= 16) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            dst[k] = src[k];
        }
    }
}

}  // namespace

// The ring always holds the last 4096 bytes written, the byte of output position i at ring
// position (4078 + i) mod 4096, and zeros where nothing was written yet. So a copy from ring
// position p, made at output position w, reads the output d bytes back, d = (4078 + w - p)
// mod 4096 (0 meaning 4096), or a zero where that lies before the start; the ring itself is
// never kept, and copies that do not reach their own bytes move as blocks.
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
    std::size_t written = 0;
    std::size_t in = 0;
    unsigned flags = 0;
    int flags_left = 0;
    while (written < total) {
        if (flags_left == 0) {
            if (in >= input_size) {
                break;
            }
            flags = input[in++];
            flags_left = 8;
        }
        if ((flags & 1) != 0) {
            // A run of literals: every set flag from here, as far as the input and output go.
            std::size_t run = 1;
            while (run < static_cast<std::size_t>(flags_left) && ((flags >> run) & 1) != 0) {
                ++run;
            }
            if (run > input_size - in) {
                run = input_size - in;
            }
            if (run > total - written) {
                run = total - written;
            }
            if (run == 0) {
                break;
            }
            std::memcpy(out + written, input + in, run);
            in += run;
            written += run;
            flags >>= run;
            flags_left -= static_cast<int>(run);
            continue;
        }
        flags >>= 1;
        --flags_left;
        if (in + 1 >= input_size) {
            break;
        }
        const std::size_t b0 = input[in];
        const std::size_t b1 = input[in + 1];
        in += 2;
        const std::size_t source = b0 | (b1 & 0xF0) << 4;
        std::size_t length = (b1 & 0x0F) + 3;
        if (length > total - written) {
            length = total - written;  // the output ends in the middle of the copy
        }
        std::size_t distance = (kStart + written - source) & (kRing - 1);
        if (distance == 0) {
            distance = kRing;
        }
        BYTE* dst = out + written;
        if (distance >= length && distance <= written) {
            CopyShort(dst, dst - distance, length);
        } else if (distance <= written) {
            // Overlapping: the copy repeats the bytes it has just written.
            for (std::size_t k = 0; k < length; ++k) {
                dst[k] = out[written + k - distance];
            }
        } else {
            // Reaches back before the first byte: the ring's zeros, then the output.
            for (std::size_t k = 0; k < length; ++k) {
                dst[k] = written + k >= distance ? out[written + k - distance] : 0;
            }
        }
        written += length;
    }
    if (written < total) {
        std::memset(out + written, 0, total - written);
        return -1;
    }
    return 0;
}
