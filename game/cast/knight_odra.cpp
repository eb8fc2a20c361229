/*
 * Alternates a burst of homing shots with a diving charge. States 12 to 15, run by Think, cast the
 * burst and rest; 22 to 29, run by Charge, dash to the top, wind up, fall through the field, come
 * back in from above and return to 12. The dash object is shared by dash, fall and re-entry, so
 * each phase must set up the speed, heading and target it relies on. The drawing methods read the
 * same mode, counter and glow values that these states write.
 */
#include "game/cast/knight_odra.h"

#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"

#include <algorithm>
#include <array>

const sorine::cast::BossProfile CKnightOdra::kProfile =
    sorine::cast::KnightProfile("odra.bmp", "odra_a.bmp", "odra_magic.bmp",
                                {"odra_01.ogg", "odra_02.ogg", "odra_03.ogg", "odra_04.ogg"});

namespace {

constexpr float kOdraLife = 100.0f;
constexpr int kOdraBar = 2;
constexpr DWORD kTrailTint = 0xFF8080u;
constexpr int kFallState = 26;
constexpr float kFallRadius = 70.0f;
constexpr float kFallSpeedLimit = 20.0f;
constexpr float kFallBottom = 750.0f;
constexpr int kWindUpFrames = 48;
constexpr int kGlowFrames = 12;
// This is 255 / 48: the glow is at full strength on the last wind-up frame. A change to the
// wind-up length needs a new value here and a matching cell table.
constexpr float kGlowRise = 5.3125f;
constexpr float kBurstRadius = 32.0f;

// The wind-up row (y 160, cells 60 wide): the cell's left edge by animation counter.
constexpr std::array<int, 49> MakeWindUpCells() {
    struct Run {
        int until;
        int x;
    };
    // Each entry ends just before its "until" value, and the runs get shorter so the motion
    // quickens. Counter 33 falls in the run ending at 36 and gives x 60. The values must rise, and
    // the last must equal the array size, or some cells would stay 0.
    constexpr Run runs[] = {{8, 60},   {16, 120}, {24, 180}, {32, 0}, {36, 60},
                            {40, 120}, {42, 180}, {44, 60},  {48, 0}, {49, 60}};
    std::array<int, 49> cells{};
    int frame = 0;
    for (const Run& run : runs) {
        for (; frame < run.until; ++frame) {
            cells[static_cast<std::size_t>(frame)] = run.x;
        }
    }
    return cells;
}
constexpr std::array<int, 49> kWindUpCells = MakeWindUpCells();

} // namespace

CKnightOdra::CKnightOdra() : CBattleKnight(kProfile, kOdraLife, kOdraBar) {}

CKnightOdra::~CKnightOdra() {
    CResourceCache::ReleaseTexture(glowSheet);
}

bool CKnightOdra::LoadExtras() {
    glowSheet = CResourceCache::GetTexture(CModulePath().Join("odrabom.bmp"), 0, false, false);
    // Failing here leaves the trail and glow values as they were; they are reset once the sheet
    // has been loaded.
    if (glowSheet == nullptr) {
        return false;
    }
    glowSheet->blendMode = BLEND_ADD;
    dash.ClearTrail();
    glowAlpha = 0;
    glowFrame = 0;
    return true;
}

RECT CKnightOdra::FrameRect() const {
    // The counter is raised to at least 0 for all modes; the wind-up row also caps it at 48, the
    // last entry of its table.
    const int counter = std::max(animationCounter, 0);
    switch (animationMode) {
    case 1:
        return DashCell(counter, facing);
    case 2:
        return FrameRectMode2(counter);
    case 3: {
        const int x = kWindUpCells[static_cast<std::size_t>(std::min(counter, 48))];
        return RECT{x, 160, x + 60, 240};
    }
    case 4:
        return FrameRectMode4Wide(counter);
    default:
        return IdleCell(counter);
    }
}

bool CKnightOdra::ShotCanReach() const {
    return !IsOutOfField(25, 40);
}

float CKnightOdra::TouchRadiusNow() const {
    // The body is wide only during the fall, so the danger ends as soon as the state moves on to
    // 27.
    return state == kFallState ? kFallRadius : sorine::cast::kBossBodyRadius;
}

bool CKnightOdra::DashStep() {
    return dash.Step(position, FrameRect());
}

bool CKnightOdra::EnterStep() {
    // Acceleration comes before the move because the re-entry starts with speed 0.
    dash.Accelerate(position);
    position.x += dash.speed * AngleCos(dash.heading);
    position.y += dash.speed * AngleSin(dash.heading);
    // Testing y alone is enough, since the re-entry is straight down on the target's x. Setting y
    // to the target removes any overshoot from the last step.
    if (position.y >= dash.target.y) {
        position.y = dash.target.y;
        return false;
    }
    dash.SetHead(position, FrameRect());
    return true;
}

void CKnightOdra::TrailStep() {
    dash.AgeTrail();
}

void CKnightOdra::DrawTrail() {
    dash.DrawTrail(mainSheet, kTrailTint);
}

void CKnightOdra::DrawOverlay() {
    if (glowSheet == nullptr) {
        return;
    }
    // Each glow cell lasts four frames, so 0 to 11 give cells 0 to 2. Frame 7 gives cell 1, from x
    // 350 to 700.
    const int g = glowFrame / 4;
    const RECT cell{350 * g, 0, 350 * g + 350, 300};
    // The alpha goes into the top byte over white. The mask keeps the value to eight bits, so 255
    // gives 0xFFFFFFFF.
    const DWORD colour = (static_cast<DWORD>(glowAlpha & 0xFF) << 24) | 0xFFFFFFu;
    glowSheet->DrawRotatedScaled(SaturatingInt(position.x), SaturatingInt(position.y), &cell, 1.0f,
                                 1.0f, 1024, colour);
    glowSheet->Flush();
}

