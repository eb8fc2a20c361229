/*
 * Runs boss morkel as a state machine that takes one step per Update. Think picks a handler by
 * state range: entrance, three fighting phases, or the vanish and return between phases. The
 * fighting states arm action timers, RunTimers drives the attacks, and several states wait until a
 * timer has stopped itself before moving on. One frame counter both times the states and indexes
 * the movement tables, so each state must start with it at 0. Positions are computed from a goal,
 * a direction and the distance left, and fast moves leave a fading trail.
 */
#include "game/cast/boss_morkel.h"

#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"

#include <algorithm>
#include <cmath>

const sorine::cast::BossProfile CBossMorkel::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "morkel.bmp";
    profile.whiteSheet = "morkel_a.bmp";
    profile.magicSheet = "morkel_magic.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 16;
    profile.voices = {"morkel_01.ogg", "morkel_02.ogg", "morkel_03.ogg", "morkel_04.ogg"};
    profile.cutInIndex = 5;
    profile.startY = -120.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE;
    // Matches the state RunEntrance ends in and the first one Think treats as fighting.
    profile.firstFightingState = 12;
    // Set as for the other classes; morkel never reads it.
    profile.stepAfterLoad = 4;
    return profile;
}();

namespace {

using sorine::cast::MaskAngle;

// The part of a dash still to go, by frame.
constexpr std::array<float, 17> kDashEase = {1.0f,   0.875f, 0.7584f, 0.65f,  0.55f,  0.4584f,
                                             0.375f, 0.3f,   0.24f,   0.175f, 0.125f, 0.0833f,
                                             0.05f,  0.025f, 0.0083f, 0.0f,   0.0f};

// (15 - k)(16 - k) / 8 pixels still to go on frame k of an arrival, none from frame 15 on.
constexpr std::array<float, 17> MakeArrival() {
    // The braces zero the whole table; the loop leaves entries 15 and 16 at that value, so the
    // boss rests exactly on the goal.
    std::array<float, 17> table{};
    for (int k = 0; k < 15; ++k) {
        table[static_cast<std::size_t>(k)] = static_cast<float>((15 - k) * (16 - k)) / 8.0f;
    }
    return table;
}
// Starts at 15 * 16 / 8 = 30 pixels, then 26.25, and is down to 0.25 on frame 14.
constexpr std::array<float, 17> kArrival = MakeArrival();

constexpr float kSatelliteOrbit = 64.0f;
// Eight of 4096 steps a frame: a full orbit takes 512 frames, so one 256-frame drift leg covers
// half of it.
constexpr int kSatelliteOrbitStep = 8;
constexpr int kSatelliteFade = 16;
constexpr std::array<Vector3, 4> kFixedSatellites = {
    {{50.0f, 0.0f, 200.0f}, {529.0f, 0.0f, 200.0f}, {120.0f, 0.0f, 60.0f}, {459.0f, 0.0f, 60.0f}}};
constexpr std::array<int, 4> kPhase3Spins = {32, -32, 32, -32};

// Pixels per frame for each leg of the second phase. Legs of 256 frames move +128, -128, -128 and
// +128 pixels, so four of them bring morkel back to where the first began.
constexpr std::array<float, 4> kDrift = {0.5f, -0.5f, -0.5f, 0.5f};
constexpr std::array<int, 4> kDriftFacing = {1, 0, 0, 1};

// Each entry lasts two frames, so the pulse repeats every 12. With 7 invincible frames left, 7 / 2
// = 3 selects 255.
constexpr std::array<int, 6> kFlickerAlpha = {64, 128, 192, 255, 192, 128};
constexpr int kAfterimageAlpha = 128;
// From 128 at 8 a frame an image is gone after 16 frames and lands exactly on 0.
constexpr int kAfterimageFade = 8;
constexpr DWORD kAfterimageTint = 0xC0C0FFu;

const Vector3 kCentre{FIELD_CENTRE_X, 0.0f, 200.0f};

// States run on to frame 32 or 60, but the movement tables have 17 entries; later frames hold the
// last one, which is 0.
int EaseIndex(int frame) {
    return std::clamp(frame, 0, 16);
}

// Puts the alpha in the top byte and expects rgb to leave that byte clear. Alpha 128 with the
// afterimage tint gives 0x80C0C0FF; values above 255 wrap.
DWORD WithAlpha(int alpha, DWORD rgb) {
    return (static_cast<DWORD>(alpha & 0xFF) << 24) | rgb;
}

} // namespace

