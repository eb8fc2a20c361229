/*
 * Fires evenly spaced fans into a sink, asking for a bullet before each shot, and narrows 64-bit
 * sums to a clamped int.
 */
#include "game/cast/shot_pattern.h"

#include <limits>

namespace sorine::cast {

bool FireFan(ShotSink& sink, ShotParams shot, int firstAngle, int step, int count,
             MissingBullet missing) {
    for (int k = 0; k < count; ++k) {
        // Unsigned so that long fans with large steps wrap instead of overflowing.
        const unsigned angle = static_cast<unsigned>(firstAngle) +
                               static_cast<unsigned>(k) * static_cast<unsigned>(step);
        if (!sink.Take()) {
            if (missing == MissingBullet::kEndVolley) {
                return false;
            }
            // The skipped shot leaves a gap, since the angle follows k and not the number fired.
            continue;
        }
        // Masking also folds negative angles: 0 plus one step of -512 is 0xFFFFFE00, which becomes
        // 3584.
        shot.angle = static_cast<int>(angle & 0xFFFu);
        sink.Fire(shot);
    }
    return true;
}

int SaturatingAdd(long long a, long long b) {
    const long long sum = a + b;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

}  // namespace sorine::cast
