/*
 * Runs a minion that fires from its own bullet pool and returns after being shot down. Load has to
 * succeed before use, then Place gives it a spot and Start sets it waiting. Update collects
 * bullets, steps the hit flash and calls Entrance, which leads from waiting through appearing to
 * firing and runs the timers. HitTest takes life and ends in OnDefeated, which sets the minion
 * waiting again; only Kill leaves it dead. Each attack fires at most one shot per call and sets
 * its own next countdown.
 */
#include "game/cast/zako03.h"

#include "game/cast/pattern_level.h"
#include "game/cast/shot_pattern.h"
#include "game/cast/small_enemy.h"
#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/chain_popup.h"
#include "game/play/effect_list.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <algorithm>

namespace {

using sorine::cast::ByLevel;
using sorine::cast::LevelTable;

constexpr sorine::cast::SheetInfo kSheet = {"zako03.bmp", "zako03_a.bmp", false};
constexpr int kBurstFrame[2] = {64, 64};
constexpr int kBurstFrames = 24;

constexpr float kLife = 10.0f;
constexpr int kScore = 100;
constexpr float kRadius = 20.0f;
constexpr int kHalfWidth = 20;
constexpr int kHalfHeight = 35;
constexpr int kCellWidth = 50;
constexpr int kCellHeight = 70;
constexpr int kAppearFrames = 32;
// Indexed by hitFlash, which counts down from 3: a hit gives 255, 255, 128, and 0 stands for no
// flash.
constexpr std::array<int, 4> kFlashWhite = {0, 128, 255, 255};

constexpr LevelTable<int> kSweepShots = {8, 10, 12, 14, 16, 18, 20};
constexpr LevelTable<int> kBurstShots = {4, 5, 6, 7, 8, 9, 10};
constexpr float kSweepSpeed = 1.25f;
constexpr int kSweepGraphic = 19;
constexpr float kAimedSpeed = 2.0f;
// Over its 45 frames the ramp adds up to a speed change of 0.6, against a starting speed of 2.0.
constexpr float kAimedRamp = 0.013333334f;
constexpr int kAimedRampFrames = 45;
constexpr int kAimedGraphic = 43;
constexpr DWORD kLaserColour = 0xFFFF80FFu;
constexpr int kLaserPause = 300;

// The pause between two sweeps or bursts; one draw.
int RestFrames() {
    return 240 + static_cast<int>(Random(30));
}

} // namespace

bool CZako03Kind::Load() {
    return sorine::cast::LoadSheet(kSheet, &mainTexture, &whiteTexture);
}

void CZako03Kind::Release() {
    DeleteInstances();
    live.shrink_to_fit();
    removed.shrink_to_fit();
}

CZako03::CZako03() {
    state = OBJ_CREATED;
}

CZako03::~CZako03() {
    // The pool does not exist if Load never ran or stopped at a picture before making it.
    if (pool_) {
        pool_->Release();
    }
}

bool CZako03::Load() {
    state = OBJ_CREATED;
    if (!sorine::cast::LoadSheet(kSheet, &mainSheet, &whiteSheet)) {
        return false;
    }
    if (!item.Load()) {
        return false;
    }
    pool_ = std::make_unique<CBulletPool>();
    if (!pool_->Create(kPoolSize, KIND_ENEMY_BULLET)) {
        return false;
    }
    // Done once for the whole pool, since the attacks set no target on the bullets they take.
    for (int i = 0; i < pool_->Size(); ++i) {
        pool_->At(i)->SetTargetKind(KIND_PLAYER);
    }
    facing = 0;
    for (CAnimatedSprite& burst : bursts_) {
        if (!burst.Load("burst01.bmp", kBurstFrame, kBurstFrames)) {
            return false;
        }
    }
    life = kLife;
    touchRadius = kRadius;
    touchHalfWidth = kHalfWidth;
    touchHalfHeight = kHalfHeight;
    // The box is taller than the circle, so the reach is 35 here and not the radius of 20.
    hitReach = std::max(kRadius, static_cast<float>(kHalfHeight));
    animationMode = 0;
    scoreValue = kScore;
    return true;
}

