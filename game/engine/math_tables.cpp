#include "game/engine/math_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/saturate.h"

namespace math_tables_detail {
std::array<float, 5120> g_sine{};
} // namespace math_tables_detail

using math_tables_detail::g_sine;

namespace {

// atan(i / kAtanCells) in angle steps for i = 0..kAtanCells, and the last once more so the
// top cell interpolates: only a first guess of AngleOf's step, within a hundredth of one.
constexpr int kAtanCells = 256;
std::array<float, kAtanCells + 2> g_atanSteps{};

constexpr double kStep = 0.0015339807878856412;  // 2 pi / 4096
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void InitMathTables() {
    for (std::size_t i = 0; i < g_sine.size(); ++i) {
        g_sine[i] = static_cast<float>(std::sin(kStep * static_cast<double>(i)));
    }
    for (std::size_t i = 0; i < g_atanSteps.size(); ++i) {
        const double t = std::min(1.0, static_cast<double>(i) / kAtanCells);
        g_atanSteps[i] = static_cast<float>(std::atan(t) * 2048.0 / kPi);
    }
}

namespace {

std::int32_t ExactAngleOf(double dx, double dy) {
    return SaturatingInt(std::atan2(dy, dx) * 2048.0 / kPi);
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
    // A guess of the step, then proof from the sine table that the direction lies strictly
    // inside that step, where the exact form truncates to the same value; a direction too
    // close to a boundary to tell takes the exact form. The guess is read from a small atan
    // table in single precision, with selects rather than branches: directions come in any
    // order, and a guess that is off only costs a second try.
    const float ax = std::fabs(fx);
    const float ay = std::fabs(fy);
    const bool steep = ay > ax;
    const float scaled = (steep ? ax : ay) / (steep ? ay : ax) * static_cast<float>(kAtanCells);
    const int cell = static_cast<int>(scaled); // 0..kAtanCells: both finite, not both zero
    const float low = g_atanSteps[static_cast<std::size_t>(cell)];
    const float high = g_atanSteps[static_cast<std::size_t>(cell) + 1];
    const float g = low + (high - low) * (scaled - static_cast<float>(cell));
    float a = steep ? 1024.0f - g : g;
    a = fx < 0.0f ? 2048.0f - a : a;
    a = fy < 0.0f ? -a : a;
    int step = static_cast<int>(a);
    step -= a < static_cast<float>(step) ? 1 : 0; // floor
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
