// The boss who drifts in diamonds: it stands and fans, drifts with rings, then returns home to
// alternate orbiting carriers with aimed fans, and after its cut-in stands where it is to
// alternate bursting shells with slowing bursts.
#pragma once

#include "game/cast/boss_template.h"

class CBullet;

class CBossSefa : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;

    CBossSefa();

    void Update() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack3(ActionTimer* timer) override;
    bool Attack4(ActionTimer* timer) override;
    bool Attack5(ActionTimer* timer) override;

    RECT FrameRect() const override;

    // Where the later phases stand.
    static Vector3 HomePoint() { return Vector3{289.0f, 0.0f, 250.0f}; }

    int driftLegs = 0;
    int driftHeading = 0;

protected:
    explicit CBossSefa(const sorine::cast::BossProfile& profile);

    void OnBarBreak(int bar) override;

    // Phase 1 of states 7 and 8, shared with the second fight; false for any other state.
    bool RunPhaseOne();
    // Each returns the next state.
    int Drift();
    int ReturnHome();
    // Orbit carriers with these graphics; false when a carrier found the pool empty (the run
    // ends there).
    bool ReleaseCarriers(int carrierGraphic, int childGraphic);
    void RunTimersSwitchingToCast();

private:
    void Think();
    void RunPhaseTwo();
    void RunPhaseThree();
    // False when the pool had no bullet for the shell.
    bool FireShell(int angle);
};

namespace sorine::cast {

class CBossSefaKind : public CBossKind<CBossSefa> {};

} // namespace sorine::cast