void CZako03::Place(const StageEvent& event) {
    frameCounter = 0;
    position.x = sorine::cast::EventFloat(event, 0);
    position.z = 0.0f;
    position.y = sorine::cast::EventFloat(event, 1);
    variant_ = sorine::cast::EventInt(event, 2);
    timerToStart_ = sorine::cast::EventTimer(event, 3);
}

void CZako03::Start() {
    state = kWaiting;
    // Entrance decrements before it tests, so 0 lets the minion appear on its next update, while
    // the 600 set by OnDefeated takes 600 updates.
    entryDelay = 0;
}

void CZako03::Update() {
    if (!IsActive()) {
        return;
    }
    // Comes before any test of the state, so shots already fired are still collected while the
    // minion waits to return.
    pool_->Collect();
    whiteAlpha = kFlashWhite[static_cast<std::size_t>(std::clamp(hitFlash, 0, 3))];
    if (hitFlash > 0) {
        --hitFlash;
    }
    Entrance();
}

void CZako03::Entrance() {
    // Mode 0 wraps at 16, two cells of eight frames. In mode 1 this test leaves the counter alone,
    // and the appearing step below advances it instead.
    if (animationMode == 0 && ++animationCounter >= 16) {
        animationCounter = 0;
    }
    if (state == kWaiting) {
        if (--entryDelay <= 0) {
            frameCounter = 0;
            animationCounter = 0;
            animationMode = 1;
            state = kAppearing;
            // The minion is registered as an enemy only from here on, and HitTest removes it at
            // defeat. Each return therefore adds it once more.
            CObjectRegistry::Add(KIND_ENEMY, this);
        }
        return;
    }
    // 32 updates show the four appearing cells for eight frames each.
    if (state == kAppearing && ++animationCounter == kAppearFrames) {
        animationCounter = 0;
        animationMode = 0;
        frameCounter = 0;
        state = kFiring;
        // A negative index starts no timer. Otherwise RunTimers below sees the zeroed countdown in
        // this same update.
        if (timerToStart_ >= 0) {
            timers[static_cast<std::size_t>(timerToStart_)].countdown = 0;
        }
    }
    if (state >= kAppearing) {
        TouchPlayer();
        RunTimers();
    }
}

// Each variant owns four cells: appearing plays all four, and the idle loop repeats the last two.
// For variant 1, appearing uses cells 4 to 7 and idling cells 6 and 7; cell 6 is cut from x 300 to
// 350.
RECT CZako03::FrameRect() const {
    // A variant outside the sheet's three blocks reads the nearest one.
    const int block = 4 * std::clamp(variant_, 0, 2);
    const int counter = std::max(animationCounter, 0);
    const int cell = animationMode == 1 ? std::min(counter / 8, 3) + block
                                        : std::min(counter / 8, 1) + block + 2;
    return RECT{kCellWidth * cell, 0, kCellWidth * cell + kCellWidth, kCellHeight};
}

void CZako03::Draw() {
    if (!CanBeHit()) {
        return;
    }
    const RECT cell = FrameRect();
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, 0xFFFFFFFFu);
    if (hitFlash > 0) {
        // The flash strength goes into the top byte over white, so 128 gives 0x80FFFFFF.
        const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
        whiteSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
    }
}

