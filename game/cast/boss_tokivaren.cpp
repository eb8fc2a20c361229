/*
 * Runs a boss fight as a state machine over three life bars, with six minions owned by the boss.
 * Update steps the template's parts, refreshes the gauges, updates the minions and ends in Think,
 * where the summoning steps 42, 44 and 46 lead into the attack phases at 12, 22 and 32. A phase
 * arms its timer by zeroing the countdown, and the attack pattern stops it again. HitTest feeds
 * Damage, which holds life at a bar's edge and sends state to the next summoning; UpdateGauges
 * then records the break in barFlags. Load comes first, since it creates the minions and sets
 * life.
 */
#include "game/cast/boss_tokivaren.h"

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/particle_pool.h"
#include "game/play/score.h"

#include <algorithm>
#include <new>

const sorine::cast::BossProfile CBossTokivaren::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "tokivaren.bmp";
    profile.whiteSheet = "tokivaren_a.bmp";
    profile.magicSheet = "morkel_magic.bmp";
    profile.poolSize = 4096;
    profile.burstCount = 5;
    profile.circleCount = 16;
    profile.cutInIndex = -1;
    profile.startY = -120.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE_HIGH;
    profile.firstFightingState = 42;
    return profile;
}();

namespace {

constexpr float kFullLife = 3.0f * CBossTokivaren::kBarLife;
// One over kBarLife, so a full bar's own share reads 1. The lower gauges are not capped: at full
// life, 900, bars 0, 1 and 2 read 3, 2 and 1.
constexpr float kGaugeScale = 1.0f / 300.0f;
constexpr int kSummonFrames = 30;
constexpr int kCellWidth = 540;
constexpr int kCellHeight = 370;
constexpr std::array<int, 4> kPageCells = {0, 1, 2, 1};
constexpr int kBurstParticles = 32;
constexpr std::array<int, 3> kBurstKinds = {1, 2, 0};

struct MinionPlace {
    float x;
    float y;
    int variant;
    int timer;
};

constexpr std::array<MinionPlace, CBossTokivaren::kMinionCount> kMinionPlaces = {{
    {54.0f, 300.0f, 1, 0},
    {524.0f, 300.0f, 2, 0},
    {79.0f, 195.0f, 1, 1},
    {499.0f, 195.0f, 2, 1},
    {204.0f, 425.0f, 0, 2},
    {374.0f, 425.0f, 0, 2},
}};

// The summoning step of each pair and the phase it leads into.
struct Summoning {
    int state;
    int pair;
    int phase;
};
constexpr std::array<Summoning, 3> kSummonings = {{{42, 0, 12}, {44, 1, 22}, {46, 2, 32}}};

// Packs a place into the numeric slots 0 to 3, in the order x, y, variant, timer; the other slots
// stay 0.
StageEvent PlaceEvent(const MinionPlace& place) {
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    event.value.fill(0.0f);
    event.value[0] = place.x;
    event.value[1] = place.y;
    event.value[2] = static_cast<float>(place.variant);
    event.value[3] = static_cast<float>(place.timer);
    return event;
}

} // namespace

CBossTokivaren::CBossTokivaren() : CBossTemplate(kProfile) {
    hitReach = kBodyRadius; // beyond the 320 x 200 box too
}

CBossTokivaren::~CBossTokivaren() = default;

bool CBossTokivaren::Load() {
    if (!CBossTemplate::Load()) {
        return false;
    }
    for (std::unique_ptr<CZako03>& minion : minions_) {
        // minions_ owns each minion at once, so after a failure part way those already made stay
        // there until replaced or destroyed with the boss. The nothrow form turns a failed
        // allocation into a plain false.
        minion.reset(new (std::nothrow) CZako03());
        if (!minion || !minion->Load()) {
            return false;
        }
    }
    life = kFullLife;
    frameCounter = 0;
    facing = 0;
    whiteAlpha = 0;
    scoreValue = static_cast<int>(sorine::cast::BOSS_DEFEAT_SCORE_HIGH);
    return true;
}

// The pointer is borrowed; it is null for an index outside 0 to 5 and also before Load has filled
// the slot.
CZako03* CBossTokivaren::Minion(int index) {
    if (index < 0 || index >= kMinionCount) {
        return nullptr;
    }
    return minions_[static_cast<std::size_t>(index)].get();
}

void CBossTokivaren::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    UpdateCircles();
    UpdateWhiteFlash();
    // Comes before Think, so a bar found empty here has its summoning started in the same frame.
    UpdateGauges();
    UpdateFlickerAndAnimation(16, false);
    for (const std::unique_ptr<CZako03>& minion : minions_) {
        if (minion) {
            minion->Update();
        }
    }
    Think();
}

