// The boss who blinks: a drift phase alternating a ring and an aimed burst, a phase of vanishing
// dashes each answered by a volley, and a phase blinking between three fixed points that leaves
// two magic circles behind to fire from.
#pragma once

#include "game/cast/boss_template.h"

#include <array>

class CBossTalvenna : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;

    // One afterimage of a blink: the cell and place it was shown at, fading by 8 a frame.
    struct TrailRecord {
        RECT cell{};
        Vector3 position;
        int alpha = 0;
    };
    static constexpr int kTrailLength = 16;

    CBossTalvenna();

    void Update() override;
    void Draw() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack3(ActionTimer* timer) override;
    bool Attack9(ActionTimer* timer) override;
    bool Attack10(ActionTimer* timer) override;
    bool Attack11(ActionTimer* timer) override;

    RECT FrameRect() const override;

    // The three points of the last phase.
    static Vector3 FixedPoint(int index);
    // The point `settle` pixels from `target` in direction `heading` for a frame counter of a
    // blink's arrival (exactly the target from frame 16 on).
    static Vector3 SettlePoint(const Vector3& target, int heading, int counter);

    int dashHeading = 0;
    Vector3 driftVelocity;
    std::array<TrailRecord, kTrailLength> trail{};
    bool blinking = false;
    int nextState = 0;
    // Phase 2 reads these as the dash counter and the volley selector.
    int originIndex = 0;
    int targetIndex = 0;
    Vector3 dashTarget;

protected:
    void OnBarCrossed() override { StopAllTimers(); }
    void OnDefeatBegun() override;
    void OnBarBreak(int bar) override;

private:
    void Think();
    void ChooseDrift();
    void ShiftTrail();
    void RecordTrail();
    void RunPhaseOne();
    void RunPhaseTwo();
    void RunPhaseThree();
    bool CircleRing(ActionTimer* timer, int circleIndex, int graphic);
};

namespace sorine::cast {

class CBossTalvennaKind : public CBossKind<CBossTalvenna> {};

} // namespace sorine::cast
