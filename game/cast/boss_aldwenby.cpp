/*
 * Drives a boss through an entrance and four phases, each a range of state numbers that Think
 * hands to its own method. Update does the shared upkeep first and thinks last. The phases arm
 * timers and wait for them to stop, while frameCounter times the plain waits. OnBarBreak moves the
 * boss into the second and third phases, and the third leads on to the last by itself. The kind
 * object loads the sheets and flushes what the bosses queued.
 */
#include "game/cast/boss_aldwenby.h"

#include "game/engine/geometry.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/object_registry.h"

#include <algorithm>

// Both the constructor and CBossAldwenbyKind::Load read this profile, so they name the same
// sheets. It is filled in at program start, so no static object in another source file should
// build a boss.
const sorine::cast::BossProfile CBossAldwenby::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "aldwenby.bmp";
    profile.whiteSheet = "aldwenby_a.bmp";
    profile.magicSheet = "aldwenbey_magic.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 0;
    profile.circleCount = kCircles;
    profile.voices = {"ald_01.ogg", "ald_02.ogg", "ald_03.ogg", "ald_04.ogg"};
    profile.cutInIndex = 6;
    profile.startY = -120.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE_HIGH;
    profile.firstFightingState = 12;
    profile.stepAfterLoad = 0;
    return profile;
}();

namespace {

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 80;
constexpr std::array<int, 4> kIdleCells = {0, 60, 120, 60};
constexpr int kLastCastingCell = 4;
// Cells change every 4 counts, so the last casting cell, 4, is reached at count 16 and held up to
// 24.
constexpr int kCastingFrames = 24;
constexpr float kBodyBox = 24.0f;
constexpr int kVanishFrames = 30;

bool InRange(int state, int first, int last) {
    return state >= first && state <= last;
}

} // namespace

CBossAldwenby::CBossAldwenby() : CBossTemplate(kProfile) {}

bool CBossAldwenby::Load() {
    if (!CBossTemplate::Load() || !pillar.Load()) {
        return false;
    }
    hidden = false;
    return true;
}

void CBossAldwenby::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    cutIn.Update();
    UpdateCircles();
    UpdateWhiteFlash();
    UpdateGauges();
    // Comes before Think, so a pillar started in state 42 takes its first step in the next frame,
    // and state 43 sees it end in the same frame.
    pillar.UpdateBeam();
    // The casting cells are counted by Think and held at the last one.
    UpdateFlickerAndAnimation(16, false);
    Think();
}

RECT CBossAldwenby::FrameRect() const {
    const int counter = std::max(animationCounter, 0);
    if (animationMode == 2) {
        // Casting uses the second row: count 10 gives cell 2, x = 120.
        const int x = kCellWidth * std::min(counter / 4, kLastCastingCell);
        return RECT{x, kCellHeight, x + kCellWidth, 2 * kCellHeight};
    }
    // Idle swings back and forth over three cells in 16 counts: 0, 60, 120, 60. Count 13 falls in
    // the last quarter and gives 60.
    const int x = kIdleCells[static_cast<std::size_t>((counter / 4) % 4)];
    return RECT{x, 0, x + kCellWidth, kCellHeight};
}

void CBossAldwenby::Draw() {
    if (!CanBeHit()) {
        return;
    }
    const RECT cell = FrameRect();
    for (int i = 0; i < kCircles; ++i) {
        circles[static_cast<std::size_t>(i)].Draw();
    }
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    // hidden takes away only the body; the circles, the white sheet and the pillar are still
    // drawn.
    if (state >= 3 && !hidden && mainSheet != nullptr) {
        const DWORD colour = (static_cast<DWORD>(alpha & 0xFF) << 24) | 0xFFFFFFu;
        mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
    }
    if (whiteSheet != nullptr) {
        const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
        whiteSheet->DrawScaledCentered(x, y, &cell, xScale, yScale, colour);
    }
    // Queued here and flushed by CBossAldwenbyKind::DrawAll.
    pillar.DrawSprite();
}

bool CBossAldwenby::HitTest(HitShape* shape) {
    if (!IsActive() || !CanBeHit() || !(life > 0.0f) || invincibleFrames > 0 || hidden) {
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
        const int size = static_cast<int>(kBodyBox);
        // The box starts at the centre minus the radius but is kBodyBox wide, so the two values
        // have to be changed together.
        touched = RectsOverlap(RECT{left, top, left + size, top + size}, shape->box) != 0;
    }
    if (!touched) {
        return false;
    }
    const int sparks = static_cast<int>(Random(2));
    EmitSparks(shape->sparkKind, sparks, r);
    Damage(shape->power);
    return true;
}

void CBossAldwenby::TouchPlayer() {
    // While hidden the boss can be neither shot nor touched.
    if (!hidden) {
        CEnemyBase::TouchPlayer();
    }
}

void CBossAldwenby::OnBarCrossed() {
    BurstParticles(4, 0.5f, 1.0f, 32.0f);
    // Ends the attack in progress, so that its timers and circles do not run on into the next
    // phase.
    StopAllTimers();
    StopAllCircles();
}

