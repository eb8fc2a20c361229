/*
 * Runs the knights through two state machines that share drawing, animation and body size.
 * CKnight01A moves to a target, halts, attacks until its timer stops, halts again and goes back
 * the way it came. The runner kinds brake on the way in, stop, attack for a set number of frames
 * and speed up on the way out. PlaceFromEvent loads the route and sets state 2, and Move then
 * advances the state, the timers and the animation counter. The Draw methods turn animationMode
 * and animationCounter into a sheet cell, so each change of pose has to set both.
 */
#include "game/cast/knight_kinds.h"

#include "game/cast/small_enemy_motion.h"
#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/play/stage_script.h"

#include <algorithm>
#include <array>

using sorine::cast::CurrentLevel;
using sorine::cast::PatternTimer;
using sorine::cast::ShotSink;

namespace {

constexpr float kKnightRadius = 35.0f;
constexpr int kKnightHalfBox = 35;
constexpr int kAttackMode = 2;
constexpr int kHaltFrames = 60;
// Walking swings back through the middle cell, while the attack row repeats its last cell and so
// ends on it.
constexpr std::array<int, 4> kWalkCells = {0, 1, 2, 1};
constexpr std::array<int, 4> kAttackCells = {0, 1, 2, 2};

int CellIndex(int counter) {
    // Each cell lasts four counts: 0 to 3 give index 0, and 12 to 15 give 3. The clamp keeps other
    // counters inside the four-entry tables.
    const int i = counter / 4;
    return i < 0 ? 0 : (i > 3 ? 3 : i);
}

}  // namespace

// walkMode must differ from the attack mode 2, because the draw code tests the walking mode first
// and would never reach the attack row.
CKnight::CKnight(const sorine::cast::SheetInfo& sheet, int bullets, float kindLife, int walkMode)
    : CSmallEnemy(sheet, bullets), walkMode_(walkMode), kindLife_(kindLife) {}

void CKnight::ApplyKindValues() {
    life = kindLife_;
    facing = 0;
    touchRadius = kKnightRadius;
    touchHalfWidth = kKnightHalfBox;
    touchHalfHeight = kKnightHalfBox;
    // The reach is the larger of circle and box, so it still covers both if one of them is
    // changed. Here both are 35.
    hitReach = std::max(kKnightRadius, static_cast<float>(kKnightHalfBox));
    // Mode 0 is the walking mode of CKnight01A. The runners walk in mode 1, so their Move has to
    // switch over when they enter.
    animationMode = 0;
}

void CKnight::OnDefeated(bool autoCollect) { DefeatWithDrop(autoCollect); }

void CKnight::StepAnimation() {
    if (animationMode == kAttackMode) {
        // The counter stops at 15 and keeps the last attack cell until a state resets it. Entering
        // the attack without a reset would skip to a late cell.
        if (animationCounter < 15) {
            animationCounter += 1;
        }
        return;
    }
    animationCounter += 1;
    if (animationCounter >= 16) {
        animationCounter = 0;
    }
}

void CKnight::DrawKnight01() {
    if (!CanBeHit()) {
        return;
    }
    // A mode that is neither walking nor attack leaves this rectangle empty. In attack mode,
    // counter 9 gives index 2 and cell 2, hence the rectangle 200, 100, 300, 200.
    RECT cell = {0, 0, 0, 0};
    const std::size_t i = static_cast<std::size_t>(CellIndex(animationCounter));
    if (animationMode == walkMode_) {
        const int k = kWalkCells[i];
        cell = RECT{100 * k, 0, 100 * k + 100, 100};
    } else if (animationMode == kAttackMode) {
        const int k = kAttackCells[i];
        cell = RECT{100 * k, 100, 100 * k + 100, 200};
    }
    DrawCentred(cell, true);
}

CKnight01A::CKnight01A() : CKnight(sorine::cast::kKnight01Sheet, 256, 5.0f, 0) {}

