// Float-to-int conversion for values that come from files and tables. C++ leaves NaN and
// out-of-range conversions undefined, so every such value goes through here: NaN becomes 0
// and anything beyond the range becomes its nearest end. In range it truncates toward zero,
// like the plain conversion.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t SaturatingInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

inline std::uint32_t SaturatingUint(double v) {
    if (std::isnan(v) || v <= 0.0) {
        return 0;
    }
    if (v >= 4294967295.0) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(v);
}
