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

namespace {

std::int32_t ExactAngleOf(double dx, double dy) {
    return SaturatingInt(std::atan2(dy, dx) * 2048.0 / kPi);
}

// atan on 0..1 within 1e-5 radians: only a first guess of the step.
double RoughAtan(double t) {
    const double t2 = t * t;
    return t * (0.9998660 +
                t2 * (-0.3302995 + t2 * (0.1801410 + t2 * (-0.0851330 + t2 * 0.0208351))));
}

// A direction decided this far (in radians, scaled by |dx| + |dy|) from a step boundary is
// certainly on that side of it: the sine table's rounding is below 1e-7 and the exact form's
// error far below a millionth of a step.
constexpr double kBoundaryMargin = 1.0e-6;

} // namespace

std::int32_t AngleOf(float fx, float fy) {
    const double dx = fx;
    const double dy = fy;
    const double norm = std::fabs(dx) + std::fabs(dy);
    // Zero, infinite and NaN directions (and signed zeros at +-2048) take the exact form.
    if (!(norm > 0.0 && norm <= 1.0e300)) {
        return ExactAngleOf(dx, dy);
    }
    // A guess of the step from a cheap atan, then proof from the sine table that the direction
    // lies strictly inside that step, where the exact form truncates to the same value; a
    // direction too close to a boundary to tell takes the exact form.
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    double a = ax >= ay ? RoughAtan(ay / ax) : kPi / 2.0 - RoughAtan(ax / ay);
    if (dx < 0.0) {
        a = kPi - a;
    }
    if (dy < 0.0) {
        a = -a;
    }
    int step = static_cast<int>(std::floor(a * (2048.0 / kPi)));
    const double margin = kBoundaryMargin * norm;
    for (int tries = 0; tries < 3 && step >= -2048 && step < 2048; ++tries) {
        // Counter-clockwise of the step's start, clockwise of its end (cross products).
        const double past = static_cast<double>(AngleCos(step)) * dy -
                            static_cast<double>(AngleSin(step)) * dx;
        const double before = dx * static_cast<double>(AngleSin(step + 1)) -
                              dy * static_cast<double>(AngleCos(step + 1));
        if (past > margin && before > margin) {
            // Truncation toward zero.
            return step >= 0 ? step : step + 1;
        }
        if (past < -margin) {
            --step;
        } else if (before < -margin) {
            ++step;
        } else {
            break;
        }
    }
    return ExactAngleOf(dx, dy);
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
