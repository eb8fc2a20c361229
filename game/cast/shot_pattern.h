// The building blocks of the small enemies' attack patterns: one shot's description, the sink a
// pattern fires into (the enemy's bullet pool in the game, a recorder in tests), the counters a
// pattern keeps in its timer record, and fans that most volleys are made of.
#pragma once

namespace sorine::cast {

// Same value as the enemy base's stopped countdown.
constexpr int kTimerStopped = 0x10000;

// Angles are masked by whoever computes them.
constexpr int MaskAngle(int angle) { return angle & 0xFFF; }

struct ShotParams {
    // Added to the shooter's position.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int angle = 0;
    int graphic = 0;
    float speed = 0.0f;
    // No ramp while rampFrames is 0.
    float rampDelta = 0.0f;
    int rampFrames = 0;
};

class ShotSink {
public:
    virtual ~ShotSink() = default;
    // Reserves a free bullet for the next Fire; false when the pool has none left.
    virtual bool Take() = 0;
    // Fires the bullet reserved by the last successful Take.
    virtual void Fire(const ShotParams& shot) = 0;
};

// The three ints of an action timer that patterns read and write.
struct PatternTimer {
    int first = 0;
    int countdown = 0;
    int second = 0;
};

enum class MissingBullet {
    kSkipShot,   // go on with the next shot of the volley
    kEndVolley,  // the volley stops at the first shot without a bullet
};

// count shots at first, first + step, ... (each masked), all like `shot` otherwise. Returns
// false when a missing bullet ended the volley early.
bool FireFan(ShotSink& sink, ShotParams shot, int firstAngle, int step, int count,
             MissingBullet missing);

// Adds two ints as 64-bit and clamps the result to the int range (counts from stage events).
int SaturatingAdd(long long a, long long b);

}  // namespace sorine::cast
