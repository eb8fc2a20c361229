// The LZSS ring exactly as the format defines it, byte by byte: the oracle the tests and the
// fuzz harness hold the game's decoder to. Same contract as LzssDecode: fills out.size() bytes,
// zeros after an early end of the stream, -1 then, 0 when the output is full.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win_types.h"

namespace sorine::testing {

inline int RingDecode(const BYTE* in, std::size_t in_size, BYTE* out, std::size_t out_size) {
    std::vector<BYTE> ring(4096, 0);
    std::size_t r = 4096 - 18;
    std::size_t w = 0;
    std::size_t i = 0;
    unsigned flags = 0;
    while (w < out_size) {
        if ((flags & 0x100) == 0) {
            if (i >= in_size) {
                break;
            }
            flags = in[i++] | 0xFF00u;
        }
        const bool literal = (flags & 1) != 0;
        flags >>= 1;
        if (literal) {
            if (i >= in_size) {
                break;
            }
            out[w++] = ring[r] = in[i++];
            r = (r + 1) & 4095;
            continue;
        }
        if (i + 1 >= in_size) {
            break;
        }
        const std::size_t p = in[i] | (in[i + 1] & 0xF0) << 4;
        const std::size_t n = (in[i + 1] & 0x0F) + 3;
        i += 2;
        for (std::size_t k = 0; k < n && w < out_size; ++k) {
            out[w++] = ring[r] = ring[(p + k) & 4095];
            r = (r + 1) & 4095;
        }
    }
    if (w < out_size) {
        std::fill(out + w, out + out_size, 0);
        return -1;
    }
    return 0;
}

inline int RingDecode(const std::vector<BYTE>& in, std::vector<BYTE>& out) {
    return RingDecode(in.data(), in.size(), out.data(), out.size());
}

}  // namespace sorine::testing
