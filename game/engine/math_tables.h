// Angles in 4096 steps per turn (0 along +x, 1024 straight down) with sine and cosine from one
// table filled at start-up, and the power-of-two size of textures.
#pragma once

#include <array>
#include <cstdint>

namespace math_tables_detail {
// 5120 entries as the table has always had; only the first 4096 are read. Visible here so the
// reads inline into the per-bullet arithmetic of every frame.
extern std::array<float, 5120> g_sine;
} // namespace math_tables_detail

void InitMathTables();
// Only the low 12 bits of the angle count. Unsigned, so that any 32-bit angle (also near the
// ends of the range) masks without overflow.
inline float AngleSin(std::int32_t angle) {
    return math_tables_detail::g_sine[static_cast<std::uint32_t>(angle) & 0xFFFu];
}
inline float AngleCos(std::int32_t angle) {
    return math_tables_detail::g_sine[(static_cast<std::uint32_t>(angle) + 1024u) & 0xFFFu];
}
// The direction of (dx, dy) in steps, -2048..2048, not masked.
std::int32_t AngleOf(float dx, float dy);
// The smallest of 2, 4, ... 2048 not below n; -1 when n < 2 or n > 2048.
std::int32_t NextPowerOfTwo(std::int32_t n);
