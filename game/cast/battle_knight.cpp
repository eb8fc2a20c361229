/*
 * Runs the stages that the knights have in common around the states of a derived class. Update
 * does the shared upkeep, offers the state to RunOwnStates, and passes a refused one to the
 * entrance below state 12 or to the defeat steps from there on. One frameCounter times the stages;
 * After clears it when a wait ends, and a jump out of a wait has to clear it itself. Damage makes
 * such a jump when a shot empties the life.
 */
#include "game/cast/battle_knight.h"

#include "game/engine/geometry.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <algorithm>

namespace sorine::cast {

BossProfile KnightProfile(const char* main, const char* white, const char* magic,
                          const std::array<const char*, 4>& voices) {
    BossProfile profile;
    profile.mainSheet = main;
    profile.whiteSheet = white;
    profile.magicSheet = magic;
    profile.poolSize = 2048;
    profile.burstCount = 0;
    profile.circleCount = 16;
    profile.voices = voices;
    profile.cutInIndex = -1;
    profile.defeatScore = KNIGHT_DEFEAT_SCORE;
    // Has to equal kFirstOwnState, the state in which the entrance ends.
    profile.firstFightingState = 12;
    return profile;
}

} // namespace sorine::cast

namespace {

constexpr int kFirstOwnState = 12;
constexpr int kEntranceCircleFade = 60;
constexpr int kShowFrames = 60;
constexpr int kStretchFrames = 10;
constexpr int kSettleFrames = 60;
constexpr int kDefeatFrames = 90;
constexpr float kDefeatRise = 0.25f;
// 255 / 90, so the fade lasts as long as kDefeatFrames.
constexpr float kDefeatFade = 2.8333333f;
constexpr float kSparkRadius = 32.0f;
constexpr int kBoxSize = 24;
constexpr float kGaugeScale = 0.01f;

// The mask wraps and does not clamp: 256 would give 0, fully transparent.
DWORD WithAlpha(int alpha) {
    return (static_cast<DWORD>(alpha & 0xFF) << 24) | 0xFFFFFFu;
}

} // namespace

CBattleKnight::CBattleKnight(const sorine::cast::BossProfile& profile, float startLife,
                             int gaugeBar)
    : CBossTemplate(profile), startLife_(startLife), gaugeBar_(gaugeBar) {}

CBattleKnight::~CBattleKnight() {
    // No kind manager holds the sheets: each knight gives its own back.
    CResourceCache::ReleaseTexture(mainSheet);
    CResourceCache::ReleaseTexture(whiteSheet);
    CResourceCache::ReleaseTexture(magicSheet);
}

bool CBattleKnight::Load() {
    if (!CBossTemplate::Load()) {
        return false;
    }
    life = startLife_;
    frameCounter = 0;
    facing = 0;
    whiteAlpha = 0;
    // Runs last, so a derived class finds the shared fields already set and can replace them.
    return LoadExtras();
}

void CBattleKnight::Place(float x, float z, float y) {
    position = Vector3{x, z, y};
    // State 2 is the entrance's set-up step, which resets the counters and scales.
    state = 2;
}

bool CBattleKnight::After(int frames) {
    // After(60) is false 59 times and true on the 60th call, so code that reads frameCounter just
    // before it sees 0 to 59. Call it once per frame.
    if (++frameCounter < frames) {
        return false;
    }
    frameCounter = 0;
    return true;
}

void CBattleKnight::CountAnimationTo(int limit) {
    // Holds at the limit where modes 0 and 1 wrap in Update; it suits the other modes, which
    // Update leaves alone.
    if (animationCounter < limit) {
        ++animationCounter;
    }
}

RECT CBattleKnight::IdleCell(int counter) {
    return FrameRectMode0(counter);
}

RECT CBattleKnight::DashCell(int counter, int facing) {
    return FrameRectMode1(counter, facing == 2 ? 0 : facing);
}

void CBattleKnight::Update() {
    if (!IsActive()) {
        return;
    }
    CollectBullets();
    UpdateCircles();
    UpdateWhiteFlash();
    // Opaque again in each update, so a state that wants the body faint or unseen sets alpha every
    // frame.
    alpha = 255;
    if (animationMode == 0 || animationMode == 1) {
        if (++animationCounter >= 16) {
            animationCounter = 0;
        }
    }
    StepTrail();
    if (gaugeBar_ >= 0) {
        // A life of 50 shows as 0.5. The value is written before the states run, and a negative
        // gaugeBar_ means no bar.
        BossGauge[gaugeBar_] = life > 0.0f ? life * kGaugeScale : 0.0f;
    }
    // The derived class is asked first and must refuse the entrance and defeat states for the
    // shared steps to run.
    if (RunOwnStates()) {
        return;
    }
    if (state < kFirstOwnState) {
        RunEntrance();
    } else {
        RunSpecialStates();
    }
}