void CKnight01A::PlaceFromEvent(const StageEvent& event) {
    frameCounter = 0;
    state = 2;
    position = Vector3{};
    position.x = sorine::cast::EventFloat(event, 1);
    position.y = sorine::cast::EventFloat(event, 2);
    target_ = Vector3{};
    target_.x = sorine::cast::EventFloat(event, 3);
    target_.y = sorine::cast::EventFloat(event, 4);
    entryDelay = sorine::cast::EventDelay(event, 5);
    dropItemKind = sorine::cast::EventItemKind(event, 6);
    // The speed starts at 0 because the approach step reads it, changes it and hands it back each
    // frame.
    walkSpeed_ = 0.0f;
    heading_ = AngleOf(target_.x - position.x, target_.y - position.y);
    // Half the whole way is measured once, before any movement. Taken later it would shrink with
    // the distance left. From (100, 0) to (100, 200) it is 100.
    halfDistance_ = 0.5f * sorine::cast::DistanceTo(position.x, position.y, target_.x, target_.y);
}

void CKnight01A::Move() {
    if (state == 2) {
        StepEntryDelay(false);
        return;
    }
    TouchPlayer();
    // Timers run before the switch, so the countdown set in state 4 is first stepped on the next
    // frame.
    RunTimers();
    StepAnimation();
    switch (state) {
    case 3: {
        // The approach works on a copy. Position and speed must both be written back, or the next
        // step would start from old values.
        sorine::cast::Knight01AApproach m;
        m.x = position.x;
        m.y = position.y;
        m.speed = walkSpeed_;
        const bool arrived =
            sorine::cast::StepKnight01AApproach(m, heading_, target_.x, target_.y, halfDistance_);
        position.x = m.x;
        position.y = m.y;
        walkSpeed_ = m.speed;
        if (arrived) {
            frameCounter = 0;
            state = 4;
        }
        break;
    }
    case 4:
        frameCounter += 1;
        if (frameCounter >= kHaltFrames) {
            animationCounter = 0;
            // The countdown of 8 leaves time for the attack pose before the first shot. Counter
            // and mode are set with it so that pose and shots start together.
            timers[0].countdown = 8;
            animationMode = kAttackMode;
            state = 5;
        }
        break;
    case 5:
        // The attack's length comes from its pattern: the knight stays here until the pattern has
        // stopped timer 0.
        if (timers[0].countdown == TIMER_STOPPED) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            state = 6;
        }
        break;
    case 6:
        frameCounter += 1;
        if (frameCounter >= kHaltFrames) {
            state = 7;
            // Subtracting 2048 is half a turn. A heading of 1024 becomes -1024, which MaskAngle
            // brings back into range before the cosine and sine lookups.
            heading_ = sorine::cast::MaskAngle(heading_ - 2048);
        }
        break;
    case 7:
        // The speed carries on from what the approach left and grows by 0.2 each frame, so the
        // knight keeps getting faster as it goes.
        walkSpeed_ += 0.2f;
        position.x += AngleCos(heading_) * walkSpeed_;
        position.y += AngleSin(heading_) * walkSpeed_;
        if (IsOutOfField(100, 100)) {
            Leave();
        }
        break;
    default:
        break;
    }
}

void CKnight01A::Draw() { DrawKnight01(); }

bool CKnight01A::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Knight01AHalfRings(t, s, level);
    });
}

CKnightRunner::CKnightRunner(const sorine::cast::SheetInfo& sheet, int bullets)
    : CKnight(sheet, bullets, 15.0f, 1) {}

void CKnightRunner::PlaceFromEvent(const StageEvent& event) {
    frameCounter = 0;
    state = 2;
    timerIndex_ = sorine::cast::EventTimer(event, 1);
    position = Vector3{};
    position.x = sorine::cast::EventFloat(event, 2);
    position.y = sorine::cast::EventFloat(event, 3);
    headingIn_ = sorine::cast::EventHeading(event, 4);
    speedStep_ = sorine::cast::EventFloat(event, 5);
    topSpeed_ = sorine::cast::EventFloat(event, 6);
    // The run in starts at full speed and brakes from there. The same top speed later bounds the
    // run out.
    speed = topSpeed_;
    runFrames_ = sorine::cast::EventInt(event, 7);
    stopFrames_ = sorine::cast::EventInt(event, 8);
    waitFrames_ = sorine::cast::EventInt(event, 9);
    headingOut_ = sorine::cast::EventHeading(event, 10);
    entryDelay = sorine::cast::EventDelay(event, 11);
    dropItemKind = sorine::cast::EventItemKind(event, 12);
}

