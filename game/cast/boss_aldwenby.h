// The boss that never walks: it casts from a ring of magic circles, changes place by vanishing
// into a white silhouette, and in its last bar brings the beam pillar down where it stands.
// Four phases chosen by the life bars; six attack patterns on timers 0, 1, 2, 5, 6 and 7.
#pragma once

#include "game/cast/beam_pillar.h"
#include "game/cast/boss_template.h"

#include <array>

class CBossAldwenby : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;
    static constexpr int kCircles = 16;
    // Circles 0-7 drift in phase 1, 8-15 ring the boss; 8 is also the flash of every vanish.
    static constexpr int kFirstRingCircle = 8;
    static constexpr int kFlashCircle = 8;
    // A drift angle of -1: the circle has stopped drifting.
    static constexpr int kDriftStopped = -1;

    CBossAldwenby();

    bool Load();

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack5(ActionTimer* timer) override;
    bool Attack6(ActionTimer* timer) override;
    bool Attack7(ActionTimer* timer) override;

    RECT FrameRect() const override;

    void ScatterCircles();
    void MoveCircles(float radius);
    void PlaceCircleRing();
    void VanishStep();
    void EmergeStep();
    void BurstParticles(int count, float minimumScale, float scaleRange, float radius);
    // One turned ring from inner circle k's position; `calls` turns it 32 steps a call.
    void FireCircleVolley(int k, const Vector3& from, int calls);
    void FireSpreadPair(int graphic, int angle1, int angle2);

    bool hidden = false;
    CAldwenbyPillar pillar;
    // The player's position remembered by Attack5 at the start of each ring.
    Vector3 aimPoint;
    // Per circle: the drift angle (also the ring and firing angle) and the drift rate.
    std::array<int, kCircles> driftAngle{};
    std::array<float, kCircles> driftRate{};

protected:
    void OnBarCrossed() override;
    void OnDefeatBegun() override;
    void OnBarBreak(int bar) override;

private:
    void Think();
    void SetUpFirstPhase();
    void ThinkFirstPhase();
    void ThinkSecondPhase();
    void ThinkThirdPhase();
    void ThinkLastPhase();
    // Counts a frame of the state; true (the counter back at 0) on the `frames`-th.
    bool After(int frames);
    // Animation counter + 1 while below 24 (the casting cells are held by FrameRect).
    void CountCasting();
    void StartTimer(int index, bool clearInts);
    void StartFlash(int fadeIn, const Vector3& at);
    void StopAllCircles();
    void VanishTo(float t);
};

namespace sorine::cast {

// Draws its bosses, flushes the magic, main and white sheets, then its own pillar flushes the
// beams of every boss in one call above them.
class CBossAldwenbyKind : public CBossKind<CBossAldwenby> {
public:
    ~CBossAldwenbyKind();

    bool Load();
    void Release();
    void DrawAll();

    CAldwenbyPillar pillar;
};

} // namespace sorine::cast
