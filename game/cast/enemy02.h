// The Enemy02 kinds: light enemies without a hit flash. 02A falls down the field on a sine
// weave around the centre line, 02B flies one straight line; both fire single aimed shots at
// random intervals, level + 1 in all.
#pragma once

#include "game/cast/small_enemy.h"

class CEnemy02 : public sorine::cast::CSmallEnemy {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kEnemy02Sheet;
    // No hit flash to step: spent bullets back to the pool, then the motion.
    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;
    void OnDefeated(bool autoCollect) override;

protected:
    CEnemy02();
};

class CEnemy02A : public CEnemy02 {
public:
    CEnemy02A();
    void PlaceFromEvent(const StageEvent& event);
    bool Attack0(ActionTimer* timer) override;

    int Lane() const { return lane_; }

protected:
    void ApplyKindValues() override;

private:
    void Move() override;

    int lane_ = 0;
};

class CEnemy02B : public CEnemy02 {
public:
    CEnemy02B();
    void PlaceFromEvent(const StageEvent& event);
    bool Attack0(ActionTimer* timer) override;

    const Vector3& Velocity() const { return velocity_; }

protected:
    void ApplyKindValues() override {}

private:
    void Move() override;

    Vector3 velocity_;
};
