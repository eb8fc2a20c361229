/*
 * Runs the life cycle that bosses share: loading, entrance, hits, bar breaks and drawing. Start
 * sets the delay, then one of the two entrance functions advances state by state until it hands
 * over to the profile's first fighting state. HitTest passes a touch to Damage, which either
 * clamps life at a bar and sends the boss into retreat or begins the defeat. UpdateGauges later
 * sees the emptied bar, calls the class's break action and sets the bar's flag, which lets Damage
 * go on to the next bar. The update steps share invincibleFrames, hitFlash and the two alphas.
 */
#include "game/cast/boss_template.h"

#include "game/engine/geometry.h"
#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <algorithm>

namespace sorine::cast {

namespace {

constexpr DWORD kNoKey = 0;
constexpr int kBurstFrames = 24;
constexpr int kBurstSize[2] = {64, 64};

CSprite* Sheet(const char* name, bool alphaFromRed) {
    return CResourceCache::GetTexture(CModulePath().Join(name), kNoKey, false, alphaFromRed);
}

} // namespace

// Stops at the first sheet that fails, leaving the pointers already written as they are. A profile
// without a magic sheet succeeds and leaves *magic untouched, so the caller has to start it at
// null.
bool LoadBossSheets(const BossProfile& profile, CSprite** main, CSprite** white, CSprite** magic) {
    *main = Sheet(profile.mainSheet, false);
    if (*main == nullptr) {
        return false;
    }
    *white = Sheet(profile.whiteSheet, true);
    if (*white == nullptr) {
        return false;
    }
    if (profile.magicSheet == nullptr) {
        return true;
    }
    *magic = Sheet(profile.magicSheet, false);
    if (*magic == nullptr) {
        return false;
    }
    (*magic)->blendMode = BLEND_ADD;
    return true;
}

void FlushBossSheets(CSprite* magic, CSprite* main, CSprite* white) {
    // The magic sheet goes first so that the circles lie beneath the boss, and the white one last
    // so that the flash covers the body. A class without circles has a null magic sheet, which is
    // skipped.
    for (CSprite* sheet : {magic, main, white}) {
        if (sheet != nullptr) {
            sheet->Flush();
        }
    }
}

int EntranceDelayOf(const StageEvent& event) {
    return SaturatingInt(event.value[1]);
}

} // namespace sorine::cast

using sorine::cast::BossProfile;

namespace {

// Indexed by hitFlash, which counts down from 3, so a hit shows 128, 192, 128 and then nothing.
constexpr std::array<int, 4> kHitFlashWhite = {0, 128, 192, 128};
// Each entry lasts two frames, so the flicker repeats every 12 frames of invincibility.
constexpr std::array<int, 6> kFlickerAlpha = {64, 128, 192, 255, 192, 128};
constexpr float kGaugeScale = 0.01f;

bool InDefeat(int state) {
    return state >= ENEMY_DEFEAT && state <= ENEMY_DEFEAT_END;
}

} // namespace

CBossTemplate::CBossTemplate(const BossProfile& profile) : profile_(profile) {
    state = OBJ_CREATED;
    touchRadius = sorine::cast::kBossBodyRadius;
    hitReach = sorine::cast::kBossBodyRadius; // the body's circle and box
    // With a count of zero the array stays null; loops over bursts and circles must therefore run
    // on the profile's counts.
    if (profile_.burstCount > 0) {
        bursts.reset(new CAnimatedSprite[static_cast<std::size_t>(profile_.burstCount)]);
    }
    if (profile_.circleCount > 0) {
        circles.reset(new CMagicCircle[static_cast<std::size_t>(profile_.circleCount)]);
    }
}

CBossTemplate::~CBossTemplate() {
    if (pool) {
        pool->Release();
    }
}

