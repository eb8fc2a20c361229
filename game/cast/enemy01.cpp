/*
 * Drives small enemies that fly in, stop to attack and fly out, in four kinds that differ in their
 * constants, attacks and defeat. Placing sets the route and puts the enemy in state 2; Move then
 * takes it through waiting, approach, attack, hover and departure, in states 2 to 6. Arrival arms
 * both timers, and state 4 lasts until both are stopped, which is the job of the kind's Attack0
 * and Attack1. The approach motion and the bullet patterns come from free functions, which these
 * classes feed with position, level or aim as needed.
 */
#include "game/cast/enemy01.h"

#include "game/cast/small_enemy_motion.h"
#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/play/stage_script.h"

#include <cmath>

using sorine::cast::CurrentLevel;
using sorine::cast::Enemy01Constants;
using sorine::cast::PatternTimer;
using sorine::cast::ShotSink;

namespace {

constexpr Enemy01Constants kEnemy01A = {10.0f, 150, 154, 16, 20, 2.0f, 32};
constexpr Enemy01Constants kEnemy01B = {4.0f, 90, 120, 16, 20, 3.0f, 96};
// With timer0 at 0 the ring is due as soon as the timers run; timer1 fires nothing and only
// prolongs the stay.
constexpr Enemy01Constants kEnemy01C = {4.0f, 0, 120, 128, 128, 7.0f, 256};
// The second timer begins stopped, so timer0 alone sets how long this kind stays.
constexpr Enemy01Constants kEnemy01D = {4.0f, 150, TIMER_STOPPED, 128, 128, 10.0f, 256};

constexpr int kCellFrames = 16;
constexpr int kHoverFrames = 90;

Vector3 EventPoint(const StageEvent& event, int index) {
    Vector3 p;
    p.x = sorine::cast::EventFloat(event, index);
    p.y = sorine::cast::EventFloat(event, index + 1);
    return p;
}

int NextCellFrame(int frame) { return frame + 1 >= kCellFrames ? 0 : frame + 1; }

// The pattern of timers that only measure time.
bool AttackNone(ActionTimer* timer) {
    // Without this, state 4 would not end, since it waits for both timers to be stopped.
    timer->countdown = TIMER_STOPPED;
    return true;
}

}  // namespace

// The base is built before constants_, so the bullet count is taken from the parameter and not
// from the member.
CEnemy01::CEnemy01(const Enemy01Constants& constants)
    : CSmallEnemy(sorine::cast::kEnemy01Sheet, constants.bullets), constants_(constants) {}

void CEnemy01::ApplyKindValues() {
    life = constants_.life;
    facing = 0;
}

void CEnemy01::PlaceCommon(const Vector3& start, const Vector3& target, const Vector3& exit,
                           int delay) {
    frameCounter = 0;
    state = 2;
    position = start;
    target_ = target;
    exit_ = exit;
    entryDelay = delay < 0 ? 0 : delay;
    speed = 0.0f;
    // Measured once, from the starting point: the approach needs the full length of the way to
    // tell where its second half begins.
    startDistance_ = sorine::cast::DistanceTo(start.x, start.y, target.x, target.y);
}

void CEnemy01::PlaceFromEvent(const StageEvent& event) {
    // Event slots 1 and 2 hold the start, 3 and 4 the target, 5 and 6 the exit, 7 the delay and 8
    // the item.
    PlaceCommon(EventPoint(event, 1), EventPoint(event, 3), EventPoint(event, 5),
                sorine::cast::EventDelay(event, 7));
    dropItemKind = sorine::cast::EventItemKind(event, 8);
}

void CEnemy01::Place(const Vector3& start, const Vector3& target, const Vector3& exit, int delay) {
    PlaceCommon(start, target, exit, delay);
}