void CBossTokivaren::Draw() {
    if (!CanBeHit()) {
        return;
    }
    CBossTemplate::Draw();
    for (const std::unique_ptr<CZako03>& minion : minions_) {
        if (minion) {
            minion->Draw();
        }
    }
}

RECT CBossTokivaren::FrameRect() const {
    // Four counts per page over a cycle of 16: counter 13 gives entry 3, which is cell 1, so the
    // rectangle starts at x 540.
    const int page = kPageCells[static_cast<std::size_t>((std::max(animationCounter, 0) / 4) & 3)];
    return RECT{kCellWidth * page, 0, kCellWidth * page + kCellWidth, kCellHeight};
}

bool CBossTokivaren::HitTest(HitShape* shape) {
    if (!IsActive() || !CanBeHit() || !(life > 0.0f) || invincibleFrames > 0) {
        return false;
    }
    bool touched = false;
    if (shape->flags & SHAPE_POLYGON) {
        touched = HitsPolygon(*shape, kBodyRadius);
    }
    if (!touched && (shape->flags & SHAPE_CIRCLES)) {
        touched = HitsCircles(*shape, kBodyRadius);
    }
    if (!touched && (shape->flags & SHAPE_BOX)) {
        // The box is centred on the boss: at position (288, 120) it runs from (128, 20) to (448,
        // 220).
        const int left = SaturatingInt(position.x - 160.0f);
        const int top = SaturatingInt(position.y - 100.0f);
        const RECT own = {left, top, left + 320, top + 200};
        touched = RectsOverlap(own, shape->box) != 0;
    }
    if (touched) {
        // One call deals damage once, however many of the shapes overlap. While invulnerable is
        // set Damage returns early, yet the touch is still reported.
        Damage(shape->power);
    }
    return touched;
}

void CBossTokivaren::TouchPlayer() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = kBodyRadius;
    shape.autoCollect = 0;
    shape.sparkKind = SPARK_NONE;
    CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

void CBossTokivaren::Damage(float power) {
    if (invulnerable) {
        return;
    }
    life -= power;
    // Bar clamps come before the defeat: one hit empties at most one bar, so a hit big enough
    // to run the life out while a bar stands only breaks that bar. Testing the defeat first
    // would score the kill and end the minions, then clamp and summon them again.
    if (life <= 2.0f * kBarLife && !barFlags[2]) {
        // Life lands exactly on the edge, so UpdateGauges computes a gauge of 0 and takes the bar
        // as broken. With 650 life a hit of 100 leaves 600, not 550.
        life = 2.0f * kBarLife;
        invincibleFrames = sorine::cast::kBossInvincibleFrames;
        state = 44;
        StopAllTimers();
        StopCircles();
        BurstParticles(0);
    } else if (life <= kBarLife && !barFlags[1]) {
        life = kBarLife;
        invincibleFrames = sorine::cast::kBossInvincibleFrames;
        state = 46;
        StopAllTimers();
        StopCircles();
        BurstParticles(1);
    } else if (life <= 0.0f) {
        EndTheFight();
    }
    if (hitFlash == 0) {
        hitFlash = 3;
    }
}

void CBossTokivaren::EndTheFight() {
    life = 0.0f;
    state = ENEMY_DEFEAT;
    frameCounter = 0;
    AddKillScore(static_cast<std::uint32_t>(scoreValue));
    StopAllTimers();
    StopCircles();
    for (const std::unique_ptr<CZako03>& minion : minions_) {
        // A minion never placed has nothing to burst.
        if (minion && minion->IsActive()) {
            minion->Kill();
        }
    }
    BurstParticles(2);
}

void CBossTokivaren::UpdateGauges() {
    BossGauge[0] = BossGauge[1] = BossGauge[2] = 0.0f;
    if (life > 2.0f * kBarLife) {
        BossGauge[2] = (life - 2.0f * kBarLife) * kGaugeScale;
    }
    if (life > kBarLife) {
        BossGauge[1] = (life - kBarLife) * kGaugeScale;
    }
    if (life > 0.0f) {
        BossGauge[0] = life * kGaugeScale;
    }
    for (int bar = 2; bar >= 0; --bar) {
        const std::size_t index = static_cast<std::size_t>(bar);
        // An empty gauge is handled once, then its flag skips it. Damage leaves the flag clear, so
        // the bullets vanish here on the next update and the state gets the same value again. Bar
        // 0 sets no state, which leaves the defeat state in place.
        if (BossGauge[index] != 0.0f || barFlags[index]) {
            continue;
        }
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, true, true);
        barFlags[index] = 1;
        if (bar == 2) {
            state = 44;
        } else if (bar == 1) {
            state = 46;
        }
    }
}

