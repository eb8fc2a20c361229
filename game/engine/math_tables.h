// Angles in 4096 steps per turn (0 along +x, 1024 straight down) with sine and cosine from one
// table filled at start-up, and the power-of-two size of textures.
#pragma once

#include <cstdint>

void InitMathTables();
// Only the low 12 bits of the angle count.
float AngleSin(std::int32_t angle);
float AngleCos(std::int32_t angle);
// The direction of (dx, dy) in steps, -2048..2048, not masked.
std::int32_t AngleOf(float dx, float dy);
// The smallest of 2, 4, ... 2048 not below n; -1 when n < 2 or n > 2048.
std::int32_t NextPowerOfTwo(std::int32_t n);