void CBossAldwenby::OnDefeatBegun() {
    BurstParticles(12, 1.0f, 4.0f, 128.0f);
    StopAllTimers();
    StopAllCircles();
}

void CBossAldwenby::OnBarBreak(int bar) {
    // Bars count downwards: 2 opens the second phase and 1 the third. A break can come in the
    // middle of a wait, so states 22 and 32 clear frameCounter themselves. Another bar number
    // changes nothing.
    if (bar == 2) {
        PlayVoice(1);
        state = 22;
    } else if (bar == 1) {
        PlayVoice(2);
        state = 32;
    }
}

bool CBossAldwenby::After(int frames) {
    // The count is shared by all waits, and a state that keeps calling this leaves it at 0 for the
    // next one.
    if (++frameCounter >= frames) {
        frameCounter = 0;
        return true;
    }
    return false;
}

void CBossAldwenby::CountCasting() {
    if (animationCounter < kCastingFrames) {
        ++animationCounter;
    }
}

void CBossAldwenby::StartTimer(int index, bool clearInts) {
    ActionTimer& timer = timers[static_cast<std::size_t>(index)];
    // A countdown of 0 arms the timer, while TIMER_STOPPED marks it as finished. With clearInts
    // false, first and second keep the values of the previous run.
    timer.countdown = 0;
    if (clearInts) {
        timer.first = 0;
        timer.second = 0;
    }
}

void CBossAldwenby::StartFlash(int fadeIn, const Vector3& at) {
    CMagicCircle& flash = circles[kFlashCircle];
    flash.Start(-1, fadeIn, 16);
    // The point is copied and the flash does not follow the boss, so a boss that moves is placed
    // before this call.
    flash.position = at;
}

void CBossAldwenby::StopAllCircles() {
    for (int i = 0; i < kCircles; ++i) {
        circles[static_cast<std::size_t>(i)].Stop();
    }
}

void CBossAldwenby::Think() {
    if (InRange(state, 2, 7)) {
        RunScaleInEntrance(true);
    } else if (InRange(state, 12, 21)) {
        TouchPlayer();
        // Timers run before the phase, which therefore notices a stopped timer in the same frame;
        // a timer armed by the phase waits for the next frame.
        RunTimers();
        ThinkFirstPhase();
    } else if (InRange(state, 22, 31)) {
        TouchPlayer();
        RunTimers();
        ThinkSecondPhase();
    } else if (InRange(state, 32, 41)) {
        // No TouchPlayer or RunTimers here: during the move to the centre the boss neither attacks
        // nor hurts by contact.
        ThinkThirdPhase();
    } else if (InRange(state, 42, 51)) {
        TouchPlayer();
        RunTimers();
        ThinkLastPhase();
    } else {
        RunSpecialStates();
    }
}

void CBossAldwenby::ThinkFirstPhase() {
    switch (state) {
    // Runs once. Later rounds come in at state 13, which scatters the circles where this state
    // sets them up.
    case 12:
        SetUpFirstPhase();
        frameCounter = 0;
        StartTimer(0, true);
        state = 14;
        break;
    case 13:
        ScatterCircles();
        frameCounter = 0;
        StartTimer(0, true);
        state = 14;
        break;
    case 14:
        MoveCircles(128.0f);
        // The circles move for 90 frames before timer 1 is armed. A repeated round takes 1 + 90 +
        // 256 = 347 frames.
        if (After(90)) {
            timers[1].countdown = 0;
            timers[1].second = 0;
            state = 15;
        }
        break;
    case 15:
        if (After(256)) {
            state = 13;
        }
        break;
    default:
        break;
    }
}

void CBossAldwenby::ThinkSecondPhase() {
    CMagicCircle& flash = circles[kFlashCircle];
    switch (state) {
    // The new phase opens with 60 frames in which the boss cannot be harmed. States 24 to 30 then
    // repeat until the next bar break.
    case 22:
        invulnerable = 1;
        frameCounter = 0;
        state = 23;
        break;
    case 23:
        if (After(60)) {
            invulnerable = 0;
            state = 24;
        }
        break;
    case 24:
        animationMode = 2;
        animationCounter = 0;
        StartTimer(2, false);
        state = 25;
        break;
    case 25:
        CountCasting();
        // There is no time limit: the phase moves on only when timer 2 is set to TIMER_STOPPED, so
        // whatever runs that timer has to stop it in the end. Timers 5 and 7 are waited for in the
        // same way.
        if (timers[2].countdown == TIMER_STOPPED) {
            animationMode = 2;
            animationCounter = 0;
            frameCounter = 0;
            StartTimer(5, true);
            state = 26;
        }
        break;
    case 26:
        CountCasting();
        if (timers[5].countdown == TIMER_STOPPED) {
            animationMode = 2;
            animationCounter = 0;
            frameCounter = 0;
            StartFlash(16, position);
            state = 27;
        }
        break;
    case 27:
        // The flash shows for 60 frames with the boss still open to damage; protection begins with
        // the vanishing.
        if (After(60)) {
            invulnerable = 1;
            flash.spin = 32;
            state = 28;
        }
        break;
    case 28:
        VanishStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            hidden = true;
            state = 29;
        }
        break;
    case 29:
        if (After(30)) {
            // The jump is made while the boss is hidden, and the flash starts after it so that it
            // marks the new place.
            position.x = 20.0f + static_cast<float>(Random(475));
            position.y = 40.0f + static_cast<float>(Random(150));
            StartFlash(16, position);
            hidden = false;
            // Protection ends as the boss begins to emerge. In states 35 and 50 it lasts until the
            // emerging is over.
            invulnerable = 0;
            state = 30;
        }
        break;
    case 30:
        EmergeStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            hidden = false;
            state = 24;
        }
        break;
    default:
        break;
    }
}