void CBossTokivaren::StopCircles() {
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Stop();
    }
}

// Pair p owns minions 2p and 2p + 1, in step with kMinionPlaces: pair 1 places entries 2 and 3,
// the two at height 195.
void CBossTokivaren::SummonPair(int pair) {
    for (int i = 0; i < 2; ++i) {
        const std::size_t index = static_cast<std::size_t>(2 * pair + i);
        if (CZako03* minion = minions_[index].get()) {
            minion->Place(PlaceEvent(kMinionPlaces[index]));
            minion->Start();
        }
    }
}

void CBossTokivaren::BurstParticles(int index) {
    const int kind = kBurstKinds[static_cast<std::size_t>(std::clamp(index, 0, 2))];
    for (int i = 0; i < kBurstParticles; ++i) {
        CMagicParticle* particle = CParticlePool::Alloc();
        // A particle that is not available is skipped; the burst goes on with the next.
        if (particle == nullptr) {
            continue;
        }
        // One draw per statement: the order is part of a replay.
        const int a = static_cast<int>(Random(4096));
        const float r = static_cast<float>(Random(180));
        Vector3 at = position;
        at.x = position.x + r * AngleCos(a);
        at.y = position.y + r * AngleSin(a);
        const float scale = static_cast<float>(Random(1000)) * 0.001f + 0.5f;
        const int delay = static_cast<int>(Random(16));
        const int spin = static_cast<int>(Random(4096));
        particle->Init(at, kind, spin, scale, delay);
    }
}

// The first call of a step only places the pair and sets invulnerable. The next 30 calls count,
// and the 30th clears it and enters the phase. The early return keeps the new state from being
// counted in the same call.
void CBossTokivaren::RunSummoning() {
    for (const Summoning& step : kSummonings) {
        if (state == step.state) {
            frameCounter = 0;
            SummonPair(step.pair);
            invulnerable = 1;
            state = step.state + 1;
            return;
        }
        if (state == step.state + 1) {
            if (++frameCounter >= kSummonFrames) {
                invulnerable = 0;
                state = step.phase;
            }
            return;
        }
    }
}

// In the attack states the timers run before the switch, so one armed by the switch first runs on
// the next frame. The summoning states return before the switch and leave the phase logic alone.
void CBossTokivaren::Think() {
    if (state >= 12 && state <= 41) {
        TouchPlayer();
        RunTimers();
    } else if (state >= 42 && state <= 51) {
        TouchPlayer();
        RunSummoning();
        return;
    }
    switch (state) {
    case 12:
    case 14:
        // Selects the half ring that Attack0 fires: 0 from state 12, 1 from state 14.
        timers[0].second = state == 12 ? 0 : 1;
        timers[0].countdown = 0;
        frameCounter = 0;
        ++state;
        break;
    case 13:
    case 15:
        // The counter must pass the limit, so the waits take 151 and 301 frames; with the two
        // arming frames a full round is 454.
        if (++frameCounter > (state == 13 ? 150 : 300)) {
            frameCounter = 0;
            state = state == 13 ? 14 : 12;
        }
        break;
    case 22:
        // Attack1 counts its calls in second, so a new salvo has to start from 0.
        timers[1].second = 0;
        timers[1].countdown = 0;
        frameCounter = 0;
        state = 23;
        break;
    case 23:
        if (++frameCounter > 360) {
            frameCounter = 0;
            state = 22;
        }
        break;
    case 32:
        timers[2].countdown = 0;
        frameCounter = 0;
        state = 33;
        break;
    case 33:
        if (++frameCounter > 60) {
            // Toggled here and not reset in state 32, so successive rings of Attack2 alternate
            // between plain and half-step headings.
            timers[2].second ^= 1;
            frameCounter = 0;
            state = 32;
        }
        break;
    default:
        if (state < 12 || state > 51) {
            if (!RunScaleInEntrance(false)) {
                RunSpecialStates();
            }
        }
        break;
    }
}

namespace sorine::cast {

bool CBossTokivarenKind::Load() {
    return CBossKind<CBossTokivaren>::Load() && minionKind_.Load();
}

void CBossTokivarenKind::Release() {
    CBossKind<CBossTokivaren>::Release();
    minionKind_.Release();
}

void CBossTokivarenKind::DrawAll() {
    // Only flushes: the minions added their quads while the boss drew in the frame before.
    minionKind_.CEnemyKind::DrawAll();
    for (const auto& boss : live) {
        boss->Draw();
    }
    FlushBossSheets(magicTexture, mainTexture, whiteTexture);
}

} // namespace sorine::cast
