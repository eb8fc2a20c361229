/*
 * Runs a boss that walks a patrol, pauses between legs and, in its last phase, dives during the
 * pause. Each frame Update does the template's upkeep and then hands over to Think, a state
 * machine that moves the boss, runs the attack timers and picks the animation mode, which
 * FrameRect turns into a sheet cell. A broken bar arms the next phase's timers and jumps to a
 * transition state, which walks the boss back to the centre before the new patrol starts. Legs and
 * pauses share frameCounter, so each has to leave it at 0 for the next.
 */
#include "game/cast/boss_odra.h"

#include <algorithm>
#include <array>

const sorine::cast::BossProfile CBossOdra::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "odra.bmp";
    profile.whiteSheet = "odra_a.bmp";
    profile.magicSheet = "odra_magic.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 16;
    profile.voices = {"odra_01.ogg", "odra_02.ogg", "odra_03.ogg", "odra_04.ogg"};
    profile.cutInIndex = 2;
    profile.startY = 90.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE;
    // Has to match the patrol state in Think, case 12.
    profile.firstFightingState = 12;
    profile.stepAfterLoad = 0;
    return profile;
}();

namespace {

constexpr float kPatrolSpeed = 1.5f;
// The signs add up to zero: 140 frames at 1.5 make a leg of 210, so x goes from the start to +210,
// back, to -210 and back. A change to one leg would make the patrol drift.
constexpr std::array<float, 4> kLegDirection = {1.0f, -1.0f, -1.0f, 1.0f};
constexpr std::array<int, 4> kLegFacing = {1, 2, 2, 1};
constexpr int kPatrolFrames = 140;
constexpr int kPauseFrames = 90;
// Must stay below kPauseFrames, as the pause ends there and the dive would not be reached.
constexpr int kDiveAtPause = 45;
// Timers rest for the first 24 frames of each leg.
constexpr int kTimersFrom = 24;
constexpr float kReturnSpeed = 2.0f;

// Row 160 of the dive: the counter picks a cell x (60 wide).
constexpr std::array<int, 60> MakeDiveCells() {
    struct Run {
        int until;
        int x;
    };
    // Each until is exclusive: {8, 60} covers counters 0 to 7 and {16, 120} covers 8 to 15. The
    // values must rise and end at 60, the size of the array.
    constexpr Run runs[] = {{8, 60},   {16, 120}, {24, 180}, {32, 0}, {36, 60},
                            {40, 120}, {42, 180}, {44, 60},  {48, 0}, {50, 60},
                            {54, 180}, {56, 0},   {60, 60}};
    std::array<int, 60> cells{};
    int frame = 0;
    for (const Run& run : runs) {
        for (; frame < run.until; ++frame) {
            cells[static_cast<std::size_t>(frame)] = run.x;
        }
    }
    return cells;
}
constexpr std::array<int, 60> kDiveCells = MakeDiveCells();

constexpr std::array<int, 4> kStandCells = {0, 50, 100, 50};

RECT Cell(int x, int y, int width) {
    return RECT{x, y, x + width, y + 80};
}

} // namespace

// Staggers the first phase's timers; those of the later phases wait for OnBarBreak.
CBossOdra::CBossOdra() : CBossTemplate(kProfile) {
    timers[0].countdown = 0;
    timers[1].countdown = 60;
    timers[2].countdown = 240;
}

void CBossOdra::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    UpdateWhiteFlash();
    UpdateGauges();
    cutIn.Update();
    UpdateFlickerAndAnimation(16, true);
    UpdateCircles();
    Think();
}

// The counter is held in range for each mode: modes 2, 3 and 5 stop on their last cell, while
// standing loops. Facing 2 at counter 9 gives cell 9 / 4 = 2, so x = 100 + 300 = 400.
RECT CBossOdra::FrameRect() const {
    const int counter = std::max(animationCounter, 0);
    switch (animationMode) {
    case 2:
        return Cell(50 * std::min(counter / 4, 5), 80, 50);
    case 3:
        return Cell(kDiveCells[static_cast<std::size_t>(std::min(counter, 59))], 160, 60);
    case 4:
        return FrameRectMode4Wide(counter);
    case 5: {
        const int frame = counter / 4;
        if (frame >= 4) {
            // The last cell is 80 wide, not 60, and starts where the four narrow ones end, at 4 *
            // 60 = 240.
            return RECT{240, 240, 320, 320};
        }
        return Cell(60 * frame, 240, 60);
    }
    default: {
        const int row = std::clamp(facing, 0, 2);
        return Cell(kStandCells[static_cast<std::size_t>((counter / 4) % 4)] + 150 * row, 0, 50);
    }
    }
}

// Arms the next phase's timers at once, though Think runs none until the patrol resumes.
// OnBarCrossed stops all timers, so these countdowns only stand if set after it.
void CBossOdra::OnBarBreak(int bar) {
    if (bar == 2) {
        timers[4].countdown = 30;
        timers[5].countdown = 90;
        timers[6].countdown = 0;
        state = 32;
    } else if (bar == 1) {
        timers[7].countdown = 30;
        timers[8].countdown = 0;
        timers[9].countdown = 60;
        state = 34;
    }
}