bool CBossTemplate::Load() {
    // The base load is skipped altogether for a class without defeat sounds.
    if (profile_.loadsDefeatSounds && !CEnemyBase::Load()) {
        return false;
    }
    state = OBJ_CREATED;
    if (!sorine::cast::LoadBossSheets(profile_, &mainSheet, &whiteSheet, &magicSheet)) {
        return false;
    }
    pool.reset(new (std::nothrow) CBulletPool());
    if (!pool || !pool->Create(profile_.poolSize, KIND_ENEMY_BULLET)) {
        return false;
    }
    // Bullets are aimed at the player's kind once here, for the whole pool, so patterns need not
    // set it on each shot.
    for (int i = 0; i < pool->Size(); ++i) {
        pool->At(i)->SetTargetKind(KIND_PLAYER);
    }
    for (int i = 0; i < profile_.burstCount; ++i) {
        if (!bursts[static_cast<std::size_t>(i)].Load("burst01.bmp", sorine::cast::kBurstSize,
                                                      sorine::cast::kBurstFrames)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (profile_.voices[i] == nullptr) {
            continue;
        }
        voices[i] = CResourceCache::LoadVoice(CModulePath().Join(profile_.voices[i]));
        if (voices[i] == nullptr) {
            return false;
        }
    }
    // Three full bars, 300 in all.
    life = 3.0f * sorine::cast::kBossBarLife;
    frameCounter = 0;
    facing = 0;
    whiteAlpha = 0;
    stepValue = profile_.stepAfterLoad;
    for (int i = 0; i < profile_.circleCount; ++i) {
        circles[static_cast<std::size_t>(i)].SetTexture(magicSheet, 0);
    }
    // A negative index means no cut-in and counts as success.
    return profile_.cutInIndex < 0 || cutIn.Load(profile_.cutInIndex, 1);
}

void CBossTemplate::Start(int delay) {
    state = OBJ_ACTIVE;
    frameCounter = 0;
    // The values go in as x, z, y: startY is the height, as in the other positions set here.
    position = Vector3{FIELD_CENTRE_X, 0.0f, profile_.startY};
    entryDelay = delay;
}

CMagicCircle* CBossTemplate::Circle(int index) {
    if (index < 0 || index >= profile_.circleCount) {
        return nullptr;
    }
    return &circles[static_cast<std::size_t>(index)];
}

void CBossTemplate::Draw() {
    if (!CanBeHit()) {
        return;
    }
    const RECT cell = FrameRect();
    for (int i = 0; i < profile_.circleCount; ++i) {
        circles[static_cast<std::size_t>(i)].Draw();
    }
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    // The body appears from state 3 on and keeps its full size; xScale and yScale stretch the
    // white silhouette alone.
    if (state >= 3 && mainSheet != nullptr) {
        // Alpha goes in the top byte over plain white, so 128 gives 0x80FFFFFF and leaves the
        // sheet's colours unchanged.
        const DWORD colour = (static_cast<DWORD>(alpha & 0xFF) << 24) | 0xFFFFFFu;
        mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
    }
    if (whiteSheet != nullptr) {
        const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
        whiteSheet->DrawScaledCentered(x, y, &cell, xScale, yScale, colour);
    }
}

bool CBossTemplate::HitTest(HitShape* shape) {
    // Invincible frames refuse the hit here, so the shape is told it missed. The invulnerable flag
    // is tested in Damage instead: the shape then still counts as having touched, but no life is
    // lost.
    if (!IsActive() || !CanBeHit() || !(life > 0.0f) || invincibleFrames > 0) {
        return false;
    }
    const float r = sorine::cast::kBossBodyRadius;
    bool touched = false;
    if (shape->flags & SHAPE_POLYGON) {
        touched = HitsPolygon(*shape, r);
    }
    // Later shapes are tried only while nothing has touched, so one call deals the power at most
    // once however many parts overlap.
    if (!touched && (shape->flags & SHAPE_CIRCLES)) {
        touched = HitsCircles(*shape, r);
    }
    if (!touched && (shape->flags & SHAPE_BOX)) {
        // Against a box the body counts as a square: at x 100 it spans 88 to 112.
        const RECT own = {SaturatingInt(position.x - r), SaturatingInt(position.y - r),
                          SaturatingInt(position.x + r), SaturatingInt(position.y + r)};
        touched = RectsOverlap(own, shape->box) != 0;
    }
    if (touched) {
        Damage(shape->power);
    }
    return touched;
}

void CBossTemplate::Damage(float power) {
    if (invulnerable) {
        return;
    }
    life -= power;
    // One chain, bar clamps first: a hit never empties more than one bar, and a hit that would
    // run the life out while a bar still stands only breaks that bar (no kill is scored).
    const float bar2 = 2.0f * sorine::cast::kBossBarLife;
    const float bar1 = sorine::cast::kBossBarLife;
    // With life 205, a hit of 150 leaves 55, but bar 2 still stands, so life goes back up to 200.
    // The flag is set later by UpdateGauges, not here.
    if (life <= bar2 && !barFlags[2]) {
        CrossBar(bar2);
    } else if (life <= bar1 && !barFlags[1]) {
        CrossBar(bar1);
    } else if (life <= 0.0f) {
        // Set to exactly zero so that the gauge reads empty and UpdateGauges can close bar 0.
        life = 0.0f;
        if (!entranceDone_) {
            FinishEntranceEarly();
        }
        state = ENEMY_DEFEAT;
        frameCounter = 0;
        OnDefeatBegun();
        AddKillScore(profile_.defeatScore);
    }
    // A flash already running is left to finish, so rapid hits do not hold it at its first step.
    if (hitFlash == 0) {
        hitFlash = 3;
    }
}

void CBossTemplate::CrossBar(float clampedLife) {
    invincibleFrames = sorine::cast::kBossInvincibleFrames;
    // Saved before the retreat overwrites state, and before FinishEntranceEarly, which corrects it
    // if it is an entrance state.
    resumeState = state;
    life = clampedLife;
    if (!entranceDone_) {
        FinishEntranceEarly();
    }
    verticalSpeed = -5.0f;
    state = ENEMY_RETREAT;
    OnBarCrossed();
}

void CBossTemplate::UpdateGauges() {
    // Life 250 gives 0.5, 1.5 and 2.5 for bars 2, 1 and 0; the lower ones are not capped at one
    // here. The comparisons are strict, so life clamped to exactly 200 leaves bar 2 at zero and
    // counts as broken.
    BossGauge[0] = BossGauge[1] = BossGauge[2] = 0.0f;
    if (life > 200.0f) {
        BossGauge[2] = (life - 200.0f) * kGaugeScale;
    }
    if (life > 100.0f) {
        BossGauge[1] = (life - 100.0f) * kGaugeScale;
    }
    if (life > 0.0f) {
        BossGauge[0] = life * kGaugeScale;
    }
    for (int bar = 2; bar >= 0; --bar) {
        // The flag makes each break run once, although the gauge stays at zero on later frames.
        if (BossGauge[bar] != 0.0f || barFlags[static_cast<std::size_t>(bar)]) {
            continue;
        }
        // Once the defeat runs, only the bullet clearing of a break is left to do.
        if (bar > 0 && !InDefeat(state)) {
            if (!entranceDone_) {
                FinishEntranceEarly();
            }
            OnBarBreak(bar);
        }
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, true, true);
        barFlags[static_cast<std::size_t>(bar)] = 1;
    }
}

