// The second stage's boss: four magic-circle satellites orbit it and fire stopping rings, then
// stand at fixed points spraying fans, and in the last phase two of them sweep the field while
// the hand rises under the player and throws.
#pragma once

#include "game/cast/boss_pirelle_hand.h"
#include "game/cast/boss_template.h"

class CBossPirelle : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;

    CBossPirelle();

    bool Load();
    void Update() override;
    void Draw() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack3(ActionTimer* timer) override;
    bool Attack5(ActionTimer* timer) override;

    RECT FrameRect() const override;

    void StartOrbitSatellites();
    void PlaceFixedSatellites();
    void StartSweepSatellites();
    // One ring of bullets that slow to a stop, each carrying a half ring that bursts from it;
    // p and k are the volley's parity and colour. False when the pool ran dry.
    bool FireStoppingRing(const Vector3& from, int p, int k);
    void AttachHalfRing(CBullet* parent, int k);
    void FireSatelliteFan(int satellite);

    // Phase 1: 0 moving left, 1 moving right.
    int patrolDirection = 0;
    CPirelleHand hand;

protected:
    void OnBarCrossed() override { StopTimersAndCircles(); }
    void OnDefeatBegun() override;
    void OnBarBreak(int bar) override;

private:
    void Think();
    void PhaseOne();
    void PhaseTwo();
    void PhaseThreeEntry();
    void PhaseThree();
    void Patrol();
    // Advances the mode-2 animation; true when its counter reaches `frames`.
    bool CountModeTwo(int frames);
    void OrbitSatellites();
    // Countdown 0 and the call count cleared; the volley count too unless it is kept.
    void ArmTimer(int index, bool keepVolleys = false);
    bool TimerStopped(int index) const;
    void SetCircleSpins(int spin);
    void StopTimersAndCircles();
};

namespace sorine::cast {

// Draws every boss, then flushes the magic, the main and the white sheet (the kind template's
// three-sheet draw, shared with the first boss).
class CBossPirelleKind : public CBossKind<CBossPirelle> {};

} // namespace sorine::cast
