// The Enemy01 kinds: wait, approach a target point braking on the second half of the way,
// run two attack timers there, hover, then leave toward an exit point. 01A and 01B come from
// stage events, 01C and 01D from the control demo.
#pragma once

#include "game/cast/small_enemy.h"

namespace sorine::cast {

struct Enemy01Constants {
    float arrivalRadius;
    int timer0;
    int timer1;
    int leaveMarginX;
    int leaveMarginY;
    float life;
    int bullets;
};

}  // namespace sorine::cast

class CEnemy01 : public sorine::cast::CSmallEnemy {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kEnemy01Sheet;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;

    // Stage kinds: the event's start, target, exit, delay and item.
    void PlaceFromEvent(const StageEvent& event);
    // Control-demo kinds: the three points copied whole; the item kind is left alone.
    void Place(const Vector3& start, const Vector3& target, const Vector3& exit, int delay);

    int HoverCounter() const { return hoverCounter_; }
    const Vector3& Target() const { return target_; }
    const Vector3& Exit() const { return exit_; }
    float StartDistance() const { return startDistance_; }

protected:
    explicit CEnemy01(const sorine::cast::Enemy01Constants& constants);
    void ApplyKindValues() override;

private:
    void Move() override;
    void PlaceCommon(const Vector3& start, const Vector3& target, const Vector3& exit, int delay);

    sorine::cast::Enemy01Constants constants_;
    float startDistance_ = 0.0f;
    Vector3 target_;
    Vector3 exit_;
    int hoverCounter_ = 0;
};

class CEnemy01A : public CEnemy01 {
public:
    CEnemy01A();
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    void OnDefeated(bool autoCollect) override;
};

class CEnemy01B : public CEnemy01 {
public:
    CEnemy01B();
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    void OnDefeated(bool autoCollect) override;
};

class CEnemy01C : public CEnemy01 {
public:
    CEnemy01C();
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    void OnDefeated(bool autoCollect) override;
};

class CEnemy01D : public CEnemy01 {
public:
    CEnemy01D();
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    void OnDefeated(bool autoCollect) override;
};