void CBossTemplate::FinishEntranceEarly() {
    entranceDone_ = true;
    BossState = BOSS_ACTIVE;
    ReleasePlayer();
    // The scale-in may have been cut off with the silhouette at zero size or stretched.
    xScale = yScale = 1.0f;
    // Keeps a resume state that belongs to the fight and replaces the rest: a crossing in entrance
    // state 5 with a first fighting state of 12 resumes at 12.
    if (resumeState < profile_.firstFightingState || resumeState >= ENEMY_RETREAT) {
        resumeState = profile_.firstFightingState;
    }
}

void CBossTemplate::CountDownInvincibility() {
    if (invincibleFrames > 0) {
        --invincibleFrames;
    }
}

void CBossTemplate::CollectBullets() {
    if (pool) {
        pool->Collect();
    }
}

void CBossTemplate::UpdateWhiteFlash() {
    // Read before the countdown, so the first call after a hit still sees 3. This overwrites
    // whiteAlpha on each call, so an entrance's value has to be written after it to show.
    whiteAlpha = kHitFlashWhite[static_cast<std::size_t>(std::clamp(hitFlash, 0, 3))];
    if (hitFlash > 0) {
        --hitFlash;
    }
}

void CBossTemplate::UpdateFlickerAndAnimation(int wrap, bool mode2Ends) {
    if (invincibleFrames > 0) {
        // Holding mode and counter at zero makes the animation start afresh when the flicker ends.
        animationMode = 0;
        animationCounter = 0;
        alpha = kFlickerAlpha[static_cast<std::size_t>((invincibleFrames / 2) % 6)];
        return;
    }
    alpha = 255;
    // The counter runs from 0 to wrap - 1. Modes above 2, and mode 2 without mode2Ends, are left
    // for other code to advance.
    if (animationMode == 0 || animationMode == 1) {
        if (++animationCounter >= wrap) {
            animationCounter = 0;
        }
    } else if (animationMode == 2 && mode2Ends) {
        if (++animationCounter >= 24) {
            animationCounter = 0;
            animationMode = 0;
        }
    }
}

