// The knight kinds: heavier small enemies with a walking and an attacking pose. CKnight01A
// approaches a point, halts, fires five half rings, turns back and leaves; CKnight01B and
// CKnight02 run in braking, stop, start the timer their event names, wait and run out.
#pragma once

#include "game/cast/small_enemy.h"

class CKnight : public sorine::cast::CSmallEnemy {
public:
    void OnDefeated(bool autoCollect) override;

protected:
    CKnight(const sorine::cast::SheetInfo& sheet, int bullets, float kindLife, int walkMode);
    void ApplyKindValues() override;
    // Walking modes wrap at 16; the attack mode counts up to 15 and holds the last cell.
    void StepAnimation();
    // The 100 x 100 cells of knight01.bmp for the walking mode of this kind and the attack mode.
    void DrawKnight01();

    int walkMode_;

private:
    float kindLife_;
};

class CKnight01A : public CKnight {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kKnight01Sheet;
    CKnight01A();
    void PlaceFromEvent(const StageEvent& event);
    void Draw() override;
    bool Attack0(ActionTimer* timer) override;

    const Vector3& Target() const { return target_; }
    float WalkSpeed() const { return walkSpeed_; }
    float HalfDistance() const { return halfDistance_; }
    int Heading() const { return heading_; }

private:
    void Move() override;

    Vector3 target_;
    float walkSpeed_ = 0.0f;
    float halfDistance_ = 0.0f;
    int heading_ = 0;
};

// Run in, stop, attack, wait, run out: CKnight01B and CKnight02.
class CKnightRunner : public CKnight {
public:
    void PlaceFromEvent(const StageEvent& event);

    int TimerIndex() const { return timerIndex_; }
    float SpeedStep() const { return speedStep_; }
    float TopSpeed() const { return topSpeed_; }
    int HeadingIn() const { return headingIn_; }
    int HeadingOut() const { return headingOut_; }

protected:
    CKnightRunner(const sorine::cast::SheetInfo& sheet, int bullets);

private:
    void Move() override;

    int timerIndex_ = -1;
    float speedStep_ = 0.0f;
    float topSpeed_ = 0.0f;
    int runFrames_ = 0;
    int stopFrames_ = 0;
    int waitFrames_ = 0;
    int headingIn_ = 0;
    int headingOut_ = 0;
};

class CKnight01B : public CKnightRunner {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kKnight01Sheet;
    CKnight01B();
    void Draw() override;
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
};

class CKnight02 : public CKnightRunner {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kKnight02Sheet;
    CKnight02();
    void Draw() override;
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
};
