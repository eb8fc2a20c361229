// The game's one source of randomness: a 32-bit Mersenne Twister with the seeding of its 1998
// reference version, so that a run is reproduced from its seed. Main thread only.
#pragma once

#include <array>
#include <cstdint>

class CRandom {
public:
    CRandom() = default;
    virtual ~CRandom() = default;

    void Seed(std::uint32_t seed);
    std::uint32_t Next();

private:
    static constexpr int kWords = 624;
    static constexpr int kNeverSeeded = kWords + 1;

    std::array<std::uint32_t, kWords> state_{};
    std::int32_t index_ = kNeverSeeded;
};

extern CRandom RandomGenerator;

// Seeds RandomGenerator with timeGetTime; WinMain does it first, so no two launches share
// their first spreads and sparks.
void SeedRandomGeneratorFromClock();

// 0 for n = 0 (without drawing); else the next output of RandomGenerator modulo n.
std::uint32_t Random(std::uint32_t n);