void CBossTemplate::UpdateCircles() {
    for (int i = 0; i < profile_.circleCount; ++i) {
        circles[static_cast<std::size_t>(i)].Update();
    }
}

// Runs one step per call. States 3 to 5 last 60, 10 and 60 calls: the boss unseen, a white
// silhouette settling into shape, then the white fading off the body. False tells the caller that
// the state is not part of the entrance.
bool CBossTemplate::RunScaleInEntrance(bool withCircle) {
    CMagicCircle* circle = withCircle ? Circle(0) : nullptr;
    switch (state) {
    case 2:
        // A delay of 0 or 1 passes on the first call; a delay of 3 waits for two.
        if (--entryDelay > 0) {
            return true;
        }
        invulnerable = 1;
        frameCounter = 0;
        // The boss joins the registry when its delay has run out, not when it is spawned.
        CObjectRegistry::Add(KIND_ENEMY, this);
        position = Vector3{FIELD_CENTRE_X, 0.0f, 200.0f};
        alpha = 0;
        if (circle != nullptr) {
            circle->Start(999, 60, 60);
            circle->position = position;
        }
        animationMode = animationCounter = 0;
        // Must be matched by a release, which comes in state 7 or, if a bar crossing or defeat
        // cuts in, from FinishEntranceEarly.
        HoldPlayer();
        whiteAlpha = 0;
        xScale = yScale = 0.0f;
        stepValue = 0;
        state = 3;
        return true;
    case 3:
        alpha = 0;
        if (++frameCounter == 60) {
            frameCounter = 0;
            if (circle != nullptr) {
                circle->spin = 128;
            }
            state = 4;
        }
        return true;
    case 4: {
        alpha = 0;
        whiteAlpha = 255;
        const float t = static_cast<float>(frameCounter);
        // From 0.5 wide and 1.5 tall the shape closes in by 0.05 a call. The tenth call would give
        // 0.95 and 1.05, but the lines below set both to one.
        xScale = 0.5f + 0.05f * t;
        yScale = 1.5f - 0.05f * t;
        if (++frameCounter == 10) {
            frameCounter = 0;
            xScale = yScale = 1.0f;
            if (circle != nullptr) {
                circle->Stop();
            }
            state = 5;
        }
        return true;
    }
    case 5: {
        alpha = 255;
        const float t = static_cast<float>(frameCounter);
        // 4.25 times 60 is 255, so the white is nearly gone, at 4, on the last of the 60 calls.
        // The body is already opaque underneath.
        whiteAlpha = static_cast<int>(255.0f - 4.25f * t);
        if (circle != nullptr) {
            circle->spin = static_cast<int>(128.0f + 2.1333334f * t);
        }
        if (++frameCounter == 60) {
            frameCounter = 0;
            xScale = yScale = 1.0f;
            state = 6;
        }
        return true;
    }
    case 6:
        BossState = BOSS_ACTIVE;
        state = 7;
        return true;
    case 7:
        ReleasePlayer();
        invulnerable = 0;
        // From here on a bar crossing no longer goes through FinishEntranceEarly.
        entranceDone_ = true;
        state = profile_.firstFightingState;
        return true;
    default:
        return false;
    }
}

