/*
 * Runs one knight's attack cycle and the dash behind it. RunOwnStates answers for states 12 to 20:
 * touch test and timers first, then Think, which moves the state machine on by a frame. Think aims
 * the dash, calls DashStep until it returns false, and arms timer 0, whose Attack0 lays bullets
 * around dash.heading. That heading is shared, so the shots have to come before RandomTarget aims
 * the next dash. Angles are 4096 to the turn, with 3072 pointing up the screen.
 */
#include "game/cast/knight_talvenna.h"

#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"

#include <algorithm>
#include <cmath>

namespace sorine::cast {

namespace {

// Covers the rounding of the heading, by which a dash passes just beside its target.
constexpr float kLineOverreach = 8.0f;

float SpanStart(float edge, float through) {
    return through < edge ? through - kLineOverreach : edge;
}

float SpanEnd(float edge, float through) {
    return through > edge ? through + kLineOverreach : edge;
}

} // namespace

float DistanceBetween(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void KnightDash::Aim(const Vector3& from, const Vector3& to) {
    target = to;
    start = from;
    heading = AngleOf(to.x - from.x, to.y - from.y);
    speed = 0.0f;
    // Accelerate switches from speeding up to slowing at this distance from the target, so `from`
    // must be where the dash really begins.
    halfDistance = 0.5f * DistanceBetween(from, to);
}

// Speed rises 1, 2, 3 and so on, then falls by one a frame but not below 1. That floor keeps the
// knight moving until Step sees a crossing; at 0 it would stop short of the target.
void KnightDash::Accelerate(const Vector3& position) {
    if (DistanceBetween(position, target) >= halfDistance) {
        speed += 1.0f;
    } else if (speed > 1.0f) {
        speed -= 1.0f;
    }
}

bool KnightDash::Step(Vector3& position, const RECT& cell) {
    Accelerate(position);
    const Vector3 from = position;
    position.x += speed * AngleCos(heading);
    position.y += speed * AngleSin(heading);
    const Segment move{from.x, from.y, position.x, position.y};
    // The lines run across the field; a target beyond an edge (the player in a corner) would
    // leave both crossings off them and the dash would never end, so they reach past it.
    const Segment across{SpanStart(FIELD_LEFT, target.x), target.y,
                         SpanEnd(FIELD_RIGHT, target.x), target.y};
    const Segment down{target.x, SpanStart(FIELD_TOP, target.y), target.x,
                       SpanEnd(FIELD_BOTTOM, target.y)};
    // The position has already moved when this returns, so a dash ends slightly past a line, not
    // snapped to the target, and its last frame adds no head to the trail.
    if (SegmentsIntersect(move, across) || SegmentsIntersect(move, down)) {
        return false;
    }
    SetHead(position, cell);
    return true;
}

void KnightDash::SetHead(const Vector3& position, const RECT& cell) {
    trail[0].cell = cell;
    trail[0].position = position;
    trail[0].alpha = 128;
}

void KnightDash::AgeTrail() {
    // Walks from the tail so that a record is copied on before its slot is overwritten. While
    // heads keep coming, slot k holds 128 - 8k, down to 8 in slot 15; after the last SetHead, slot
    // 0 fades too and sixteen calls empty the trail.
    for (std::size_t i = trail.size() - 1; i-- > 0;) {
        if (trail[i].alpha > 0) {
            trail[i].alpha -= 8;
        }
        trail[i + 1] = trail[i];
    }
}

void KnightDash::ClearTrail() {
    for (TrailRecord& record : trail) {
        record.alpha = 0;
    }
}

void KnightDash::DrawTrail(CSprite* sheet, DWORD tint) const {
    if (sheet == nullptr) {
        return;
    }
    // Oldest first, so that newer afterimages are drawn over older ones.
    for (std::size_t i = trail.size(); i-- > 0;) {
        const TrailRecord& record = trail[i];
        if (record.alpha <= 0) {
            continue;
        }
        // The tint needs a zero top byte, because alpha is only OR-ed in: alpha 120 over 0xFFC0C0
        // gives 0x78FFC0C0.
        const DWORD colour = (static_cast<DWORD>(record.alpha & 0xFF) << 24) | tint;
        sheet->DrawScaledCentered(SaturatingInt(record.position.x),
                                  SaturatingInt(record.position.y), &record.cell, 1.0f, 1.0f,
                                  colour);
    }
}

} // namespace sorine::cast

const sorine::cast::BossProfile CKnightTalvenna::kProfile = sorine::cast::KnightProfile(
    "talvenna.bmp", "talvenna_a.bmp", "talvenna_magic.bmp",
    {"talvenna_01.ogg", "talvenna_02.ogg", "talvenna_03.ogg", "talvenna_04.ogg"});

namespace {

constexpr float kTalvennaLife = 100.0f;
constexpr int kTalvennaBar = 0;
constexpr DWORD kTrailTint = 0xFFC0C0u;
constexpr float kRingRadius = 96.0f;
constexpr float kChaseOffset = 48.0f;

RECT Row(int top, int x, int width) {
    return RECT{x, top, x + width, top + 80};
}

} // namespace

CKnightTalvenna::CKnightTalvenna() : CBattleKnight(kProfile, kTalvennaLife, kTalvennaBar) {}

bool CKnightTalvenna::LoadExtras() {
    dash.ClearTrail();
    return true;
}

RECT CKnightTalvenna::FrameRect() const {
    const int counter = std::max(animationCounter, 0);
    switch (animationMode) {
    case 1:
        return DashCell(counter, facing);
    case 3:
        return FrameRectMode3Short(counter);
    case 4:
        return FrameRectMode4(counter);
    case 5:
        // Six cells of 50 pixels, four frames each: counter 16 shows the cell at x 200, and from
        // 20 on it holds at x 250 while state 17 waits.
        return Row(320, 50 * std::min(counter / 4, 5), 50);
    default:
        return IdleCell(counter);
    }
}

void CKnightTalvenna::ChaseTarget() {
    const Vector3 player = AimPoint();
    const int r = static_cast<int>(Random(768));
    // Picks a point on the knight's own side of the player: with the player to the left, angles
    // 3072 to 3839 lean right of straight up, otherwise 3072 down to 2305 lean left.
    const int a = player.x < position.x ? r + 3072 : 3072 - r;
    dash.Aim(position, sorine::cast::PointAt(player, kChaseOffset, a));
}

void CKnightTalvenna::RandomTarget() {
    Vector3 to = position;
    to.x = 60.0f + static_cast<float>(Random(459));
    to.y = 100.0f + static_cast<float>(Random(100));
    dash.Aim(position, to);
    facing = dash.heading >= 1024 && dash.heading <= 3072 ? 2 : 1;
}

bool CKnightTalvenna::DashStep() {
    return dash.Step(position, FrameRect());
}

void CKnightTalvenna::TrailStep() {
    dash.AgeTrail();
}

void CKnightTalvenna::DrawTrail() {
    dash.DrawTrail(mainSheet, kTrailTint);
}

bool CKnightTalvenna::RunOwnStates() {
    if (state < 12 || state > 20) {
        return false;
    }
    TouchPlayer();
    RunTimers();
    Think();
    return true;
}

void CKnightTalvenna::Think() {
    switch (state) {
    case 12:
        animationMode = 3;
        animationCounter = 0;
        frameCounter = 0;
        state = 13;
        break;
    case 13:
        if (++animationCounter == 60) {
            ChaseTarget();
            animationMode = 4;
            animationCounter = 0;
            frameCounter = 0;
            state = 14;
        }
        break;
    case 14:
        if (++animationCounter == 6) {
            animationCounter = 0;
        }
        if (!DashStep()) {
            animationCounter = 0;
            animationMode = 5;
            state = 15;
        }
        break;
    case 15:
        if (++animationCounter == 16) {
            // Timers run ahead of Think, so the ring can fire on the next frame at the earliest.
            // The counter is not reset: state 16 runs it on from 16 to 24.
            timers[0].countdown = 0;
            state = 16;
        }
        break;
    case 16:
        if (++animationCounter == 24) {
            frameCounter = 0;
            state = 17;
        }
        break;
    case 17:
        if (After(30)) {
            RandomTarget();
            animationCounter = 0;
            animationMode = 1;
            state = 18;
        }
        break;
    case 18:
        if (!DashStep()) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            state = 19;
        }
        break;
    case 19:
        if (After(16)) {
            state = 20;
        }
        break;
    case 20:
        if (After(90)) {
            state = 12;
        }
        break;
    default:
        break;
    }
}