void CBattleKnight::RunEntrance() {
    CMagicCircle* circle = Circle(0);
    switch (state) {
    case 2:
        frameCounter = 0;
        alpha = 0;
        circle->Start(0, kEntranceCircleFade, kEntranceCircleFade);
        circle->position = position;
        animationMode = animationCounter = 0;
        whiteAlpha = 0;
        xScale = yScale = 0.0f;
        state = 3;
        break;
    case 3:
        alpha = 0;
        // As long as the circle's fade-in, so the body appears once the circle is full.
        if (After(kShowFrames)) {
            circle->spin = 128;
            state = 4;
        }
        break;
    case 4: {
        alpha = 0;
        whiteAlpha = 255;
        const float c = static_cast<float>(frameCounter);
        // Over counts 0 to 9 the white figure goes from tall and narrow, 1.5 by 0.5, to 1.05 by
        // 0.95; the tenth frame then sets both scales to exactly 1.
        yScale = 1.5f - 0.05f * c;
        xScale = 0.5f + 0.05f * c;
        if (After(kStretchFrames)) {
            xScale = yScale = 1.0f;
            circle->Stop();
            state = 5;
        }
        break;
    }
    case 5: {
        alpha = 255;
        const float c = static_cast<float>(frameCounter);
        // The white figure fades off the now opaque body: 255 at count 0, 4 at count 59. The count
        // is read before After, which clears it on the last frame.
        whiteAlpha = static_cast<int>(255.0f - 4.25f * c);
        circle->spin = static_cast<int>(128.0f + 2.1333334f * c);
        if (After(kSettleFrames)) {
            xScale = yScale = 1.0f;
            state = 6;
        }
        break;
    }
    case 6:
        state = kFirstOwnState;
        break;
    default:
        break;
    }
}

void CBattleKnight::RunSpecialStates() {
    switch (state) {
    case ENEMY_DEFEAT:
        frameCounter = 0;
        state = ENEMY_DEFEAT_FLASH;
        break;
    case ENEMY_DEFEAT_FLASH:
        // 90 frames at 0.25 lift the knight 22.5 pixels.
        position.y -= kDefeatRise;
        alpha = static_cast<int>(255.0f - static_cast<float>(frameCounter) * kDefeatFade);
        if (After(kDefeatFrames)) {
            state = OBJ_DEAD;
        }
        break;
    default:
        break;
    }
}

void CBattleKnight::Draw() {
    if (!IsActive()) {
        return;
    }
    const RECT cell = FrameRect();
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Draw();
    }
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    if (state >= 3 && mainSheet != nullptr) {
        mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, WithAlpha(alpha));
    }
    DrawTrail();
    if (whiteSheet != nullptr) {
        whiteSheet->DrawScaledCentered(x, y, &cell, xScale, yScale, WithAlpha(whiteAlpha));
    }
    // Each knight flushes its own sheets because it has no kind manager to do so for a group;
    // trails are queued before this.
    sorine::cast::FlushBossSheets(magicSheet, mainSheet, whiteSheet);
    DrawOverlay();
}

bool CBattleKnight::HitTest(HitShape* shape) {
    // The life test also stops a second shot in the frame of the kill, so the defeat score is
    // added once.
    if (!IsActive() || !CanBeHit() || !(life > 0.0f) || invincibleFrames > 0 || !ShotCanReach()) {
        return false;
    }
    const float r = sorine::cast::kBossBodyRadius;
    bool touched = false;
    if (shape->flags & SHAPE_POLYGON) {
        touched = HitsPolygon(*shape, r);
    }
    if (!touched && (shape->flags & SHAPE_CIRCLES)) {
        touched = HitsCircles(*shape, r);
    }
    if (!touched && (shape->flags & SHAPE_BOX)) {
        const int left = SaturatingInt(position.x - r);
        const int top = SaturatingInt(position.y - r);
        // The far edges come from kBoxSize and not from r, so a new body radius needs a new box
        // size too.
        const RECT own = {left, top, left + kBoxSize, top + kBoxSize};
        touched = RectsOverlap(own, shape->box) != 0;
    }
    if (!touched) {
        return false;
    }
    // Damage ignores the power while the knight is invulnerable, but the shot still counts as a
    // hit and throws sparks.
    Damage(shape->power);
    const int sparks = 1 + static_cast<int>(Random(3));
    EmitSparks(shape->sparkKind, sparks, kSparkRadius);
    return true;
}

void CBattleKnight::TouchPlayer() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = TouchRadiusNow();
    shape.power = 1.0f;
    shape.autoCollect = 0;
    shape.sparkKind = SPARK_NONE;
    CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

void CBattleKnight::Damage(float power) {
    if (invulnerable) {
        return;
    }
    life -= power;
    if (life <= 0.0f) {
        // Only the state changes here; RunSpecialStates takes up the defeat in an update. Timers
        // and circles stop at once so that no attack outlives the knight.
        state = ENEMY_DEFEAT;
        frameCounter = 0;
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, true, true);
        AddKillScore(KNIGHT_DEFEAT_SCORE);
        StopAllTimers();
        for (int i = 0; i < CircleCount(); ++i) {
            Circle(i)->Stop();
        }
    }
    // A flash still running is not restarted, so steady fire does not hold it at 3.
    if (hitFlash == 0) {
        hitFlash = 3;
    }
}