// Drops the boss from y -120 to targetY and then hands over as the scale-in does. The two flags
// choose whether protection begins on registration or one call later; state 6 lifts it in either
// case.
bool CBossTemplate::RunDescentEntrance(float targetY, bool invulnerableAt2, bool invulnerableAt3) {
    switch (state) {
    case 2:
        if (--entryDelay > 0) {
            return true;
        }
        frameCounter = 0;
        CObjectRegistry::Add(KIND_ENEMY, this);
        if (invulnerableAt2) {
            invulnerable = 1;
        }
        state = 3;
        return true;
    case 3:
        whiteAlpha = 0;
        HoldPlayer();
        descentTarget = Vector3{position.x, position.z, targetY};
        position.y = -120.0f;
        descentSpeed = 0.0f;
        // The whole way down, 320 for a target of 200; DescendEased compares against half of it.
        descentDistance = targetY + 120.0f;
        animationMode = 4;
        animationCounter = 0;
        if (invulnerableAt3) {
            invulnerable = 1;
        }
        state = 4;
        return true;
    case 4:
        state = DescendEased();
        return true;
    case 5:
        BossState = BOSS_ACTIVE;
        state = 6;
        return true;
    case 6:
        ReleasePlayer();
        invulnerable = 0;
        entranceDone_ = true;
        state = profile_.firstFightingState;
        return true;
    default:
        return false;
    }
}

// Returns the next state, 4 while falling and 5 on arrival. It counts the frames of mode 4 itself,
// 0 to 5, since UpdateFlickerAndAnimation does not advance that mode.
int CBossTemplate::DescendEased() {
    if (++animationCounter >= 6) {
        animationCounter = 0;
    }
    // Speeds up over the first half of the way and slows over the second.
    if (descentTarget.y - position.y >= descentDistance * 0.5f) {
        descentSpeed += 0.25f;
    } else {
        descentSpeed -= 0.25f;
    }
    position.y += descentSpeed;
    // The position is not snapped to the target: a descent to 200 ends at 200.25.
    if (descentTarget.y - position.y <= 0.0f) {
        animationMode = 0;
        animationCounter = 0;
        return 5;
    }
    return 4;
}

// Moves one unit along the heading per call. Arrival means within 2 units, compared as squares,
// which a step of one cannot jump across; position and animation mode are then left as they are.
bool CBossTemplate::MoveTowardPoint(const Vector3& point) {
    const float dx = point.x - position.x;
    const float dy = point.y - position.y;
    if (dx * dx + dy * dy <= 4.0f) {
        return true;
    }
    const int heading = AngleOf(dx, dy);
    // Headings from 1024 to 3072 are the left half of the circle, which gives facing 0.
    facing = heading >= 1024 && heading <= 3072 ? 0 : 1;
    animationMode = 1;
    position.x += AngleCos(heading);
    position.y += AngleSin(heading);
    return false;
}

void CBossTemplate::StopAllTimers() {
    for (ActionTimer& timer : timers) {
        // Only the countdown changes; first and second keep their run counts, so a pattern cut off
        // midway goes on from there unless they are reset.
        timer.countdown = TIMER_STOPPED;
    }
}

void CBossTemplate::PlayVoice(int index) {
    // An index out of range, or a voice the profile leaves null, plays nothing.
    if (index >= 0 && index < static_cast<int>(voices.size()) &&
        voices[static_cast<std::size_t>(index)]) {
        voices[static_cast<std::size_t>(index)]->Play(false);
    }
}

void CBossTemplate::HoldPlayer() {
    // There may be no player registered, in which case nothing is held.
    if (CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER)) {
        player->Hold();
    }
}

void CBossTemplate::ReleasePlayer() {
    if (CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER)) {
        player->Release();
    }
}
