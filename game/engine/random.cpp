/*
 * Produces random numbers from a table of 624 words that Next renews in one go once all are used,
 * then scrambles word by word on the way out.
 */
#include "game/engine/random.h"

#include "platform/mmsystem.h"

CRandom RandomGenerator;

void SeedRandomGeneratorFromClock() {
    RandomGenerator.Seed(timeGetTime());
}

void CRandom::Seed(std::uint32_t seed) {
    std::uint32_t x = seed;
    for (int i = 0; i < kWords; ++i) {
        // Each word joins the upper halves of two successive generator values: seed 1 gives 0 and
        // 69070 >> 16 = 1, so the first word is 1.
        state_[i] = x & 0xFFFF0000u;
        x = 69069u * x + 1u;
        state_[i] |= x >> 16;
        x = 69069u * x + 1u;
    }
    index_ = kWords;
}

std::uint32_t CRandom::Next() {
    constexpr std::uint32_t kMatrix = 0x9908B0DFu;
    constexpr std::uint32_t kUpper = 0x80000000u;
    constexpr std::uint32_t kLower = 0x7FFFFFFFu;
    constexpr int kShift = 397;
    if (index_ >= kWords) {
        if (index_ == kNeverSeeded) {
            Seed(4357);
        }
        // Works in place and in rising order: from k = 227 on, the shifted index wraps to words
        // already renewed in this pass.
        for (int k = 0; k < kWords - 1; ++k) {
            std::uint32_t y = (state_[k] & kUpper) | (state_[k + 1] & kLower);
            state_[k] = state_[(k + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
        }
        std::uint32_t y = (state_[kWords - 1] & kUpper) | (state_[0] & kLower);
        state_[kWords - 1] = state_[kShift - 1] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
        index_ = 0;
    }
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

std::uint32_t Random(std::uint32_t n) {
    if (n == 0) {
        return 0;
    }
    return RandomGenerator.Next() % n;
}
