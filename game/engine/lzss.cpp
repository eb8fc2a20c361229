#include "game/engine/lzss.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kRing = 4096;
constexpr std::size_t kStart = kRing - 18;

inline std::uint64_t Load8(const BYTE* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void Store8(BYTE* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
inline void Copy16(BYTE* dst, const BYTE* src) {
    BYTE v[16];
    std::memcpy(v, src, 16);
    std::memcpy(dst, v, 16);
}
inline void Copy2(BYTE* dst, const BYTE* src) {
    std::uint16_t v;
    std::memcpy(&v, src, 2);
    std::memcpy(dst, &v, 2);
}

// For a copy from d <= 8 bytes back: the d bytes, repeated across a word, and the largest
// multiple of d a word holds, by which the word can be stored again and again.
struct Repeat {
    std::uint64_t mask;
    std::uint64_t spread;
    std::size_t step;
};
constexpr Repeat kRepeat[9] = {
    {0, 0, 0},
    {0xFFull, 0x0101010101010101ull, 8},
    {0xFFFFull, 0x0001000100010001ull, 8},
    {0xFFFFFFull, 0x0001000001000001ull, 6},
    {0xFFFFFFFFull, 0x0000000100000001ull, 8},
    {0xFFFFFFFFFFull, 0x0000010000000001ull, 5},
    {0xFFFFFFFFFFFFull, 0x0001000000000001ull, 6},
    {0xFFFFFFFFFFFFFFull, 0x0100000000000001ull, 7},
    {~0ull, 1, 8},
};

// A copy of n bytes from d bytes back at output position w, where d > w reaches before the first
// byte: the ring's zeros there, then the output (perhaps the copy's own bytes).
void CopyFromBeforeStart(BYTE* out, std::size_t w, std::size_t d, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        out[w + k] = w + k >= d ? out[w + k - d] : 0;
    }
}

// A repeat word of d bytes, n bytes further on, is the word turned by n mod d bytes: the
// union of these two shifts of it (both hold the same byte wherever both hold one).
struct Turn {
    BYTE right[9][19];
    BYTE left[9][19];
    constexpr Turn() : right(), left() {
        for (int d = 1; d <= 8; ++d) {
            for (int n = 0; n <= 18; ++n) {
                right[d][n] = static_cast<BYTE>(8 * (n % d));
                left[d][n] = static_cast<BYTE>((8 * (d - n % d)) & 63);
            }
        }
    }
};
constexpr Turn kTurn;

// Where the fast loop stands between tokens.
struct Cursor {
    const BYTE* in;
    BYTE* out;
    // When the token just decoded was a copy from d <= 8 bytes back: d (else 0), and the word
    // a copy from d back made right after it starts with. A run of such copies is carried on
    // in this word, never reading back what the copy before has just stored.
    std::uint64_t repeat_word;
    std::size_t repeat_distance;
};

// The copy token at c.in, far from the ends of input and output; `first` is the output's start.
__attribute__((always_inline)) inline void FastCopy(Cursor& c, BYTE* first) {
    const std::size_t b0 = c.in[0];
    const std::size_t b1 = c.in[1];
    c.in += 2;
    const std::size_t source = b0 | (b1 & 0xF0) << 4;
    const std::size_t length = (b1 & 0x0F) + 3;
    const std::size_t written = static_cast<std::size_t>(c.out - first);
    const std::size_t distance = ((kStart - 1 + written - source) & (kRing - 1)) + 1;
    BYTE* dst = c.out;
    const BYTE* src = dst - distance;
    if (distance > written) {
        CopyFromBeforeStart(first, written, distance, length);
        c.repeat_distance = 0;
    } else if (distance >= 16) {
        // Bytes 16 and 17 are read once the first 16 are stored, so that a copy from 16 or 17
        // back repeats them.
        Copy16(dst, src);
        Copy2(dst + 16, src + 16);
        c.repeat_distance = 0;
    } else if (distance > 8) {
        // The first d bytes are there to read; stored again d further on they continue the
        // repeat.
        BYTE v[16];
        std::memcpy(v, src, 16);
        std::memcpy(dst, v, 16);
        std::memcpy(dst + distance, v, 16);
        c.repeat_distance = 0;
    } else {
        const Repeat& r = kRepeat[distance];
        const std::uint64_t word = distance == c.repeat_distance ? c.repeat_word : (Load8(src) & r.mask) * r.spread;
        Store8(dst, word);
        Store8(dst + r.step, word);
        Store8(dst + 2 * r.step, word);
        Store8(dst + 3 * r.step, word);
        // Every byte from d before this copy on repeats the same d bytes, so a copy from d back
        // right after it starts with this word turned by its length.
        c.repeat_word = word >> kTurn.right[distance][length] | word << kTurn.left[distance][length];
        c.repeat_distance = distance;
    }
    c.out += length;
}

// Room the fast loop needs: a whole flag group of input (1 + 16 bytes, and a literal's
// 8-byte read from its last byte), and a whole group of output (8 x 18 bytes) plus the 32
// bytes a copy may write past its end.
constexpr std::size_t kInputRoom = 32;
constexpr std::size_t kOutputRoom = 8 * 18 + 32;

}  // namespace

// The ring always holds the last 4096 bytes written, the byte of output position i at ring
// position (4078 + i) mod 4096, and zeros where nothing was written yet. So a copy from ring
// position p, made at output position w, reads the output d bytes back, d = (4078 + w - p)
// mod 4096 (0 meaning 4096), or a zero where that lies before the start; the ring itself is
// never kept.
//
// Far from the ends of input and output, whole flag groups are decoded without bounds checks,
// and moves are made wider than needed: whatever lands past a token's end is written over by
// the tokens after it before anything reads it. The last groups take the careful loop.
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

    if (input_size >= kInputRoom && total >= kOutputRoom) {
        const BYTE* const in_end = input + (input_size - kInputRoom);
        BYTE* const out_end = out + (total - kOutputRoom);
        Cursor c{input, out, 0, 0};
        while (c.in <= in_end && c.out <= out_end) {
            std::uint32_t flags = *c.in++;
            if (flags == 0) {
                // Eight copies, the commonest group of all in pictures.
                for (int k = 0; k < 8; ++k) {
                    FastCopy(c, out);
                }
                continue;
            }
            std::uint32_t left = 8;
            for (;;) {
                // The literals before the next copy (perhaps none), moved as one word.
                const std::uint32_t run = static_cast<std::uint32_t>(__builtin_ctz(~flags));
                Store8(c.out, Load8(c.in));
                c.repeat_distance = run == 0 ? c.repeat_distance : 0;
                c.out += run;
                c.in += run;
                if (run == left) {
                    break;
                }
                left -= run + 1;
                flags >>= run + 1;
                FastCopy(c, out);
                if (left == 0) {
                    break;
                }
            }
        }
        in = static_cast<std::size_t>(c.in - input);
        written = static_cast<std::size_t>(c.out - out);
    }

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
            flags >>= 1;
            --flags_left;
            if (in >= input_size) {
                break;
            }
            out[written++] = input[in++];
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
        const std::size_t distance = ((kStart - 1 + written - source) & (kRing - 1)) + 1;
        CopyFromBeforeStart(out, written, distance, length);
        written += length;
    }
    if (written < total) {
        std::memset(out + written, 0, total - written);
        return -1;
    }
    return 0;
}