CBossMorkel::CBossMorkel() : CBossTemplate(kProfile) {}

bool CBossMorkel::Load() {
    if (!CBossTemplate::Load()) {
        return false;
    }
    // Stays set until the entry delay has run out in RunEntrance, so until then there is neither a
    // body to draw nor one to hit.
    hidden = 1;
    return true;
}

void CBossMorkel::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    UpdateCircles();
    cutIn.Update();
    UpdateWhiteFlash();
    UpdateGauges();
    if (invincibleFrames > 0) {
        animationMode = 0;
        animationCounter = 0;
        alpha = kFlickerAlpha[static_cast<std::size_t>((invincibleFrames / 2) % 6)];
    } else {
        alpha = 255;
        // Only modes 0 and 1 advance here, wrapping at 16. The counters of the casting and dash
        // modes are advanced by the states that use them, so a state that forgets to do so shows a
        // frozen cell.
        if ((animationMode == 0 || animationMode == 1) && ++animationCounter >= 16) {
            animationCounter = 0;
        }
    }
    // Must come before Think: the trail moves out of slot 0 first, then this frame's move writes
    // its new image there.
    MoveAfterimages();
    Think();
}

void CBossMorkel::Draw() {
    if (!CanBeHit()) {
        return;
    }
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Draw();
    }
    const RECT cell = FrameRect();
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    if (mainSheet == nullptr) {
        return;
    }
    if (!hidden) {
        mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, WithAlpha(alpha, 0xFFFFFFu));
    }
    // Goes from the oldest image to the newest, the reverse of slot order.
    for (int k = kAfterimages - 1; k >= 0; --k) {
        const Afterimage& image = afterimages[static_cast<std::size_t>(k)];
        if (image.alpha > 0) {
            mainSheet->DrawScaledCentered(SaturatingInt(image.position.x),
                                          SaturatingInt(image.position.y), &image.cell, 1.0f, 1.0f,
                                          WithAlpha(image.alpha, kAfterimageTint));
        }
    }
    // Not tied to `hidden`: the silhouette is governed by its own scales and alpha, and it has no
    // size while the scales are 0 during the entrance.
    if (whiteSheet != nullptr) {
        whiteSheet->DrawScaledCentered(x, y, &cell, xScale, yScale,
                                       WithAlpha(whiteAlpha, 0xFFFFFFu));
    }
}

// A hidden morkel still has a position, so both this test and TouchPlayer have to check the flag.
bool CBossMorkel::HitTest(HitShape* shape) {
    return !hidden && CBossTemplate::HitTest(shape);
}

void CBossMorkel::TouchPlayer() {
    if (!hidden) {
        CBossTemplate::TouchPlayer();
    }
}

// Four cells of four frames, going there and back. Counter 13 picks the last entry, x = 50. A
// negative counter is raised to 0 because its remainder would index before the table.
RECT CBossMorkel::FrameRectMode3(int counter) {
    constexpr std::array<int, 4> cells = {0, 50, 100, 50};
    const int x = cells[static_cast<std::size_t>((std::max(counter, 0) % 16) / 4)];
    return RECT{x, 240, x + 50, 320};
}

// Six cells of four frames, the last held from frame 20 to 31 before the cycle restarts: counter
// 22 gives min(5, 5), so x = 250.
RECT CBossMorkel::FrameRectMode4(int counter) {
    const int x = 50 * std::min((std::max(counter, 0) % 32) / 4, 5);
    return RECT{x, 320, x + 50, 400};
}

RECT CBossMorkel::FrameRect() const {
    switch (animationMode) {
    case 1:
        return FrameRectMode1PingPong(animationCounter, facing);
    case 2:
        return FrameRectMode2Short(animationCounter);
    case 3:
        return FrameRectMode3(animationCounter);
    case 4:
        return FrameRectMode4(animationCounter);
    default:
        return FrameRectMode0PingPong(animationCounter);
    }
}

void CBossMorkel::OnBarCrossed() {
    StopAllTimers();
    StopSatellites();
}

void CBossMorkel::OnDefeatBegun() {
    StopAllTimers();
    StopSatellites();
}

// State 45 leads to the second phase at 22 and state 48 to the third at 32. Other bars leave the
// state as it is.
void CBossMorkel::OnBarBreak(int bar) {
    // The break replaces the retreat that the crossing entered: morkel vanishes instead.
    if (bar == 2) {
        PlayVoice(1);
        state = 45;
    } else if (bar == 1) {
        PlayVoice(2);
        state = 48;
    }
}

