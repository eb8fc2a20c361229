/*
 * Steers two light enemies through a state number shared by placement and motion: 2 waits out the
 * entry delay, 3 is in play, and for 02B a further 4 means it has been inside the field.
 * PlaceFromEvent must run first, since it puts the enemy in state 2 with its delay, path and drop
 * item. Update then returns spent bullets to the pool and calls the kind's Move. Move handles
 * touch, timers and position, and ends the enemy with Leave. The Attack0 methods fix level and aim
 * for one call and leave the shooting to a pattern function.
 */
#include "game/cast/enemy02.h"

#include "game/cast/small_enemy_motion.h"
#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/play/stage_script.h"

using sorine::cast::PatternTimer;
using sorine::cast::ShotSink;

namespace {

constexpr int kEnemy02Bullets = 12;
constexpr int kCellFrames = 16;
constexpr float kLeaveY = 830.0f;

int NextCellFrame(int frame) { return frame + 1 >= kCellFrames ? 0 : frame + 1; }

}  // namespace

CEnemy02::CEnemy02() : CSmallEnemy(sorine::cast::kEnemy02Sheet, kEnemy02Bullets) {}

void CEnemy02::Update() {
    if (!IsActive()) {
        return;
    }
    // Collecting comes before Move, so bullets given back here are in the pool when a timer run
    // from Move wants to fire in the same frame.
    Pool()->Collect();
    Move();
}

void CEnemy02::Draw() { DrawEnemySheetCell(false); }

bool CEnemy02::HitTest(HitShape* shape) { return HitTestFixed(shape, false); }

void CEnemy02::TouchPlayer() { TouchPlayerFixed(); }

void CEnemy02::OnDefeated(bool autoCollect) { DefeatWithDrop(autoCollect); }

CEnemy02A::CEnemy02A() {
    const int wait = static_cast<int>(Random(5));
    timers[0].countdown = 60 + wait;
}

void CEnemy02A::ApplyKindValues() { frameCounter = 0; }

void CEnemy02A::PlaceFromEvent(const StageEvent& event) {
    frameCounter = 0;
    state = 2;
    // The event names a lane and no point. Height starts at 0, and x stays 0 until the first step
    // in state 3 works it out from height and lane.
    position = Vector3{};
    entryDelay = sorine::cast::EventDelay(event, 2);
    lane_ = sorine::cast::SanitizeLane(sorine::cast::EventInt(event, 1));
    dropItemKind = sorine::cast::EventItemKind(event, 3);
}

void CEnemy02A::Move() {
    if (state == 2) {
        entryDelay -= 1;
        // With <= a delay of 0 or below enters on the first call. A delay of 3 enters on the
        // third, and that call returns without moving.
        if (entryDelay <= 0) {
            frameCounter = 0;
            state = 3;
            // Facing is set before Register, from the starting height, so the enemy does not come
            // in with the facing of an earlier use.
            facing = sorine::cast::WeaveFacing(sorine::cast::WeavePhase(position.y, lane_));
            Register();
        }
        return;
    }
    if (state != 3) {
        return;
    }
    frameCounter += 1;
    TouchPlayer();
    if (frameCounter >= kCellFrames) {
        frameCounter = 0;
    }
    RunTimers();
    position.y += 1.0f;
    // The phase must be taken after y has moved. x is worked out anew from it rather than summed
    // up, so the weave cannot drift off its line.
    const int phase = sorine::cast::WeavePhase(position.y, lane_);
    position.x = sorine::cast::WeaveX(phase);
    facing = sorine::cast::WeaveFacing(phase);
    // The bottom is the one edge tested, because y only grows. From 0 at 1 a frame, the test first
    // holds at 831.
    if (position.y > kLeaveY) {
        Leave();
    }
}

bool CEnemy02A::Attack0(ActionTimer* timer) {
    const int level = sorine::cast::CurrentLevel();
    const int aim = Aim();
    // The lambda captures locals by reference, so it may be used only while this call is running.
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Enemy02AAimed(t, s, level, aim);
    });
}

CEnemy02B::CEnemy02B() {
    const int wait = static_cast<int>(Random(15));
    timers[0].countdown = 30 + wait;
}

void CEnemy02B::PlaceFromEvent(const StageEvent& event) {
    // The facing compares the heading as given; only the motion masks it.
    const int a = sorine::cast::EventInt(event, 3);
    speed = sorine::cast::EventFloat(event, 4);
    entryDelay = sorine::cast::EventDelay(event, 5);
    frameCounter = 0;
    state = 2;
    position = Vector3{};
    position.x = sorine::cast::EventFloat(event, 1);
    position.y = sorine::cast::EventFloat(event, 2);
    dropItemKind = sorine::cast::EventItemKind(event, 6);
    // The test picks headings whose horizontal part points left: 2048 gives 0, while 0 and the
    // exact verticals 1024 and 3072 give 1.
    facing = (a > 1024 && a < 3072) ? 0 : 1;
    velocity_ = Vector3{};
    // The velocity is fixed here from heading and speed, so changing speed later does not alter
    // the flight.
    velocity_.x = AngleCos(sorine::cast::MaskAngle(a)) * speed;
    velocity_.y = AngleSin(sorine::cast::MaskAngle(a)) * speed;
}

void CEnemy02B::Move() {
    if (state == 2) {
        StepEntryDelay(false);
        return;
    }
    TouchPlayer();
    frameCounter = NextCellFrame(frameCounter);
    RunTimers();
    position.x += velocity_.x;
    position.y += velocity_.y;
    // Leaving takes two steps because the enemy may start outside the field. Without state 3, the
    // out-of-field test would remove it before it had flown in.
    if (state == 3) {
        if (!IsOutOfField(16, 20)) {
            state = 4;
        }
    } else if (state == 4) {
        if (IsOutOfField(16, 20)) {
            Leave();
        }
    }
}

bool CEnemy02B::Attack0(ActionTimer* timer) {
    const int level = sorine::cast::CurrentLevel();
    const int aim = Aim();
    return RunPattern(timer, [&](PatternTimer& t, ShotSink& s) {
        return sorine::cast::Enemy02BAimed(t, s, level, aim);
    });
}
