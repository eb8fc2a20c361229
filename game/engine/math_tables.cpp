#include "game/engine/math_tables.h"

#include <array>
#include <cmath>

#include "game/engine/saturate.h"

namespace {

// 5120 entries as the table has always had; only the first 4096 are read.
std::array<float, 5120> g_sine{};

constexpr double kStep = 0.0015339807878856412;  // 2 pi / 4096
constexpr double kPi = 3.14159265358979323846;

// Unsigned, so that any 32-bit angle (also near the ends of the range) masks without overflow.
std::uint32_t Mask(std::uint32_t angle) { return angle & 0xFFFu; }

}  // namespace

void InitMathTables() {
    for (std::size_t i = 0; i < g_sine.size(); ++i) {
        g_sine[i] = static_cast<float>(std::sin(kStep * static_cast<double>(i)));
    }
}

float AngleSin(std::int32_t angle) { return g_sine[Mask(static_cast<std::uint32_t>(angle))]; }

float AngleCos(std::int32_t angle) {
    return g_sine[Mask(static_cast<std::uint32_t>(angle) + 1024u)];
}

std::int32_t AngleOf(float dx, float dy) {
    return SaturatingInt(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 2048.0 /
                         kPi);
}

std::int32_t NextPowerOfTwo(std::int32_t n) {
    if (n < 2 || n > 2048) {
        return -1;
    }
    std::int32_t size = 2;
    while (size < n) {
        size *= 2;
    }
    return size;
}
