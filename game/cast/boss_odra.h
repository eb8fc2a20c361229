// The first stage's boss: a side-to-side patrol, the same patrol with other patterns after the
// first bar, then a patrol with dives after the second; twelve attack patterns.
#pragma once

#include "game/cast/boss_template.h"

class CBossOdra : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;

    CBossOdra();

    void Update() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack4(ActionTimer* timer) override;
    bool Attack5(ActionTimer* timer) override;
    bool Attack6(ActionTimer* timer) override;
    bool Attack7(ActionTimer* timer) override;
    bool Attack8(ActionTimer* timer) override;
    bool Attack9(ActionTimer* timer) override;
    bool Attack10(ActionTimer* timer) override;
    bool Attack11(ActionTimer* timer) override;

    RECT FrameRect() const override;

    int riseCounter = 0;

protected:
    void OnBarCrossed() override { StopAllTimers(); }
    void OnDefeatBegun() override { StopAllTimers(); }
    void OnBarBreak(int bar) override;

private:
    void Think();
    void Patrol(int nextState);
    void RunTimersForPatrol();
    // Returns true once the boss stands at the centre.
    bool ReturnToCentre();
    bool CirclePointShot(ActionTimer* timer, float radius, int graphic, float speed);
};

namespace sorine::cast {

class CBossOdraKind : public CBossKind<CBossOdra> {};

} // namespace sorine::cast