void CBossOdra::RunTimersForPatrol() {
    // RunTimers must come first in the test, or the timers would stand still during mode 2. A shot
    // fired while that mode is showing does not restart its animation.
    if (RunTimers() && animationMode != 2) {
        animationMode = 2;
        animationCounter = 0;
    }
}

// Walks one leg and then goes to the given pause state. The end is tested for equality, so
// frameCounter has to enter the leg below 140.
void CBossOdra::Patrol(int nextState) {
    TouchPlayer();
    const std::size_t leg = static_cast<std::size_t>(stepValue & 3);
    position.x += kPatrolSpeed * kLegDirection[leg];
    facing = kLegFacing[leg];
    if (frameCounter >= kTimersFrom) {
        RunTimersForPatrol();
    }
    if (++frameCounter == kPatrolFrames) {
        facing = 0;
        frameCounter = 0;
        state = nextState;
    }
}

// The min and max stop the boss exactly on the centre, which is what makes the float comparison at
// the end work: from 3 away it moves 2, then 1. Without them it could step back and forth across
// the centre.
bool CBossOdra::ReturnToCentre() {
    animationMode = 1;
    if (position.x < FIELD_CENTRE_X) {
        position.x = std::min(position.x + kReturnSpeed, FIELD_CENTRE_X);
        facing = 1;
    } else if (position.x > FIELD_CENTRE_X) {
        position.x = std::max(position.x - kReturnSpeed, FIELD_CENTRE_X);
        facing = 2;
    }
    return position.x == FIELD_CENTRE_X;
}

void CBossOdra::Think() {
    switch (state) {
    case 12:
        Patrol(13);
        break;
    case 13:
        TouchPlayer();
        ++frameCounter;
        RunTimersForPatrol();
        if (frameCounter == kPauseFrames) {
            stepValue = (stepValue + 1) % 4;
            frameCounter = 0;
            state = 12;
        }
        break;
    case 22:
        Patrol(23);
        break;
    case 23:
        TouchPlayer();
        ++frameCounter;
        if (frameCounter == kPauseFrames) {
            stepValue = (stepValue + 1) % 4;
            frameCounter = 0;
            state = 22;
        } else if (frameCounter == kDiveAtPause) {
            // frameCounter stays at 45 through states 24 to 28, so the pause resumes at 46
            // afterwards and holds just one dive.
            state = 24;
        }
        RunTimersForPatrol();
        break;
    case 24:
        // Lets the firing animation finish before the dive takes over the mode.
        if (animationMode != 2) {
            animationMode = 3;
            animationCounter = 0;
            facing = 0;
            state = 25;
        }
        break;
    case 25:
        if (++animationCounter == 56) {
            animationMode = 4;
            animationCounter = 0;
            // Attack10 counts in first, and a value left from an earlier dive would shift its
            // first volley.
            timers[10].first = 0;
            timers[10].second = 0;
            state = 26;
        }
        break;
    case 26:
        // 80 frames at 4.0 go down 320, and state 28 climbs 160 frames at 2.0, the same 320.
        // Change one and the boss no longer returns to its patrol height.
        position.y += 4.0f;
        ++animationCounter;
        Attack10(&timers[10]);
        if (animationCounter == 80) {
            animationMode = 5;
            animationCounter = 0;
            state = 27;
        }
        break;
    case 27:
        if (++animationCounter == 32) {
            Attack11(&timers[11]);
            state = 28;
            animationMode = 0;
            animationCounter = 0;
            riseCounter = 0;
        }
        break;
    case 28:
        position.y -= 2.0f;
        // Needs a counter of its own, as frameCounter is holding the place in the pause.
        if (++riseCounter == 160) {
            riseCounter = 0;
            state = 23;
        }
        break;
    case 32:
    case 34:
        stepValue = 0;
        // Lasts until the centre is reached or, after the second break, until the cut-in is over.
        invulnerable = 1;
        state += 1;
        break;
    case 33:
        if (ReturnToCentre()) {
            // The bar may break in the middle of a leg; starting over from leg 0 at the centre
            // keeps the patrol symmetric.
            frameCounter = 0;
            stepValue = 0;
            invulnerable = 0;
            state = 12;
            PlayVoice(1);
        }
        break;
    case 35:
        if (ReturnToCentre()) {
            cutIn.Start();
            PlayVoice(2);
            state = 36;
        }
        break;
    case 36:
        if (!cutIn.IsActive()) {
            state = 22;
            frameCounter = 0;
            stepValue = 0;
            invulnerable = 0;
        }
        break;
    default:
        // States not handled above go to the entrance first, and to the special states only if it
        // declines.
        if (!RunScaleInEntrance(true)) {
            RunSpecialStates();
        }
        break;
    }
}