// Tries circles, then the polygon, then the box, and stops at the first touch, so a shape that
// overlaps in several ways takes its power off only once per call. A waiting minion cannot be hit.
bool CZako03::HitTest(HitShape* shape) {
    if (!IsActive() || !CanBeHit() || !(life > 0.0f) || state == kWaiting) {
        return false;
    }
    bool touched = (shape->flags & SHAPE_CIRCLES) && HitsCircles(*shape, touchRadius);
    if (!touched && (shape->flags & SHAPE_POLYGON)) {
        touched = HitsPolygon(*shape, touchRadius);
    }
    if (!touched && (shape->flags & SHAPE_BOX)) {
        // For a minion at (100, 200) the box runs from 80 to 120 across and from 165 to 235 down.
        const RECT own = {SaturatingInt(position.x - kRadius),
                          SaturatingInt(position.y - static_cast<float>(kHalfHeight)),
                          SaturatingInt(position.x + kRadius),
                          SaturatingInt(position.y + static_cast<float>(kHalfHeight))};
        touched = RectsOverlap(own, shape->box) != 0;
    }
    if (!touched) {
        return false;
    }
    // A flash under way is not restarted, so steady fire makes it blink instead of holding it at
    // full white.
    if (hitFlash == 0) {
        hitFlash = 3;
    }
    life -= shape->power;
    if (life <= 0.0f) {
        // This state is brief: OnDefeated below replaces it with kWaiting.
        state = OBJ_DEAD;
        AddKillScore(static_cast<std::uint32_t>(scoreValue));
        CChainPopup::Show(position);
        CObjectRegistry::Remove(KIND_ENEMY, this);
        OnDefeated(shape->autoCollect != 0);
    }
    return true;
}

void CZako03::OnDefeated(bool) {
    bursts_[0].Start(position, 0);
    CEffectList::Add(&bursts_[0]);
    state = kWaiting;
    entryDelay = kReturnDelay;
    life = kLife;
    // Every timer stops, so none fires while the minion is away or appearing; Entrance then
    // restarts just the one named by the event.
    for (ActionTimer& timer : timers) {
        timer.countdown = TIMER_STOPPED;
    }
}

void CZako03::Kill() {
    OnDefeated(false);
    // Must follow OnDefeated, which sets kWaiting; the other way round the minion would come back.
    state = OBJ_DEAD;
    CObjectRegistry::Remove(KIND_ENEMY, this);
}

// Spreads n shots over a quarter turn, one per call, with timer->second counting them. For n = 8
// the step is 128: variant 1 goes 0, 128 up to 896, the others 2048, 1920 down to 1152, with 60 /
// 8 = 7 frames between shots. If the pool has no bullet, that shot is lost but the count moves on.
bool CZako03::Attack0(ActionTimer* timer) {
    const int n = ByLevel(kSweepShots, Level());
    const bool fromRight = variant_ == 1;
    const int base = fromRight ? 0 : 2048;
    const int sign = fromRight ? 1 : -1;
    const int angle = sorine::cast::MaskAngle(base + sign * timer->second * (1024 / n));
    if (CBullet* bullet = pool_->Take()) {
        bullet->SetGraphic(kSweepGraphic);
        bullet->Fire(position, angle, 0);
        bullet->SetSpeed(kSweepSpeed);
    }
    if (++timer->second >= n) {
        timer->second = 0;
        timer->countdown = RestFrames();
    } else {
        timer->countdown = 60 / n;
    }
    return true;
}

bool CZako03::Attack1(ActionTimer* timer) {
    const int n = ByLevel(kBurstShots, Level());
    // The target is read again for each shot, so a burst follows it as it moves. At n = 4 the
    // shots are 30 frames apart, at n = 10 only 12.
    const Vector3 target = AimPoint();
    const int angle =
        sorine::cast::MaskAngle(AngleOf(target.x - position.x, target.y - position.y));
    if (CBullet* bullet = pool_->Take()) {
        bullet->SetGraphic(kAimedGraphic);
        bullet->Fire(position, angle, 0);
        bullet->SetSpeed(kAimedSpeed);
        bullet->SetSpeedRamp(kAimedRamp, kAimedRampFrames);
    }
    if (++timer->second >= n) {
        timer->second = 0;
        timer->countdown = RestFrames();
    } else {
        timer->countdown = 120 / n;
    }
    return true;
}

bool CZako03::Attack2(ActionTimer* timer) {
    if (CBullet* laser = pool_->Take()) {
        laser->FireLaser(position, 1024, 32, 8, 120, 30);
        laser->laserColour = kLaserColour;
    }
    // Set even when no bullet was free, so a missed laser also waits the full pause.
    timer->countdown = kLaserPause;
    return true;
}