bool CKnightTalvenna::Attack0(ActionTimer* timer) {
    const int pairs = 4 * Level() + 4;
    // Level 0 gives 4 pairs, 682 apart, from heading - 1024 to heading + 1022. The divisor stays
    // above zero as long as the level is not negative.
    const int step = 2048 / (pairs - 1);
    int a = sorine::cast::MaskAngle(dash.heading - 1024);
    for (int k = 0; k < pairs; ++k) {
        // A marker is never taken without its shot. With fewer than two free bullets the pair is
        // skipped but the angle still advances, so later pairs keep their places.
        if (pool->FreeCount() >= 2) {
            const Vector3 p = sorine::cast::PointAt(position, kRingRadius, a);
            const int inward = sorine::cast::MaskAngle(a - 2048);
            CBullet* marker = pool->Take();
            marker->SetGraphic(16);
            marker->Fire(p, inward, 0);
            marker->SetSpeed(0.0f);
            marker->SetLifetime(60);
            CBullet* shot = pool->Take();
            shot->SetGraphic(16);
            shot->Fire(p, inward, 999);
            // A negative ramp adds speed: 0.05 a frame for 30 frames, 1.5 in all.
            shot->SetSpeedRamp(-0.05f, 30);
            marker->AddChild(shot);
        }
        a = sorine::cast::MaskAngle(a + step);
    }
    timer->countdown = TIMER_STOPPED;
    return true;
}
