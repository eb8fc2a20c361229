/*
 * Packs bytes as LZSS and unpacks them again. LzssEncode looks for earlier copies of the coming
 * bytes through hash chains and hands each literal or reference to FlagGroup, which writes the
 * flag bytes. Encoder and decoder must agree on the zero-filled ring and on kStart.
 */
#include "tools/lzss_encoder.h"

#include <algorithm>
#include <array>

namespace sorine::tools {

namespace {

constexpr int kRing = 4096;
constexpr int kStart = kRing - 18;  // the decoder's first write position
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 18;
constexpr int kMaxChain = 48;
constexpr int kHashSize = 1 << 14;

// The input is matched as the tail of a buffer that begins with the ring's 4096 zeros, so
// runs of zeros at the start can already refer to the untouched ring. Buffer index j sits at
// ring position (j - 18) mod 4096, and every distance 1..4096 reads what the decoder holds.
int RingPosition(int j) { return (j - (kRing - kStart)) & (kRing - 1); }

// Reads three bytes from j, so callers make sure that many remain. Different triples can share a
// hash; the byte comparison in LzssEncode sorts them out.
int Hash3(const Bytes& b, int j) {
    return ((b[j] << 6) ^ (b[j + 1] << 3) ^ b[j + 2] ^ (b[j] >> 3)) & (kHashSize - 1);
}

// Puts one flag byte ahead of up to eight items. Its place is kept as an index because push_back
// may move the vector's storage; used_ starts at 8 so that the first item opens a group.
class FlagGroup {
public:
    explicit FlagGroup(Bytes& out) : out_(out) {}
    void Literal(std::uint8_t b) {
        Begin();
        out_[flag_at_] |= static_cast<std::uint8_t>(1u << used_);
        out_.push_back(b);
        ++used_;
    }
    void Reference(int pos, int len) {
        Begin();
        out_.push_back(static_cast<std::uint8_t>(pos & 0xFF));
        // Position 0xFEE with length 5 is written as EE F2: low eight bits, then the top four
        // beside length minus 3.
        out_.push_back(static_cast<std::uint8_t>(((pos >> 4) & 0xF0) | (len - kMinMatch)));
        ++used_;
    }

private:
    void Begin() {
        if (used_ == 8) {
            flag_at_ = out_.size();
            out_.push_back(0);
            used_ = 0;
        }
    }
    Bytes& out_;
    std::size_t flag_at_ = 0;
    int used_ = 8;
};

}  // namespace

Bytes LzssEncode(const Bytes& input) {
    Bytes buf(kRing, 0);
    buf.insert(buf.end(), input.begin(), input.end());
    const int end = static_cast<int>(buf.size());

    // head holds the newest position for a hash and prev the one before it, so a chain runs from
    // near to far and ends at -1.
    std::vector<int> head(kHashSize, -1);
    std::vector<int> prev(buf.size(), -1);
    auto insert = [&](int j) {
        if (j + kMinMatch <= end) {
            int h = Hash3(buf, j);
            prev[j] = head[h];
            head[h] = j;
        }
    };
    for (int j = 0; j < kRing; ++j) {
        insert(j);
    }

    Bytes out;
    FlagGroup group(out);
    int i = kRing;
    while (i < end) {
        int best_len = 0;
        int best_from = 0;
        const int limit = std::min(kMaxMatch, end - i);
        if (limit >= kMinMatch) {
            int chain = 0;
            for (int j = head[Hash3(buf, i)]; j >= 0 && i - j <= kRing && chain < kMaxChain;
                 j = prev[j], ++chain) {
                int n = 0;
                // j + n may run past i: a run of one byte matches at distance 1, and the decoder
                // reproduces it by copying byte by byte.
                while (n < limit && buf[j + n] == buf[i + n]) {
                    ++n;
                }
                if (n > best_len) {
                    best_len = n;
                    best_from = j;
                    if (n == limit) {
                        break;
                    }
                }
            }
        }
        if (best_len >= kMinMatch) {
            group.Reference(RingPosition(best_from), best_len);
            // Positions inside the match are entered too, so later matches can begin there.
            for (int k = 0; k < best_len; ++k) {
                insert(i + k);
            }
            i += best_len;
        } else {
            group.Literal(buf[i]);
            insert(i);
            ++i;
        }
    }
    return out;
}

Bytes LzssDecodeForCheck(const Bytes& packed, std::size_t size) {
    std::array<std::uint8_t, kRing> ring{};
    int r = kStart;
    Bytes out;
    out.reserve(size);
    std::size_t in = 0;
    auto next = [&]() -> std::uint8_t { return in < packed.size() ? packed[in++] : 0; };
    unsigned flags = 0;
    int left = 0;
    while (out.size() < size) {
        if (left == 0) {
            flags = next();
            left = 8;
        }
        const bool literal = flags & 1u;
        flags >>= 1;
        --left;
        if (literal) {
            std::uint8_t b = next();
            out.push_back(b);
            ring[r] = b;
            r = (r + 1) & (kRing - 1);
            continue;
        }
        const int b0 = next();
        const int b1 = next();
        const int pos = b0 | ((b1 & 0xF0) << 4);
        const int len = (b1 & 0x0F) + kMinMatch;
        // The size test also cuts a reference short once enough bytes are out.
        for (int k = 0; k < len && out.size() < size; ++k) {
            std::uint8_t b = ring[(pos + k) & (kRing - 1)];
            out.push_back(b);
            ring[r] = b;
            r = (r + 1) & (kRing - 1);
        }
    }
    return out;
}

}  // namespace sorine::tools
