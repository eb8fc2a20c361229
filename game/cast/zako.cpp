/*
 * Flies the small enemies along a heading and passes their attacks on to the shared shot patterns.
 * PlaceFromEvent sets the flight data and state 2; Move then waits out the entry delay and steps
 * through the later states, running touch, timers and animation each frame after that. Each Attack
 * method copies the level and its own angles and hands them to a pattern through RunPattern.
 * heading_ is the shared value: it steers the flight, turns the picture and aims several of the
 * patterns.
 */
#include "game/cast/zako.h"

#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/play/stage_script.h"

#include <algorithm>

using sorine::cast::CurrentLevel;
using sorine::cast::PatternTimer;
using sorine::cast::ShotSink;

namespace {

constexpr int kZakoBullets = 256;
constexpr float kZakoRadius = 12.0f;
constexpr int kZakoHalfBox = 12;
constexpr int kCellFrames = 16;
constexpr int kMargin = 16;

}  // namespace

CZako::CZako(const sorine::cast::SheetInfo& sheet, float kindLife)
    : CSmallEnemy(sheet, kZakoBullets), kindLife_(kindLife) {}

void CZako::ApplyKindValues() {
    life = kindLife_;
    facing = 0;
    touchRadius = kZakoRadius;
    touchHalfWidth = kZakoHalfBox;
    touchHalfHeight = kZakoHalfBox;
    // The reach has to cover both the circle and the box, so it takes the larger; with the present
    // constants both are 12.
    hitReach = std::max(kZakoRadius, static_cast<float>(kZakoHalfBox));
    animationMode = 0;
}

void CZako::OnDefeated(bool autoCollect) { DefeatWithDrop(autoCollect); }

void CZako::DrawTurned(int cellHeight) {
    if (!CanBeHit()) {
        return;
    }
    // Four frames per cell: counters 0 to 15 give cells 0 to 3, and counter 9 gives cell 2, cut
    // from x 60 to 90. The clamp keeps a counter outside that range on the sheet.
    int c = animationCounter / 4;
    c = c < 0 ? 0 : (c > 3 ? 3 : c);
    // A heading below 1024 makes the difference negative; MaskAngle brings it back into one turn.
    DrawRotated(RECT{30 * c, 0, 30 * c + 30, cellHeight}, sorine::cast::MaskAngle(heading_ - 1024),
                true);
}

void CZako::StepAnimation() {
    animationCounter += 1;
    // The counter runs 0 to 15, just the range DrawTurned divides into four cells.
    if (animationCounter >= kCellFrames) {
        animationCounter = 0;
    }
}

CZako01Line::CZako01Line() : CZako(sorine::cast::kZako01Sheet, 2.0f) {}

void CZako01Line::PlaceFromEvent(const StageEvent& event) {
    frameCounter = 0;
    state = 2;
    position = Vector3{};
    position.x = sorine::cast::EventFloat(event, 1);
    position.y = sorine::cast::EventFloat(event, 2);
    heading_ = sorine::cast::EventHeading(event, 3);
    lineSpeed_ = sorine::cast::EventFloat(event, 4);
    entryDelay = sorine::cast::EventDelay(event, 5);
    dropItemKind = sorine::cast::EventItemKind(event, 6);
    velocity_ = Vector3{};
    // Worked out once, as the heading of these kinds stays fixed in flight. Move adds this
    // velocity without looking at heading_ again, so a later change of heading would turn the
    // picture but not the path.
    velocity_.x = AngleCos(heading_) * lineSpeed_;
    velocity_.y = AngleSin(heading_) * lineSpeed_;
}

void CZako01Line::Move() {
    if (state == 2) {
        StepEntryDelay(true);
        return;
    }
    TouchPlayer();
    RunTimers();
    StepAnimation();
    position.x += velocity_.x;
    position.y += velocity_.y;
    if (state == 3) {
        // The enemy may be placed outside the field, so the check for leaving waits until it has
        // been inside once. Without state 3 it would leave on its first frame.
        if (!IsOutOfField(kMargin, kMargin)) {
            // RunTimers has already run in this frame, so the countdown of 60 is first seen by the
            // next one.
            timers[0].first = 0;
            timers[0].countdown = 60;
            state = 4;
        }
    } else if (state == 4) {
        if (IsOutOfField(kMargin, kMargin)) {
            Leave();
        }
    }
}

void CZako01Line::Draw() { DrawTurned(30); }