// Stops every circle of the profile, not only the four satellites.
void CBossMorkel::StopSatellites() {
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Stop();
    }
}

// Copies the cell as well as the position, so the trail keeps the pose of its moment. The position
// must already be updated when this is called.
void CBossMorkel::LeaveAfterimage() {
    Afterimage& newest = afterimages[0];
    newest.alpha = kAfterimageAlpha;
    newest.cell = FrameRect();
    newest.position = position;
}

// Fades each image and copies it one slot on. Running from the old end matters: going forwards
// would copy the newest image through all slots in a single frame.
void CBossMorkel::MoveAfterimages() {
    for (int k = kAfterimages - 2; k >= 0; --k) {
        Afterimage& image = afterimages[static_cast<std::size_t>(k)];
        if (image.alpha > 0) {
            image.alpha -= kAfterimageFade;
        }
        afterimages[static_cast<std::size_t>(k + 1)] = image;
    }
}

// The direction points from the goal back to the start, so the half turn around 0 means a move to
// the left, facing 0. Exactly 1024 counts as 1 and 3072 as 0.
void CBossMorkel::FaceAlongDirection() {
    facing = direction < 1024 || direction >= 3072 ? 0 : 1;
}

// Covers just the last 30 pixels, coming from the side the direction points to. Each frame is
// computed from the goal, so no rounding builds up. In the entrance, with direction 3072, the boss
// starts at y = 170 and settles at 200.
void CBossMorkel::ArriveAt(const Vector3& goal) {
    const float left = kArrival[static_cast<std::size_t>(EaseIndex(frameCounter))];
    position.x = goal.x + AngleCos(direction) * left;
    position.z = goal.z;
    position.y = goal.y + AngleSin(direction) * left;
    FaceAlongDirection();
    animationMode = 1;
    if (frameCounter < 16) {
        LeaveAfterimage();
    }
}

// At frame 0 the boss stands the full dashDistance from the goal, on the side the direction points
// to, and from frame 15 exactly on it. With a distance of 200, frame 4 leaves 0.55 * 200 = 110
// pixels.
void CBossMorkel::DashTo(const Vector3& goal) {
    const float left = dashDistance * kDashEase[static_cast<std::size_t>(EaseIndex(frameCounter))];
    position.x = goal.x + AngleCos(direction) * left;
    position.z = goal.z;
    position.y = goal.y + AngleSin(direction) * left;
    if (frameCounter < 16) {
        LeaveAfterimage();
    }
}

void CBossMorkel::DashToFacing(const Vector3& goal) {
    DashTo(goal);
    FaceAlongDirection();
}

void CBossMorkel::StartOrbitSatellites() {
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle& satellite = *Circle(i);
        satellite.Start(0, kSatelliteFade, kSatelliteFade);
        satellite.orbitAngle = i * 1024;
        satellite.position = sorine::cast::PointAt(position, kSatelliteOrbit, i * 1024);
    }
}

void CBossMorkel::OrbitSatellites() {
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle& satellite = *Circle(i);
        satellite.orbitAngle = (satellite.orbitAngle + kSatelliteOrbitStep) & 4095;
        satellite.position = sorine::cast::PointAt(position, kSatelliteOrbit, satellite.orbitAngle);
    }
}

void CBossMorkel::PlaceFixedSatellites() {
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle& satellite = *Circle(i);
        satellite.position = kFixedSatellites[static_cast<std::size_t>(i)];
        satellite.spin = 0;
        satellite.Start(0, kSatelliteFade, kSatelliteFade);
    }
}

// Returns true on call number `frames` and clears the counter then, so the next state starts from
// 0. States that increment the counter themselves have to clear it by hand.
bool CBossMorkel::CountTo(int frames) {
    if (++frameCounter < frames) {
        return false;
    }
    frameCounter = 0;
    return true;
}

// Clears both pattern counters, so the attack starts from its beginning rather than where it last
// stopped.
void CBossMorkel::Arm(int timer, int countdown) {
    ActionTimer& record = timers[static_cast<std::size_t>(timer)];
    record.first = 0;
    record.second = 0;
    record.countdown = countdown;
}

bool CBossMorkel::Stopped(int timer) const {
    return timers[static_cast<std::size_t>(timer)].countdown == TIMER_STOPPED;
}

