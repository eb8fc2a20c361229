// The movement steps of the small enemies that carry arithmetic worth keeping apart from the
// enemies themselves: the braking approaches and the weave. Each works on a copy of the few
// fields it moves.
#pragma once

namespace sorine::cast {

// Enemy01: accelerates on the first half of the way, brakes on the second, heading recomputed
// every frame.
struct Enemy01Approach {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;
    int facing = 0;
};

// One frame of the approach toward (targetX, targetY). True when the enemy has arrived: within
// the arrival radius (measured before the move), or braked to a standstill short of it, which
// would otherwise swing it back and forth around the target forever.
bool StepEnemy01Approach(Enemy01Approach& m, float targetX, float targetY, float startDistance,
                         float arrivalRadius);

// Knight01A: the same idea along a heading fixed at placement.
struct Knight01AApproach {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;
};

bool StepKnight01AApproach(Knight01AApproach& m, int heading, float targetX, float targetY,
                           float halfDistance);

float DistanceTo(float x, float y, float targetX, float targetY);

// Enemy02A: the weave phase at height y; each lane unit shifts it by half a period.
int WeavePhase(float y, int lane);
float WeaveX(int phase);
int WeaveFacing(int phase);
// Lanes only matter by their parity and a small offset; far-out values from a script are
// folded to 0 or 1 so the phase arithmetic stays in range.
int SanitizeLane(int lane);

}  // namespace sorine::cast