bool CZako01A::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int heading = heading_;
    // The lambda holds references to the locals above, so RunPattern must call it before returning
    // and must not keep it.
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Zako01ATwin(t, s, level, heading);
    });
}

bool CZako01B::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int aim = Aim();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Zako01BSpread(t, s, level, aim);
    });
}

CZakoStopAndTurn::CZakoStopAndTurn(const sorine::cast::SheetInfo& sheet) : CZako(sheet, 6.0f) {}

void CZakoStopAndTurn::PlaceFromEvent(const StageEvent& event) {
    frameCounter = 0;
    state = 2;
    timerIndex_ = sorine::cast::EventTimer(event, 1);
    position = Vector3{};
    position.x = sorine::cast::EventFloat(event, 2);
    position.y = sorine::cast::EventFloat(event, 3);
    heading_ = sorine::cast::EventHeading(event, 4);
    flySpeed_ = sorine::cast::EventFloat(event, 5);
    runFrames_ = sorine::cast::EventInt(event, 6);
    pauseFrames_ = sorine::cast::EventInt(event, 7);
    // Masked: only the turned heading modulo a full turn counts.
    turnStep_ = sorine::cast::MaskAngle(sorine::cast::EventInt(event, 8));
    turnFrames_ = sorine::cast::EventInt(event, 9);
    entryDelay = sorine::cast::EventDelay(event, 10);
    dropItemKind = sorine::cast::EventItemKind(event, 11);
}

// Reads heading_ afresh on each call, because the turn in state 6 changes it between the two
// flights.
void CZakoStopAndTurn::Fly() {
    position.x += AngleCos(heading_) * flySpeed_;
    position.y += AngleSin(heading_) * flySpeed_;
}

// The counters from the script are compared with >=, so that a length of 0 or below ends its
// state after one frame instead of never.
void CZakoStopAndTurn::Move() {
    switch (state) {
    case 2:
        // A negative index starts no timer. The return below means RunTimers first sees the zeroed
        // countdown on the next frame.
        if (StepEntryDelay(false) && timerIndex_ >= 0) {
            timers[static_cast<std::size_t>(timerIndex_)].countdown = 0;
        }
        return;
    case 3:
        Fly();
        // Frames flown outside the field count towards the run. With runFrames_ at 60 and 10
        // frames spent in state 3, 50 remain for state 4.
        frameCounter += 1;
        if (!IsOutOfField(kMargin, kMargin)) {
            state = 4;
        }
        break;
    case 4:
        Fly();
        frameCounter += 1;
        if (frameCounter >= runFrames_) {
            frameCounter = 0;
            state = 5;
        }
        if (IsOutOfField(kMargin, kMargin)) {
            Leave();
        }
        break;
    case 5:
        // The enemy stands still here, but the shared calls below still run, so its timers go on
        // during the pause and the turn.
        frameCounter += 1;
        if (frameCounter >= pauseFrames_) {
            frameCounter = 0;
            state = 6;
        }
        break;
    case 6:
        // The step is applied once per frame, so the whole turn is turnStep_ times turnFrames_: 64
        // over 16 frames turns by 1024. A length of 0 still turns by one step.
        heading_ = sorine::cast::MaskAngle(heading_ + turnStep_);
        frameCounter += 1;
        if (frameCounter >= turnFrames_) {
            frameCounter = 0;
            state = 7;
        }
        break;
    case 7:
        Fly();
        if (IsOutOfField(kMargin, kMargin)) {
            Leave();
        }
        break;
    default:
        return;
    }
    TouchPlayer();
    RunTimers();
    StepAnimation();
}

CZako01C::CZako01C() : CZakoStopAndTurn(sorine::cast::kZako01Sheet) {}

void CZako01C::Draw() { DrawTurned(30); }

bool CZako01C::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int heading = heading_;
    const int run = runFrames_;
    const int pause = pauseFrames_;
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Zako01CFans(t, s, level, heading, run, pause);
    });
}

bool CZako01C::Attack1(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int heading = heading_;
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Zako01CColumns(t, s, level, heading);
    });
}

CZako02::CZako02() : CZakoStopAndTurn(sorine::cast::kZako02Sheet) {}

void CZako02::Draw() { DrawTurned(36); }

bool CZako02::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int aim = Aim();
    const int run = runFrames_;
    const int pause = pauseFrames_;
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Zako02Aimed(t, s, level, aim, run, pause);
    });
}