// RunTimers comes before the phase handler, so a timer armed by a state first runs on the
// following frame. During a phase change neither the timers nor the touch test run.
void CBossMorkel::Think() {
    if (state >= 12 && state <= 21) {
        TouchPlayer();
        RunTimers();
        RunPhase1();
    } else if (state >= 22 && state <= 31) {
        TouchPlayer();
        RunTimers();
        RunPhase2();
    } else if (state >= 32 && state <= 41) {
        RunTimers();
        TouchPlayer();
        RunPhase3();
    } else if (state >= 42 && state <= 51) {
        RunPhaseChange();
    } else if (state >= 2 && state <= 5) {
        RunEntrance();
    } else {
        RunSpecialStates();
    }
}

void CBossMorkel::RunEntrance() {
    switch (state) {
    case 2:
        // Decremented before the test: a delay of 3 waits two calls and goes ahead on the third.
        if (--entryDelay > 0) {
            return;
        }
        // The state changes in this same call, so the boss joins the registry once.
        CObjectRegistry::Add(KIND_ENEMY, this);
        position = kCentre;
        alpha = 255;
        animationCounter = 0;
        HoldPlayer();
        whiteAlpha = 0;
        xScale = yScale = 0.0f;
        direction = 3072;
        animationMode = 1;
        hidden = 0;
        invulnerable = 1;
        frameCounter = 0;
        state = 3;
        break;
    case 3:
        ArriveAt(kCentre);
        // The glide is over by frame 15; the rest of the 60 calls morkel stands still while the
        // player is held.
        if (CountTo(60)) {
            state = 4;
        }
        break;
    case 4:
        BossState = BOSS_ACTIVE;
        state = 5;
        break;
    case 5:
        ReleasePlayer();
        invulnerable = 0;
        // Shown as the other bosses show it, so hits flash white.
        xScale = yScale = 1.0f;
        state = 12;
        break;
    default:
        break;
    }
}

void CBossMorkel::RunPhase1() {
    switch (state) {
    case 12:
        animationMode = 2;
        frameCounter = 0;
        animationCounter = 0;
        state = 13;
        break;
    case 13:
        ++animationCounter;
        if (CountTo(16)) {
            Arm(1, 0);
            state = 14;
        }
        break;
    case 14:
        if (CountTo(60)) {
            Arm(0, 0);
            animationCounter = 0;
            state = 15;
        }
        break;
    case 15:
        ++animationCounter;
        if (CountTo(32)) {
            animationMode = 0;
            animationCounter = 0;
            state = 16;
        }
        break;
    case 16:
        // Waits for attack 0 only; attack 1, armed 60 frames earlier, is not checked.
        if (Stopped(0)) {
            frameCounter = 0;
            state = 17;
        }
        break;
    case 17:
        if (CountTo(60)) {
            // One draw per statement: the order is part of a replay.
            const int x = static_cast<int>(Random(469));
            const int y = static_cast<int>(Random(140));
            target = position;
            target.x = 55.0f + static_cast<float>(x);
            target.y = 60.0f + static_cast<float>(y);
            const float dx = target.x - position.x;
            const float dy = target.y - position.y;
            // Turned by half a circle because DashTo measures back from the goal. A target
            // straight to the right has angle 0, so 2048 is stored and the dash begins left of it.
            direction = MaskAngle(AngleOf(dx, dy) - 2048);
            dashDistance = std::sqrt(dx * dx + dy * dy);
            animationMode = 1;
            state = 18;
        }
        break;
    case 18:
        ++frameCounter;
        DashToFacing(target);
        // The dash lands on frame 15, and the remaining frames are a rest before the cycle starts
        // again.
        if (frameCounter >= 32) {
            animationMode = 0;
            frameCounter = 0;
            state = 12;
        }
        break;
    default:
        break;
    }
}