void CBossAldwenby::ThinkThirdPhase() {
    CMagicCircle& flash = circles[kFlashCircle];
    switch (state) {
    case 32:
        frameCounter = 0;
        invulnerable = 1;
        flash.spin = 32;
        StartFlash(8, position);
        state = 33;
        break;
    case 33:
        VanishStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            // The new position is set as the body disappears, so the flash in state 34 opens at
            // the centre.
            position.x = FIELD_CENTRE_X;
            position.y = 100.0f;
            hidden = true;
            state = 34;
        }
        break;
    case 34:
        if (After(20)) {
            flash.spin = 32;
            StartFlash(8, position);
            hidden = false;
            state = 35;
        }
        break;
    case 35:
        EmergeStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            cutIn.Start();
            state = 36;
        }
        break;
    case 36:
        // Update advances the cut-in, and the boss stays invulnerable until it is over. State 42
        // follows with no bar break needed.
        if (!cutIn.IsActive()) {
            invulnerable = 0;
            state = 42;
        }
        break;
    default:
        break;
    }
}

void CBossAldwenby::ThinkLastPhase() {
    const Vector3 player = CEnemyBase::AimPoint();
    CMagicCircle& flash = circles[kFlashCircle];
    switch (state) {
    case 42:
        invulnerable = 1;
        // The position is copied, so the beam stays where it was started.
        pillar.position = position;
        pillar.Start();
        animationMode = 2;
        state = 43;
        break;
    case 43:
        CountCasting();
        // The pillar lasts 28 + 60 + 32 = 120 frames, and the boss is invulnerable throughout.
        if (!pillar.IsActive()) {
            animationMode = 0;
            animationCounter = 0;
            invulnerable = 0;
            state = 44;
        }
        break;
    case 44:
        if (After(30)) {
            // The ring of circles stands for 16 frames before timers 6 and 7 are armed.
            PlaceCircleRing();
            state = 45;
        }
        break;
    case 45:
        if (After(16)) {
            animationMode = 2;
            StartTimer(6, true);
            StartTimer(7, true);
            state = 46;
        }
        break;
    case 46:
        CountCasting();
        // Timer 7 alone decides when the attack is over; the circles are then stopped together.
        if (timers[7].countdown == TIMER_STOPPED) {
            animationMode = 0;
            animationCounter = 0;
            StopAllCircles();
            state = 47;
        }
        break;
    case 47:
        if (After(30)) {
            invulnerable = 1;
            flash.spin = 32;
            StartFlash(8, position);
            state = 48;
        }
        break;
    case 48:
        VanishStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            hidden = true;
            state = 49;
        }
        break;
    case 49:
        if (After(60)) {
            // Above the player: the next pillar falls on its column.
            position.x = player.x;
            position.y = 100.0f;
            flash.spin = 32;
            StartFlash(8, position);
            hidden = false;
            state = 50;
        }
        break;
    case 50:
        EmergeStep();
        if (After(kVanishFrames)) {
            flash.Stop();
            invulnerable = 0;
            // States 42 to 50 repeat for as long as the boss has life.
            state = 42;
        }
        break;
    default:
        break;
    }
}

namespace sorine::cast {

CBossAldwenbyKind::~CBossAldwenbyKind() {
    // Within a destructor this call runs this class's Release, even if a derived class has its
    // own.
    Release();
}

bool CBossAldwenbyKind::Load() {
    // This pillar is never started. It is loaded to hold the shared beam texture, so that DrawAll
    // can flush what the bosses' pillars queued.
    return LoadBossSheets(CBossAldwenby::kProfile, &mainTexture, &whiteTexture, &magicTexture) &&
           pillar.Load();
}

void CBossAldwenbyKind::Release() {
    CBossKind<CBossAldwenby>::Release();
    // With the pointer cleared, a later pillar.Draw does nothing.
    pillar.texture = nullptr;
    pillar.state = OBJ_DEAD;
}

void CBossAldwenbyKind::DrawAll() {
    for (const auto& boss : live) {
        boss->Draw();
    }
    FlushBossSheets(magicTexture, mainTexture, whiteTexture);
    // Flushed last, so the added light falls over the bosses and their circles.
    pillar.Draw();
}

} // namespace sorine::cast