bool CKnightOdra::RunOwnStates() {
    if (state < 12 || state > 31) {
        return false;
    }
    TouchPlayer();
    // The state number picks the handler: below 22 is the burst cycle, the rest is the charge. No
    // timers are run here, since the burst is called straight from Think.
    if (state < 22) {
        Think();
    } else {
        Charge();
    }
    return true;
}

void CKnightOdra::Think() {
    switch (state) {
    case 12:
        animationMode = 2;
        animationCounter = 0;
        frameCounter = 0;
        state = 13;
        break;
    case 13:
        CountAnimationTo(24);
        ++frameCounter;
        // Comparing for equality fires the burst once, halfway through; at 60 the pose starts over
        // for the follow-through.
        if (frameCounter == 30) {
            AimedBurst();
        } else if (frameCounter == 60) {
            animationMode = 2;
            animationCounter = 0;
            frameCounter = 0;
            state = 14;
        }
        break;
    case 14:
        CountAnimationTo(24);
        if (After(60)) {
            animationMode = 0;
            animationCounter = 0;
            state = 15;
        }
        break;
    case 15:
        if (After(60)) {
            state = 22;
        }
        break;
    default:
        break;
    }
}

void CKnightOdra::Charge() {
    switch (state) {
    case 22: {
        const Vector3 player = AimPoint();
        Vector3 to = player;
        // Keeping the player's x and replacing y puts the end of the dash above where the player
        // stood at this moment, ready for the fall.
        to.y = 60.0f;
        dash.Aim(position, to);
        dash.heading = sorine::cast::MaskAngle(dash.heading);
        animationMode = 1;
        // A target to the left gives 1; one to the right, or exactly above, gives 2.
        facing = to.x < dash.start.x ? 1 : 2;
        state = 23;
        break;
    }
    case 23:
        if (!DashStep()) {
            animationMode = 0;
            frameCounter = 0;
            state = 24;
        }
        break;
    case 24:
        if (After(16)) {
            animationMode = 3;
            animationCounter = 0;
            glowFrame = 0;
            state = 25;
        }
        break;
    case 25:
        if (++glowFrame == kGlowFrames) {
            glowFrame = 0;
        }
        ++animationCounter;
        glowAlpha = static_cast<int>(static_cast<float>(animationCounter) * kGlowRise);
        if (animationCounter == kWindUpFrames) {
            PlayVoice(3);
            animationMode = 4;
            animationCounter = 0;
            // The dash leaves its own speed behind, so it is cleared for the fall, which would
            // otherwise start with a jump.
            dash.speed = 0.0f;
            state = kFallState;
        }
        break;
    case kFallState:
        // Moving before adding speed makes the first fall frame stand still. At 0.25 a frame the
        // limit of 20 is reached after 80 frames.
        position.y += dash.speed;
        if (dash.speed < kFallSpeedLimit) {
            dash.speed += 0.25f;
        }
        if (++animationCounter == 6) {
            animationCounter = 0;
        }
        if (position.y >= kFallBottom) {
            frameCounter = 0;
            // Clearing the alpha ends the glow, which stayed at full strength during the fall.
            glowAlpha = 0;
            state = 27;
        }
        break;
    case 27:
        if (After(60)) {
            dash.target.x = 60.0f + static_cast<float>(Random(459));
            dash.target.y = 100.0f + static_cast<float>(Random(100));
            // Starting on the target's x is what makes the fixed heading of 1024, straight down,
            // lead to it.
            position.x = dash.target.x;
            position.y = -100.0f;
            dash.start = position;
            dash.heading = 1024;
            animationMode = 1;
            animationCounter = 0;
            dash.speed = 0.0f;
            // Position and target must both be set before this. A target at y 150, entered from
            // -100, gives 125.
            dash.halfDistance = 0.5f * sorine::cast::DistanceBetween(position, dash.target);
            state = 28;
        }
        break;
    case 28:
        if (!EnterStep()) {
            animationMode = 0;
            frameCounter = 0;
            state = 29;
        }
        break;
    case 29:
        if (After(16)) {
            state = 12;
        }
        break;
    default:
        break;
    }
}

void CKnightOdra::AimedBurst() {
    const int level = Level();
    const int pairs = level + 3;
    // There is one gap fewer than there are directions, so the burst spans half a turn centred on
    // the aim. Level 1 gives four directions with a step of 682: -1024, -342, 340 and 1022 from
    // the aim.
    const int step = 2048 / (level + 2);
    int a = sorine::cast::MaskAngle(sorine::cast::AimFrom(position) - 1024);
    for (int k = 0; k < pairs; ++k) {
        // Both bullets of a pair are needed, so a direction with fewer than two free is skipped
        // whole. The angle still advances, which keeps the other pairs in place.
        if (pool->FreeCount() >= 2) {
            const Vector3 p = sorine::cast::PointAt(position, kBurstRadius, a);
            CBullet* marker = pool->Take();
            marker->SetGraphic(43);
            marker->Fire(p, a, 0);
            marker->SetSpeed(0.0f);
            marker->SetLifetime(40);
            CBullet* homing = pool->Take();
            homing->SetGraphic(43);
            // The homing bullet starts from the same point and angle as the motionless marker, and
            // is attached to it once both are set up.
            homing->FireHoming(p, a, 0.25f, 3.0f, 32, 120, 99);
            marker->AddChild(homing);
        }
        a = sorine::cast::MaskAngle(a + step);
    }
}
