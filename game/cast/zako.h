// The zako kinds, flown by heading and speed and drawn turned to their heading. 01A and 01B fly
// one straight line and start attacking once inside the field; 01C and 02 run in, stop, pause,
// turn on the spot and fly on, with the attack timer their event names.
#pragma once

#include "game/cast/small_enemy.h"

class CZako : public sorine::cast::CSmallEnemy {
public:
    void OnDefeated(bool autoCollect) override;
    int Heading() const { return heading_; }

protected:
    CZako(const sorine::cast::SheetInfo& sheet, float kindLife);
    void ApplyKindValues() override;
    // Cells 30 pixels wide of this height, turned so that a heading of 1024 draws upright.
    void DrawTurned(int cellHeight);
    void StepAnimation();

    int heading_ = 0;

private:
    float kindLife_;
};

// Straight line: CZako01A and CZako01B.
class CZako01Line : public CZako {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kZako01Sheet;
    void PlaceFromEvent(const StageEvent& event);
    void Draw() override;

    const Vector3& Velocity() const { return velocity_; }
    float LineSpeed() const { return lineSpeed_; }

protected:
    CZako01Line();

private:
    void Move() override;

    Vector3 velocity_;
    float lineSpeed_ = 0.0f;
};

class CZako01A : public CZako01Line {
public:
    bool Attack0(ActionTimer* timer) override;
};

class CZako01B : public CZako01Line {
public:
    bool Attack0(ActionTimer* timer) override;
};

// Run, stop, pause, turn, fly on: CZako01C and CZako02.
class CZakoStopAndTurn : public CZako {
public:
    void PlaceFromEvent(const StageEvent& event);

    int TimerIndex() const { return timerIndex_; }
    int RunFrames() const { return runFrames_; }
    int PauseFrames() const { return pauseFrames_; }
    int TurnStep() const { return turnStep_; }
    int TurnFrames() const { return turnFrames_; }
    float FlySpeed() const { return flySpeed_; }

protected:
    explicit CZakoStopAndTurn(const sorine::cast::SheetInfo& sheet);

    int timerIndex_ = -1;
    int runFrames_ = 0;
    float flySpeed_ = 0.0f;
    int turnStep_ = 0;
    int turnFrames_ = 0;
    int pauseFrames_ = 0;

private:
    void Move() override;
    void Fly();
};

class CZako01C : public CZakoStopAndTurn {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kZako01Sheet;
    CZako01C();
    void Draw() override;
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
};

class CZako02 : public CZakoStopAndTurn {
public:
    static constexpr sorine::cast::SheetInfo kSheet = sorine::cast::kZako02Sheet;
    CZako02();
    void Draw() override;
    bool Attack0(ActionTimer* timer) override;
};