// The frame counts from the script are compared with >=, so that a length of 0 or below ends
// its state after one frame instead of never.
void CKnightRunner::Move() {
    switch (state) {
    case 2:
        entryDelay -= 1;
        if (entryDelay <= 0) {
            frameCounter = 0;
            state = 3;
            // ApplyKindValues left mode 0, which matches no row for a runner, so the walking mode
            // must be set before the knight is drawn.
            animationMode = walkMode_;
            animationCounter = 0;
            Register();
        }
        return;
    case 3:
        // The test precedes the subtraction, so braking ends at 1 or a little below. From 5 with a
        // step of 0.5 it reaches 1 after eight frames and stays there.
        if (speed > 1.0f) {
            speed -= speedStep_;
        }
        position.x += AngleCos(headingIn_) * speed;
        position.y += AngleSin(headingIn_) * speed;
        frameCounter += 1;
        if (frameCounter >= runFrames_) {
            frameCounter = 0;
            state = 4;
        }
        break;
    case 4:
        frameCounter += 1;
        if (frameCounter >= stopFrames_) {
            frameCounter = 0;
            state = 5;
            // A negative index means that the event starts no timer, and it must not be used as an
            // array index.
            if (timerIndex_ >= 0) {
                // RunTimers follows the switch, so a countdown set here is already seen in this
                // frame.
                timers[static_cast<std::size_t>(timerIndex_)].countdown = 0;
            }
            animationMode = kAttackMode;
            animationCounter = 0;
        }
        break;
    case 5:
        frameCounter += 1;
        if (frameCounter >= waitFrames_) {
            frameCounter = 0;
            state = 6;
            animationMode = walkMode_;
            animationCounter = 0;
        }
        break;
    case 6:
        // Speed builds up again from where braking ended. The last step can pass the top speed by
        // less than one step.
        if (speed < topSpeed_) {
            speed += speedStep_;
        }
        position.x += AngleCos(headingOut_) * speed;
        position.y += AngleSin(headingOut_) * speed;
        if (IsOutOfField(16, 16)) {
            Leave();
        }
        break;
    default:
        // Returning here skips the shared tail, so a knight in any other state neither touches the
        // player nor runs timers or animation.
        return;
    }
    TouchPlayer();
    RunTimers();
    StepAnimation();
}

CKnight01B::CKnight01B() : CKnightRunner(sorine::cast::kKnight01Sheet, 256) {}

void CKnight01B::Draw() { DrawKnight01(); }

bool CKnight01B::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    // Aim is taken once per call, so everything the pattern fires in that call works from one
    // direction.
    const int aim = Aim();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Knight01BStreams(t, s, level, aim);
    });
}

bool CKnight01B::Attack1(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int aim = Aim();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Knight01BWideFan(t, s, level, aim);
    });
}

CKnight02::CKnight02() : CKnightRunner(sorine::cast::kKnight02Sheet, 512) {}

void CKnight02::Draw() {
    if (!CanBeHit()) {
        return;
    }
    RECT cell = {0, 0, 0, 0};
    // This sheet has a pitch of 90 instead of 100. Walking at counter 13 gives index 3 and cell 1,
    // hence the rectangle 90, 0, 180, 90.
    const std::size_t i = static_cast<std::size_t>(CellIndex(animationCounter));
    if (animationMode == walkMode_) {
        const int k = kWalkCells[i];
        cell = RECT{90 * k, 0, 90 * k + 90, 90};
    } else if (animationMode == kAttackMode) {
        const int k = kAttackCells[i];
        cell = RECT{90 * k, 90, 90 * k + 68, 180};
    }
    DrawCentred(cell, true);
}

bool CKnight02::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Knight02RandomHalf(t, s, level);
    });
}

bool CKnight02::Attack1(ActionTimer* timer) {
    const int level = CurrentLevel();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Knight02Rings(t, s, level);
    });
}