void CBossMorkel::RunPhase2() {
    switch (state) {
    case 22:
        frameCounter = 0;
        animationMode = 2;
        animationCounter = 0;
        StartOrbitSatellites();
        // In this phase the direction is a leg number from 0 to 3 that indexes kDrift, not an
        // angle. RunPhaseChange computes an angle again before anything glides.
        direction = 0;
        state = 23;
        break;
    case 23:
        ++animationCounter;
        if (CountTo(16)) {
            Arm(2, 0);
            facing = 0;
            direction = 0;
            animationMode = 1;
            animationCounter = 0;
            StaggerSatellites();
            state = 24;
        }
        break;
    case 24:
    case 25:
        position.x += kDrift[static_cast<std::size_t>(direction & 3)];
        // Follows the drift step so that the circles surround this frame's position, not the last
        // one.
        OrbitSatellites();
        ++frameCounter;
        if (state == 24 && frameCounter >= 60) {
            // The counter runs on into state 25, so the first leg also lasts 256 frames in all.
            state = 25;
        } else if (state == 25 && frameCounter >= 256) {
            frameCounter = 0;
            animationMode = 0;
            // Attack 2 is cut off when the leg ends instead of being waited for.
            timers[2].countdown = TIMER_STOPPED;
            state = 26;
        }
        break;
    case 26:
        if (CountTo(90)) {
            animationCounter = 0;
            Arm(5, 16);
            animationMode = 2;
            state = 27;
        }
        break;
    case 27:
        ++animationCounter;
        if (Stopped(5)) {
            direction = (direction + 1) & 3;
            Arm(2, 0);
            facing = kDriftFacing[static_cast<std::size_t>(direction)];
            animationCounter = 0;
            animationMode = 1;
            StaggerSatellites();
            state = 25;
        }
        break;
    default:
        break;
    }
}

void CBossMorkel::RunPhase3() {
    switch (state) {
    case 32:
        frameCounter = 0;
        invulnerable = 1;
        cutIn.Start();
        HoldPlayer();
        state = 33;
        break;
    case 33:
        if (!cutIn.IsActive()) {
            ReleasePlayer();
            invulnerable = 0;
            frameCounter = 0;
            PlaceFixedSatellites();
            state = 34;
        }
        break;
    case 34:
        // As long as kSatelliteFade, the fade time just given to the four circles.
        if (CountTo(16)) {
            state = 35;
        }
        break;
    case 35:
        animationMode = 2;
        animationCounter = 0;
        state = 36;
        break;
    case 36:
        ++animationCounter;
        if (CountTo(24)) {
            // Unlike Arm, this leaves `first` and `second` as they are, so attack 6 gets back what
            // it last stored there.
            timers[6].countdown = 0;
            animationMode = 0;
            animationCounter = 0;
            for (int i = 0; i < kSatellites; ++i) {
                Circle(i)->spin = kPhase3Spins[static_cast<std::size_t>(i)];
            }
            state = 37;
        }
        break;
    case 37:
        if (Stopped(6)) {
            for (int i = 0; i < kSatellites; ++i) {
                Circle(i)->spin = 0;
            }
            const float playerX = CEnemyBase::AimPoint().x;
            // Only x comes from the player; the height is kept, so the dash runs level.
            target = position;
            target.x = playerX;
            dashDistance = std::fabs(playerX - position.x);
            direction = playerX < position.x ? 2048 : 0;
            animationCounter = 0;
            animationMode = 3;
            state = 38;
        }
        break;
    case 38:
        DashTo(target);
        ++animationCounter;
        ++frameCounter;
        if (frameCounter >= 32) {
            frameCounter = 0;
            animationMode = 4;
            animationCounter = 0;
            Arm(7, 16);
            state = 39;
        }
        break;
    case 39:
        ++animationCounter;
        if (Stopped(7)) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            state = 40;
        }
        break;
    case 40:
        if (CountTo(60)) {
            // Returns to 35 and not 32, so the cut-in and the placing of the satellites happen
            // once per fight phase.
            state = 35;
        }
        break;
    default:
        break;
    }
}

// Two identical chains, 45 to 47 and 48 to 50, share each case and step on by one; only the last
// step tells them apart.
void CBossMorkel::RunPhaseChange() {
    switch (state) {
    case 45:
    case 48: {
        frameCounter = 0;
        invulnerable = 1;
        hidden = 1;
        target = kCentre;
        // Points from the centre back to where morkel vanished, so the return glide comes in from
        // that side.
        direction = MaskAngle(AngleOf(target.x - position.x, target.y - position.y) - 2048);
        state += 1;
        break;
    }
    case 46:
    case 49:
        if (CountTo(30)) {
            hidden = 0;
            state += 1;
        }
        break;
    case 47:
    case 50:
        // Counted before the glide, so it begins at table entry 1, 26.25 pixels from the centre.
        ++frameCounter;
        ArriveAt(kCentre);
        if (frameCounter >= 32) {
            frameCounter = 0;
            invulnerable = 0;
            state = state == 47 ? 22 : 32;
        }
        break;
    default:
        break;
    }
}