void CEnemy01::Move() {
    switch (state) {
    case 2:
        StepEntryDelay(false);
        break;
    case 3: {
        TouchPlayer();
        frameCounter = NextCellFrame(frameCounter);
        sorine::cast::Enemy01Approach m;
        m.x = position.x;
        m.y = position.y;
        m.speed = speed;
        m.facing = facing;
        const bool arrived = sorine::cast::StepEnemy01Approach(m, target_.x, target_.y,
                                                               startDistance_,
                                                               constants_.arrivalRadius);
        position.x = m.x;
        position.y = m.y;
        speed = m.speed;
        facing = m.facing;
        if (arrived) {
            // Departure builds its speed up from this 0. The timers armed below first run on the
            // next frame, in state 4.
            speed = 0.0f;
            state = 4;
            timers[0].countdown = constants_.timer0;
            timers[1].countdown = constants_.timer1;
        }
        break;
    }
    case 4:
        TouchPlayer();
        RunTimers();
        if (timers[0].countdown == TIMER_STOPPED && timers[1].countdown == TIMER_STOPPED) {
            state = 5;
            hoverCounter_ = 0;
        }
        break;
    case 5:
        TouchPlayer();
        frameCounter = NextCellFrame(frameCounter);
        hoverCounter_ += 1;
        if (hoverCounter_ >= kHoverFrames) {
            state = 6;
        }
        break;
    case 6: {
        TouchPlayer();
        frameCounter = NextCellFrame(frameCounter);
        speed += 0.05f;
        // The heading is taken afresh each frame while speed grows: 0.05 on the first frame, 1.0
        // on the 20th. Leaving depends on the field margins and not on reaching exit_, so an exit
        // point inside them would be overshot and turned back to.
        const int a = AngleOf(exit_.x - position.x, exit_.y - position.y);
        position.x += AngleCos(a) * speed;
        position.y += AngleSin(a) * speed;
        if (IsOutOfField(constants_.leaveMarginX, constants_.leaveMarginY)) {
            Leave();
        }
        break;
    }
    default:
        break;
    }
}

void CEnemy01::Draw() { DrawEnemySheetCell(true); }

bool CEnemy01::HitTest(HitShape* shape) { return HitTestFixed(shape, true); }

void CEnemy01::TouchPlayer() { TouchPlayerFixed(); }

CEnemy01A::CEnemy01A() : CEnemy01(kEnemy01A) {}

bool CEnemy01A::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int aim = Aim();
    // The lambda captures level and aim by reference, so RunPattern has to be done with it before
    // this method returns.
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Enemy01AAimedFan(t, s, level, aim);
    });
}

bool CEnemy01A::Attack1(ActionTimer* timer) {
    const int level = CurrentLevel();
    const int aim = Aim();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Enemy01ASinglesAndPairs(t, s, level, aim);
    });
}

void CEnemy01A::OnDefeated(bool autoCollect) { DefeatWithDrop(autoCollect); }

CEnemy01B::CEnemy01B() : CEnemy01(kEnemy01B) {}

bool CEnemy01B::Attack0(ActionTimer* timer) {
    const int level = CurrentLevel();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Enemy01BRing(t, s, level);
    });
}

bool CEnemy01B::Attack1(ActionTimer* timer) { return AttackNone(timer); }

void CEnemy01B::OnDefeated(bool autoCollect) { DefeatWithDrop(autoCollect); }

CEnemy01C::CEnemy01C() : CEnemy01(kEnemy01C) {}

bool CEnemy01C::Attack0(ActionTimer* timer) {
    return RunPattern(timer,
                      [](PatternTimer& t, ShotSink& s) { return sorine::cast::Enemy01CRing(t, s); });
}

bool CEnemy01C::Attack1(ActionTimer* timer) { return AttackNone(timer); }

void CEnemy01C::OnDefeated(bool) { DefeatBurstOnly(); }

CEnemy01D::CEnemy01D() : CEnemy01(kEnemy01D) {}

// This kind fires nothing; its first timer only measures the stay at the target.
bool CEnemy01D::Attack0(ActionTimer* timer) { return AttackNone(timer); }

bool CEnemy01D::Attack1(ActionTimer* timer) { return AttackNone(timer); }

void CEnemy01D::OnDefeated(bool) { DefeatBurstOnly(); }
