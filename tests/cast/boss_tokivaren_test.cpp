/*
 * Runs the boss against a fixture with stand-alone pictures, stepping it frame by frame and
 * checking its states, life bars, minions, bullet patterns, particles and draw order. SpawnBook
 * loads the kind and spawns one boss, FightingBook carries that boss on to state 12, and Frame
 * updates the kind, then the bullets and items, then applies removals. Pattern tests first empty
 * the boss's pool, call an attack directly with their own ActionTimer, and sort the resulting
 * bullets by start delay and lifetime. Shared globals such as Score, Chain, BossState and
 * RandomGenerator carry results or fix the random draws, so tests compare against values taken
 * just before a hit.
 */
#include "game/cast/boss_tokivaren.h"

#include "tests/cast/boss_fixture.h"

#include "game/cast/boss_kinds.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/particle_pool.h"
#include "game/play/score.h"
#include "platform/testing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

struct PictureSize {
    const char* name;
    int width;
    int height;
};

// SetUp hands these names and sizes to the fixture before a book is loaded. Removing one of the
// sheets makes loading fail, which LoadFailsForEveryMissingPicture relies on.
constexpr std::array<PictureSize, 10> kBookPictures = {{
    {"tokivaren.bmp", 162, 37},
    {"tokivaren_a.bmp", 162, 37},
    {"morkel_magic.bmp", 180, 90},
    {"zako03.bmp", 600, 70},
    {"zako03_a.bmp", 600, 70},
    {"magicefecct01.bmp", 96, 48},
    {"magicefecct02.bmp", 96, 48},
    {"magicefecct03.bmp", 96, 48},
    {"magicefecct04.bmp", 96, 48},
    {"magicefecct05.bmp", 96, 48},
}};

// A player that keeps the radius of the last body offered to it.
class MeasuringPlayer : public CGameObject {
public:
    MeasuringPlayer() {
        position = Vector3{289.0f, 0.0f, 500.0f};
        state = OBJ_ACTIVE;
        registryKind = KIND_PLAYER;
    }
    // Returning false reports no contact, so the boss can offer its body frame after frame while
    // this object just records what it was shown. A shape without circles gives radius 0 instead
    // of reading an unset entry.
    bool HitTest(HitShape* shape) override {
        radius = shape->circleCount > 0 ? shape->circleRadii[0] : 0.0f;
        sparkKind = shape->sparkKind;
        ++touches;
        return false;
    }
    float radius = 0.0f;
    int sparkKind = 0;
    int touches = 0;
};

// The circle has radius 4, which adds to the reach of whatever it is tested against: a body of
// radius 165 is hit up to a centre distance of 169.
HitShape ShotAt(const Vector3& at, float power) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = at;
    shape.circleRadii[0] = 4.0f;
    shape.power = power;
    return shape;
}

// The arrays are cleared first so that the fields a test does not set hold zero rather than
// leftovers. The first two values carry the position.
StageEvent MinionAt(float x, float y) {
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    event.value.fill(0.0f);
    event.value[0] = x;
    event.value[1] = y;
    return event;
}

// Returns a snapshot in pool order. Callers may therefore make bullets vanish while they walk the
// list without disturbing the walk.
std::vector<CBullet*> Active(CBulletPool* pool) {
    std::vector<CBullet*> out;
    for (int i = 0; i < pool->Size(); ++i) {
        if (pool->At(i)->IsActive()) {
            out.push_back(pool->At(i));
        }
    }
    return out;
}

// Fired with no start delay: the parents of a volley.
std::vector<CBullet*> Parents(CBulletPool* pool) {
    // This holds just after a volley is fired, when children still carry a start delay of 999.
    // Once a parent ends, its released child has a start delay of 0 as well and would be counted
    // here.
    std::vector<CBullet*> out;
    for (CBullet* bullet : Active(pool)) {
        if (bullet->startDelay == 0) {
            out.push_back(bullet);
        }
    }
    return out;
}

class BossTokivarenTest : public BossTest {
protected:
    // The base set-up runs first because AddPicture works on the fixture it prepares. One test
    // also calls TearDown and SetUp by hand to get a removed file back.
    void SetUp() override {
        BossTest::SetUp();
        for (const PictureSize& picture : kBookPictures) {
            AddPicture(picture.name, picture.width, picture.height);
        }
    }

    // Members of the fixture would otherwise live until the fixture object is destroyed, which is
    // after BossTest::TearDown has run. Resetting them here ends the book and the particle pool
    // while the base environment still stands.
    void TearDown() override {
        book_.reset();
        particles_.reset();
        BossTest::TearDown();
    }

    // The returned pointer belongs to the kind in book_, so a second call, which replaces book_,
    // leaves the earlier pointer unusable. A failed load or spawn gives null, which callers must
    // assert on before use. The delay ends up in the boss's entryDelay.
    CBossTokivaren* SpawnBook(int delay = 0) {
        book_ = std::make_unique<CBossTokivarenKind>();
        if (!book_->Load() || !book_->SpawnDelayed(delay)) {
            return nullptr;
        }
        return book_->Newest();
    }

    // A book past its entrance and first summoning, fighting phase 1.
    CBossTokivaren* FightingBook() {
        // On return the first minion pair is out and phase 1 may already fire, so tests that count
        // bullets call ClearPool before they start.
        CBossTokivaren* boss = SpawnBook(0);
        if (boss == nullptr || !StepUntil(boss, 12, 200)) {
            return nullptr;
        }
        return boss;
    }

    // The order matters: the boss fires first, its bullets then move in the same frame, and
    // removals are applied last, after the updates have finished walking their lists. TimedBook
    // tests have no book_ and drive Update themselves.
    void Frame() {
        if (book_) {
            book_->UpdateAll();
        }
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    // The state is tested before each frame, so a boss already in the wanted state costs no frame.
    // The limit keeps a boss that gets stuck from hanging the run; the final comparison tells
    // success from a timeout.
    bool StepUntil(CBossTokivaren* boss, int state, int limit) {
        for (int i = 0; i < limit && boss->state != state; ++i) {
            Frame();
        }
        return boss->state == state;
    }

    // A fatal assertion leaves just this function, not the test that called it. Callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void MakeParticles() {
        particles_ = std::make_unique<CParticlePool>();
        ASSERT_TRUE(particles_->Create(512));
    }

    // Empties the boss's pool of bullets still in flight, without any bar rule.
    static void ClearPool(CBossTokivaren* boss) {
        // Vanishing comes first, then the pending removals are applied, and only then does the
        // pool collect its bullets. Pattern tests depend on this between cases, since they count
        // every active bullet in the pool.
        for (CBullet* bullet : Active(boss->Pool())) {
            bullet->Vanish(false, false);
        }
        CObjectRegistry::ApplyRemovals();
        boss->Pool()->Collect();
    }

    std::unique_ptr<CBossTokivarenKind> book_;
    std::unique_ptr<CParticlePool> particles_;
};

TEST_F(BossTokivarenTest, LoadFailsForEveryMissingPicture) {
    for (const char* name : {"tokivaren.bmp", "tokivaren_a.bmp", "morkel_magic.bmp", "burst01.bmp",
                             "zako03.bmp", "zako03_a.bmp"}) {
        SCOPED_TRACE(name);
        // One file is missing per round. The boss itself needs all six, while the kind still loads
        // without burst01.bmp, so its expected result is true for that name alone.
        RemoveFile(name);
        CBossTokivaren boss;
        EXPECT_FALSE(boss.Load());
        const bool burst = std::string(name) == "burst01.bmp";
        CBossTokivarenKind kind;
        EXPECT_EQ(kind.Load(), burst) << "the kind loads sheets only";
        // Rebuilding the whole fixture restores the removed picture; without it the next round
        // would fail because of the previous name and prove nothing.
        TearDown();
        SetUp();
    }
}

TEST_F(BossTokivarenTest, LoadedValues) {
    // The delay of 5 keeps the boss waiting in state 2 at y -120, so the values are read before
    // its entrance changes them.
    CBossTokivaren* boss = SpawnBook(5);
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->life, 900.0f);
    EXPECT_EQ(boss->scoreValue, 450000);
    EXPECT_EQ(boss->Pool()->Size(), 4096);
    EXPECT_EQ(boss->CircleCount(), 16);
    EXPECT_EQ(boss->magicSheet->blendMode, BLEND_ADD);
    for (int i = 0; i < CBossTokivaren::kMinionCount; ++i) {
        ASSERT_NE(boss->Minion(i), nullptr);
        EXPECT_EQ(boss->Minion(i)->state, OBJ_CREATED) << "not placed before the fight";
    }
    EXPECT_EQ(boss->state, 2);
    EXPECT_EQ(boss->entryDelay, 5);
    EXPECT_FLOAT_EQ(boss->position.y, -120.0f);
}

TEST_F(BossTokivarenTest, EntranceSummonsTheFirstPairThenFightsPhaseOne) {
    AddPlayer(289.0f, 500.0f);
    CBossTokivaren* boss = SpawnBook(0);
    ASSERT_NE(boss, nullptr);
    // With no delay a single frame is enough to move the boss from its waiting place to 289, 200
    // and to put the player on hold. The hold ends by the time state 42 is reached.
    Frame();
    EXPECT_EQ(boss->state, 3);
    EXPECT_FLOAT_EQ(boss->position.x, 289.0f);
    EXPECT_FLOAT_EQ(boss->position.y, 200.0f);
    EXPECT_EQ(player_->holdFlag, 1);
    ASSERT_TRUE(StepUntil(boss, 42, 200));
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    EXPECT_EQ(player_->holdFlag, 0);
    for (int i = 0; i < boss->CircleCount(); ++i) {
        EXPECT_FALSE(boss->Circle(i)->IsActive()) << "no circle in this entrance";
    }
    // State 42 lasts one frame: the next one places and starts the first pair and enters 43, where
    // the boss is invulnerable.
    Frame();
    EXPECT_EQ(boss->state, 43);
    EXPECT_EQ(boss->invulnerable, 1);
    struct Want {
        float x, y;
        int variant, timer;
    };
    // The pair stands mirrored around the boss's x of 289: 289 - 235 = 54 and 289 + 235 = 524. The
    // two sides differ in variant, and both start without waiting.
    const Want pair0[] = {{54.0f, 300.0f, 1, 0}, {524.0f, 300.0f, 2, 0}};
    for (int i = 0; i < 2; ++i) {
        const CZako03* minion = boss->Minion(i);
        EXPECT_EQ(minion->state, CZako03::kWaiting);
        EXPECT_FLOAT_EQ(minion->position.x, pair0[i].x);
        EXPECT_FLOAT_EQ(minion->position.y, pair0[i].y);
        EXPECT_EQ(minion->Variant(), pair0[i].variant);
        EXPECT_EQ(minion->TimerToStart(), pair0[i].timer);
    }
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(boss->Minion(i)->state, OBJ_CREATED);
    }
    // The wait in state 43 is pinned to the exact frame: 29 more frames change nothing and the
    // 30th opens phase 1. The assertion is fatal so that an early change reports its first frame
    // once.
    for (int frame = 1; frame < 30; ++frame) {
        Frame();
        ASSERT_EQ(boss->state, 43) << frame;
    }
    Frame();
    EXPECT_EQ(boss->state, 12);
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_EQ(boss->Minion(0)->state, CZako03::kAppearing) << "minions run inside the boss";
}

TEST_F(BossTokivarenTest, GaugesInBarsOf300) {
    struct Case {
        float life;
        float bars[3];
    };
    // Gauge i is (life - 300 * i) / 300, held at 0 from below. At 750 that gives 2.5, 1.5 and 0.5;
    // at 150 the second would be -0.5 and shows 0.
    const Case cases[] = {
        {900.0f, {3.0f, 2.0f, 1.0f}},
        {750.0f, {2.5f, 1.5f, 0.5f}},
        {600.0f, {2.0f, 1.0f, 0.0f}},
        {150.0f, {0.5f, 0.0f, 0.0f}},
    };
    CBossTokivaren* boss = SpawnBook(0);
    ASSERT_NE(boss, nullptr);
    // All three flags are set so that the numbers here depend on life alone.
    boss->barFlags = {1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        boss->life = c.life;
        boss->UpdateGauges();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(BossGauge[i], c.bars[i], 1e-5f) << i;
        }
    }
}

TEST_F(BossTokivarenTest, BarBreaksClampSummonOnceAndKeepTheBookInPlace) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    struct Break {
        float before;
        int summonState;
        int pair;
        int phase;
        float clamped;
    };
    // The order of the two breaks matters, because the second starts from the state, flags and
    // minions the first one leaves. In each, the 50 points would carry life past the bar, 610 to
    // 560 or 310 to 260, and the clamp stops it at 600 or 300.
    for (const Break& b : {Break{610.0f, 44, 1, 22, 600.0f}, Break{310.0f, 46, 2, 32, 300.0f}}) {
        SCOPED_TRACE(b.summonState);
        boss->life = b.before;
        Frame();
        HitShape shot = ShotAt(boss->position, 50.0f);
        ASSERT_TRUE(boss->HitTest(&shot));
        EXPECT_FLOAT_EQ(boss->life, b.clamped);
        EXPECT_EQ(boss->state, b.summonState);
        EXPECT_EQ(boss->invincibleFrames, 120);
        // The break stops the timers of the phase just ended, so none of its patterns can fire
        // into the summoning.
        for (const ActionTimer& timer : boss->timers) {
            EXPECT_EQ(timer.countdown, TIMER_STOPPED);
        }
        // Invincible frames make HitTest return false, so the shot flies on. This differs from the
        // invulnerable flag, under which a hit returns true but costs no life.
        EXPECT_FALSE(boss->HitTest(&shot)) << "shots pass through while invincible";
        Frame();
        EXPECT_EQ(boss->state, b.summonState + 1);
        // The flags fill from the back: index 2 marks the break at 600 and index 1 the break at
        // 300. A set flag is what keeps a life resting exactly on the bar from breaking it again.
        EXPECT_EQ(boss->barFlags[static_cast<std::size_t>(b.summonState == 44 ? 2 : 1)], 1);
        EXPECT_EQ(boss->Minion(2 * b.pair)->state, CZako03::kWaiting);
        EXPECT_EQ(boss->Minion(2 * b.pair + 1)->state, CZako03::kWaiting);
        // One frame has entered the waiting state and 30 more finish it, so 31 of the 120
        // invincible frames are used and the new phase begins while the boss still cannot be hit.
        for (int frame = 0; frame < 30; ++frame) {
            Frame();
        }
        EXPECT_EQ(boss->state, b.phase);
        EXPECT_EQ(boss->invulnerable, 0);
        EXPECT_FALSE(boss->HitTest(&shot)) << "still within the 120 invincible frames";
        EXPECT_FLOAT_EQ(boss->position.x, 289.0f);
        EXPECT_FLOAT_EQ(boss->position.y, 200.0f);
        while (boss->invincibleFrames > 0) {
            Frame();
        }
        // The tens digit of the state names the phase, so 22 divided by 10 gives 2 whichever step
        // of phase 2 the boss is in.
        EXPECT_EQ(boss->state / 10, b.phase / 10) << "no second summoning";
        ClearPool(boss);
    }
}

TEST_F(BossTokivarenTest, InvulnerableWhileSummoning) {
    CBossTokivaren* boss = SpawnBook(0);
    ASSERT_NE(boss, nullptr);
    // State 43 is the waiting half of the summoning, reached before any bar is broken. No
    // invincible frames are involved, so this test sees the invulnerable flag on its own.
    ASSERT_TRUE(StepUntil(boss, 43, 200));
    HitShape shot = ShotAt(boss->position, 5.0f);
    EXPECT_TRUE(boss->HitTest(&shot)) << "the hit is consumed";
    EXPECT_FLOAT_EQ(boss->life, 900.0f);
    EXPECT_EQ(boss->hitFlash, 0);
}

TEST_F(BossTokivarenTest, OneHitNeverRunsOutTheLifeWhileABarStands) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    const std::uint32_t before = Score;
    // The shot is far stronger than the whole life of 900, yet life stops at the first standing
    // bar, 600. The excess is dropped and does not carry into the next bar.
    HitShape shot = ShotAt(boss->position, 5000.0f);
    ASSERT_TRUE(boss->HitTest(&shot));
    EXPECT_FLOAT_EQ(boss->life, 600.0f);
    EXPECT_EQ(boss->state, 44);
    EXPECT_EQ(Score, before) << "no kill scored";
    EXPECT_EQ(boss->Minion(0)->state, CZako03::kAppearing) << "the minions stay";
}

TEST_F(BossTokivarenTest, DefeatScoresKillsEveryMinionAndEnds) {
    ASSERT_NO_FATAL_FAILURE(MakeParticles());
    AddPlayer(289.0f, 560.0f);
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    // Every pair out, one minion shot down and waiting to come back.
    for (int pair = 1; pair < 3; ++pair) {
        for (int i = 2 * pair; i < 2 * pair + 2; ++i) {
            // Pairs 1 and 2 are placed by hand because the fight has not reached the breaks that
            // summon them. Indices 2 to 5 land at x 220, 280, 340 and 400.
            boss->Minion(i)->Place(MinionAt(100.0f + 60.0f * i, 400.0f));
            boss->Minion(i)->Start();
        }
    }
    Frame();
    // A minion that is shot down goes back to kWaiting rather than to OBJ_DEAD. It is the case a
    // defeat could miss, since this minion would otherwise return later.
    HitShape down = ShotAt(boss->Minion(0)->position, 99.0f);
    ASSERT_TRUE(boss->Minion(0)->HitTest(&down));
    ASSERT_EQ(boss->Minion(0)->state, CZako03::kWaiting);
    // Both bar breaks are marked as done. Without these flags the hit would be clamped at a bar
    // instead of taking life 5 down to 0.
    boss->barFlags = {0, 1, 1};
    boss->life = 5.0f;
    Chain = 2;
    const std::uint32_t before = Score;
    const int particlesBefore = CParticlePool::GetActiveCount();
    HitShape shot = ShotAt(boss->position, 10.0f);
    ASSERT_TRUE(boss->HitTest(&shot));
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    EXPECT_FLOAT_EQ(boss->life, 0.0f);
    // With Chain at 2 the defeat pays three times the base value, 3 * 450000 = 1350000. The
    // difference is taken because the score need not start at zero.
    EXPECT_EQ(Score - before, 3u * 450000u) << "through the chain";
    EXPECT_EQ(CParticlePool::GetActiveCount() - particlesBefore, 32);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(boss->Minion(i)->state, OBJ_DEAD) << i;
    }
    // The boss runs through its whole defeat sequence before the minions are checked again, which
    // shows that the waiting one does not come back in that time.
    ASSERT_TRUE(StepUntil(boss, OBJ_DEAD, 100));
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(boss->Minion(i)->state, OBJ_DEAD) << "for good";
    }
}

TEST_F(BossTokivarenTest, BurstParticlesOfEachBreak) {
    ASSERT_NO_FATAL_FAILURE(MakeParticles());
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    struct Case {
        float life;
        std::array<std::uint8_t, 3> flags;
        int kind;
    };
    // Each case starts one point above a threshold, so a hit of 2 crosses it: 601 to 599, 301 to
    // 299, and 1 to below zero. The flags mark the bars broken earlier, and the third number is
    // the particle kind that threshold gives.
    for (const Case& c :
         {Case{601.0f, {0, 0, 0}, 1}, Case{301.0f, {0, 0, 1}, 2}, Case{1.0f, {0, 1, 1}, 0}}) {
        SCOPED_TRACE(c.kind);
        boss->life = c.life;
        boss->barFlags = c.flags;
        // The previous case left the boss invincible and in a summoning or defeat state. These
        // resets make it open to hits again without stepping frames, which would also age the
        // particles.
        boss->invincibleFrames = 0;
        boss->invulnerable = 0;
        boss->state = 12;
        const int before = CParticlePool::GetActiveCount();
        // The seed is set right before the hit so that the burst's draws are the first ones taken
        // from it.
        RandomGenerator.Seed(77);
        HitShape shot = ShotAt(boss->position, 2.0f);
        ASSERT_TRUE(boss->HitTest(&shot));
        ASSERT_EQ(CParticlePool::GetActiveCount() - before, 32);
        // The same draws again, in the order a replay depends on.
        RandomGenerator.Seed(77);
        // No frame runs between the cases, so older particles stay active and the new ones follow
        // them from index before onward.
        for (int i = before; i < before + 32; ++i) {
            const CMagicParticle* particle = CParticlePool::GetActive(i);
            // Each draw has its own statement, which fixes the order: angle, distance, size,
            // delay, spin. Inside one call's argument list C++ would leave that order open. The
            // size factor runs from 0.5 to 1.499, giving scales from 2.0 to just under 6.0.
            const int a = static_cast<int>(Random(4096));
            const float r = static_cast<float>(Random(180));
            const float scale = static_cast<float>(Random(1000)) * 0.001f + 0.5f;
            const int delay = static_cast<int>(Random(16));
            const int spin = static_cast<int>(Random(4096));
            EXPECT_EQ(particle->GetKind(), c.kind);
            EXPECT_FLOAT_EQ(particle->position.x, 289.0f + r * AngleCos(a)) << i;
            EXPECT_FLOAT_EQ(particle->position.y, 200.0f + r * AngleSin(a)) << i;
            EXPECT_FLOAT_EQ(particle->GetScale(), 4.0f * scale) << "drawn four times larger";
            EXPECT_EQ(particle->GetDelay(), delay) << i;
            EXPECT_EQ(particle->GetAngle(), spin) << i;
        }
    }
}

TEST_F(BossTokivarenTest, ABurstTakesTheParticlesLeftAndDrawsNothingForTheRest) {
    ASSERT_NO_FATAL_FAILURE(MakeParticles());
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    // Others hold all but five particles of the pool.
    while (CParticlePool::GetFreeCount() > 5) {
        ASSERT_NE(CParticlePool::Alloc(), nullptr);
    }
    const int before = CParticlePool::GetActiveCount();
    boss->life = 601.0f;
    boss->invincibleFrames = 0;
    boss->invulnerable = 0;
    boss->state = 12;
    RandomGenerator.Seed(91);
    HitShape shot = ShotAt(boss->position, 2.0f);
    ASSERT_TRUE(boss->HitTest(&shot));
    EXPECT_EQ(CParticlePool::GetActiveCount() - before, 5);
    EXPECT_EQ(CParticlePool::GetFreeCount(), 0);
    // Five draws for each particle placed, none for the 27 skipped.
    CRandom reference;
    reference.Seed(91);
    // Five particles with five draws each make 25 steps of the generator. If the skipped particles
    // drew numbers too, every later random value of a replay would shift, and the next values
    // compared below would differ.
    for (int i = 0; i < 5 * 5; ++i) {
        reference.Next();
    }
    EXPECT_EQ(RandomGenerator.Next(), reference.Next());
}

TEST_F(BossTokivarenTest, BodyAndShapes) {
    auto player = std::make_unique<MeasuringPlayer>();
    // The player is registered before the fight starts, so the boss offers its body during the
    // frames FightingBook runs.
    CObjectRegistry::Add(KIND_PLAYER, player.get());
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    EXPECT_GT(player->touches, 0);
    EXPECT_FLOAT_EQ(player->radius, 165.0f);
    EXPECT_EQ(player->sparkKind, SPARK_NONE);
    struct Case {
        float dx, dy;
        bool hits;
    };
    for (const Case& c :
         {Case{0.0f, 168.0f, true}, Case{0.0f, 170.0f, false}, Case{120.0f, 120.0f, false}}) {
        // Power 0 keeps life unchanged, so no case breaks a bar and makes the boss invincible for
        // the next one. The reach is 165 + 4 = 169: 168 hits, 170 misses, and 120 by 120 is about
        // 169.7 away and misses too.
        HitShape shot = ShotAt(Vector3{289.0f + c.dx, 0.0f, 200.0f + c.dy}, 0.0f);
        EXPECT_EQ(boss->HitTest(&shot), c.hits) << c.dx << " " << c.dy;
    }
    HitShape box;
    box.flags = SHAPE_BOX;
    // The boss's box ends at 289 + 160 = 449 on the right, so a box starting at 440 overlaps it by
    // 9. The later box ends at y 90, above the boss's top edge at 200 - 100 = 100.
    box.box = RECT{440, 120, 460, 140};
    EXPECT_TRUE(boss->HitTest(&box)) << "the box reaches 160 to each side";
    box.box = RECT{450, 60, 460, 90};
    EXPECT_FALSE(boss->HitTest(&box)) << "and 100 up";
    // The player is a local of this test and dies before TearDown. Clearing the registry first
    // keeps it from holding a pointer to a destroyed object.
    CObjectRegistry::ClearAll();
}

TEST_F(BossTokivarenTest, PagesTurnOnePingPong) {
    CBossTokivaren* boss = SpawnBook(0);
    ASSERT_NE(boss, nullptr);
    // The page changes after four counts and the cycle is 16 counts long. Counts 4 to 7 and 12 to
    // 15 share the middle cell, so the animation runs forward and back.
    const int lefts[] = {0, 540, 1080, 540};
    for (int counter = 0; counter < 16; ++counter) {
        boss->animationCounter = counter;
        const RECT cell = boss->FrameRect();
        EXPECT_EQ(cell.left, lefts[counter / 4]);
        EXPECT_EQ(cell.right - cell.left, 540);
        EXPECT_EQ(cell.bottom, 370);
    }
}

// Levels for the cascades: parents, children per parent, grandchildren per child.
struct Cascade {
    int level;
    int parents;
    int children;
    int grandchildren;
};
constexpr std::array<Cascade, 4> kCascades = {
    {{0, 4, 2, 2}, {2, 6, 4, 2}, {3, 7, 5, 3}, {6, 10, 8, 4}}};

TEST_F(BossTokivarenTest, HalfRingsBurstIntoBackwardFans) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    for (const Cascade& c : kCascades) {
        for (int upper = 0; upper < 2; ++upper) {
            SCOPED_TRACE(::testing::Message() << "level " << c.level << " upper " << upper);
            SetLevel(c.level);
            ActionTimer timer;
            timer.countdown = 0;
            // The second value picks the half of the circle: 0 starts the ring at heading 0 and 1
            // starts it at 2048, half of the full turn of 4096.
            timer.second = upper;
            ASSERT_TRUE(boss->Attack0(&timer));
            EXPECT_EQ(timer.countdown, TIMER_STOPPED);
            // The whole cascade is taken from the pool when the volley is fired, so all three
            // generations can be counted at once.
            const auto all = Active(boss->Pool());
            EXPECT_EQ(all.size(), static_cast<std::size_t>(
                                      c.parents * (1 + c.children * (1 + c.grandchildren))));
            const auto parents = Parents(boss->Pool());
            ASSERT_EQ(parents.size(), static_cast<std::size_t>(c.parents));
            std::set<int> angles;
            for (const CBullet* parent : parents) {
                angles.insert(parent->heading);
                EXPECT_EQ(parent->graphic, upper ? 5 : 7);
                EXPECT_EQ(parent->lifetime, 120);
                EXPECT_FLOAT_EQ(parent->speed, 1.5f);
                EXPECT_EQ(parent->ChildCount(), static_cast<std::size_t>(c.children));
            }
            // The division drops the remainder, so the half ring can end slightly short. At level
            // 0 the step is 682 and the last heading 3 * 682 = 2046, not 2048.
            const int step = 2048 / (c.parents - 1);
            EXPECT_EQ(*angles.begin(), upper * 2048);
            EXPECT_EQ(*angles.rbegin(), (upper * 2048 + (c.parents - 1) * step) & 4095);
            int children = 0;
            int grandchildren = 0;
            for (const CBullet* bullet : all) {
                if (bullet->startDelay == 0) {
                    continue;
                }
                // A waiting bullet is released by the end of its parent. The parent's lifetime of
                // 120 is far below 999, so the parent gets there first.
                EXPECT_EQ(bullet->startDelay, 999);
                EXPECT_EQ(bullet->keepOwnHeading, 1);
                // The two waiting generations share their start delay and differ by lifetime: 30
                // marks a child, the rest are grandchildren.
                if (bullet->lifetime == 30) {
                    ++children;
                    EXPECT_EQ(bullet->graphic, upper ? 9 : 11);
                    EXPECT_FLOAT_EQ(bullet->speed, 1.25f);
                } else {
                    ++grandchildren;
                    EXPECT_EQ(bullet->graphic, upper ? 21 : 23);
                    EXPECT_FLOAT_EQ(bullet->speed, 1.0f);
                }
            }
            EXPECT_EQ(children, c.parents * c.children);
            EXPECT_EQ(grandchildren, c.parents * c.children * c.grandchildren);
            ClearPool(boss);
        }
    }
}

TEST_F(BossTokivarenTest, ChildrenLeaveFromTheirParentFacingBackward) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    ActionTimer timer;
    ASSERT_TRUE(boss->Attack0(&timer));
    // The parent fired straight down at level 0 (angle 0 + 2 steps of 682).
    CBullet* parent = nullptr;
    for (CBullet* bullet : Parents(boss->Pool())) {
        if (bullet->heading == 1364) {
            parent = bullet;
        }
    }
    ASSERT_NE(parent, nullptr);
    std::vector<CBullet*> children;
    for (CBullet* bullet : Active(boss->Pool())) {
        // At level 0 the four parents have children at 1024 and 3072, 1706 and 3754, 2388 and 340,
        // 3070 and 1022. Heading 2388 occurs once, so it identifies a child of the parent chosen
        // above.
        if (bullet->lifetime == 30 && bullet->heading == ((1364 + 1024) & 4095)) {
            children.push_back(bullet);
        }
    }
    ASSERT_FALSE(children.empty());
    CBullet* child = children.front();
    // Stops one update before the parent's lifetime of 120 runs out. The position is copied at
    // that point, as the next update ends the parent.
    for (int frame = 0; frame < 119; ++frame) {
        CObjectRegistry::UpdateBulletsAndItems();
    }
    const Vector3 end = parent->position;
    CObjectRegistry::UpdateBulletsAndItems();
    EXPECT_FALSE(parent->IsActive()) << "its lifetime ended";
    EXPECT_EQ(child->startDelay, 0);
    // Let go where the parent ended; it may have taken its first step in the same frame.
    EXPECT_LE(std::hypot(child->position.x - end.x, child->position.y - end.y), 1.2501f);
    EXPECT_EQ(child->heading, (1364 + 1024) & 4095) << "its own heading, not the parent's";
}

TEST_F(BossTokivarenTest, FansTurnBackwardWithTheirLevelSteps) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    struct Case {
        int level;
        int children;
        int childStep;
        int grandchildren;
        int grandchildStep;
    };
    // Children spread over half a turn and grandchildren over a quarter, with steps of 2048 / (n -
    // 1) and 1024 / (n - 1) rounded down. Five children give 512, eight give 292, and four
    // grandchildren give 341.
    for (const Case& c : {Case{0, 2, 2048, 2, 1024}, Case{3, 5, 512, 3, 512},
                          Case{6, 8, 292, 4, 341}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        ClearPool(boss);
        CBullet* parent = boss->Pool()->Take();
        ASSERT_NE(parent, nullptr);
        // The parent is fired by hand, so the fan can be tested with a chosen heading and without
        // the rest of a volley. It is active itself and is left out of the counting by its
        // address.
        parent->Fire(boss->position, 1364, 0);
        ASSERT_TRUE(boss->FireChildFan(parent, 1364, 11));
        // Multisets keep repeated headings, since grandchildren of different children can share
        // one and must still be counted separately.
        std::multiset<int> children;
        std::multiset<int> grandchildren;
        for (const CBullet* bullet : Active(boss->Pool())) {
            if (bullet == parent) {
                continue;
            }
            (bullet->lifetime == 30 ? children : grandchildren).insert(bullet->heading);
        }
        std::multiset<int> wantChildren;
        std::multiset<int> wantGrandchildren;
        for (int j = 0; j < c.children; ++j) {
            // Both spans centre on the opposite direction, 2048 away. At level 0 the heading 1364
            // gives children at 2388 and, wrapped, 340; the child at 2388 gives grandchildren at
            // 3924 and 4948 & 4095 = 852.
            const int child = (1364 + 1024 + j * c.childStep) & 4095;
            wantChildren.insert(child);
            for (int g = 0; g < c.grandchildren; ++g) {
                wantGrandchildren.insert((child + 1536 + g * c.grandchildStep) & 4095);
            }
        }
        EXPECT_EQ(children, wantChildren);
        EXPECT_EQ(grandchildren, wantGrandchildren);
    }
    ClearPool(boss);
}

TEST_F(BossTokivarenTest, FullRingsAlternateTheirOffset) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    struct Case {
        int level;
        int offset;
        int count;
        int first;
        int last;
    };
    for (const Case& c :
         {Case{0, 0, 8, 0, 4095}, Case{0, 1, 8, 292, 291}, Case{6, 0, 20, 0, 19 * 215}}) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.offset);
        SetLevel(c.level);
        ActionTimer timer;
        timer.second = c.offset;
        ASSERT_TRUE(boss->Attack2(&timer));
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
        // Attack2 reads the offset and leaves it alone. PhasesCallTheirPatternsOnTime shows the
        // value changing between calls.
        EXPECT_EQ(timer.second, c.offset) << "the phase flips it, not the pattern";
        std::vector<int> angles;
        for (const CBullet* parent : Parents(boss->Pool())) {
            angles.push_back(parent->heading);
            EXPECT_GE(parent->graphic, 8);
            EXPECT_LE(parent->graphic, 11);
            EXPECT_EQ(parent->lifetime, 60);
        }
        ASSERT_EQ(angles.size(), static_cast<std::size_t>(c.count));
        std::sort(angles.begin(), angles.end());
        EXPECT_EQ(std::count(angles.begin(), angles.end(), c.first), 1);
        EXPECT_EQ(std::count(angles.begin(), angles.end(), c.last), 1);
        for (const CBullet* bullet : Active(boss->Pool())) {
            // Within the waiting bullets a lifetime of 0 marks the last generation, while the
            // children have one of their own.
            if (bullet->startDelay == 999 && bullet->lifetime == 0) {
                EXPECT_EQ(bullet->graphic, 21);
            } else if (bullet->startDelay == 999) {
                EXPECT_LE(bullet->graphic, 3) << "children take the parent's colour";
            }
        }
        ClearPool(boss);
    }
}

TEST_F(BossTokivarenTest, FireworksFlyStopAndBurstIntoRings) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    for (int level : {0, 6}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        ActionTimer timer;
        // One volley is six calls on the same timer. The first five ask for another call after 16
        // counts and raise the second value; the sixth stops the timer and returns the value to 0
        // for the next volley.
        for (int call = 1; call <= 6; ++call) {
            ASSERT_TRUE(boss->Attack1(&timer));
            if (call < 6) {
                EXPECT_EQ(timer.countdown, 16);
                EXPECT_EQ(timer.second, call);
            }
        }
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
        EXPECT_EQ(timer.second, 0);
        const auto shells = Parents(boss->Pool());
        // A call fires level + 2 shells and a shell holds 3 * level + 6 sparks. At level 6 that
        // makes 48 shells with 24 sparks each, 1200 bullets in all, which fits the pool of 4096.
        ASSERT_EQ(shells.size(), static_cast<std::size_t>(6 * (level + 2)));
        const int sparks = 3 * level + 6;
        for (const CBullet* shell : shells) {
            EXPECT_GE(shell->lifetime, 30);
            EXPECT_LT(shell->lifetime, 45);
            EXPECT_GE(shell->speed, 4.0f);
            EXPECT_LT(shell->speed, 6.0f);
            EXPECT_EQ(shell->speedRampFrames, shell->lifetime);
            // Speed divided by lifetime is the change per frame that uses up the whole speed in
            // exactly the shell's life: 4.5 over 30 frames is 0.15.
            EXPECT_FLOAT_EQ(shell->speedRampDelta, shell->speed / shell->lifetime);
            EXPECT_EQ(shell->ChildCount(), static_cast<std::size_t>(sparks));
            EXPECT_GE(shell->graphic, 4);
            EXPECT_LE(shell->graphic, 7);
        }
        for (const CBullet* spark : Active(boss->Pool())) {
            if (spark->startDelay == 999) {
                EXPECT_FLOAT_EQ(spark->speed, 0.0f);
                // The sign is opposite to the shell's: a spark starts at rest and changes by 0.05
                // for 25 frames, 1.25 in total.
                EXPECT_FLOAT_EQ(spark->speedRampDelta, -0.05f);
                EXPECT_EQ(spark->speedRampFrames, 25);
                EXPECT_GE(spark->graphic, 20);
                EXPECT_LE(spark->graphic, 23);
            }
        }
        ClearPool(boss);
    }
}

TEST_F(BossTokivarenTest, FireworkSparksCloseTheRingOneStepShort) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    RandomGenerator.Seed(5);
    ASSERT_TRUE(boss->FireFirework(100));
    // Seeding again replays the shell's draws, so the expected values come from the same numbers.
    // A change in the order of lifetime, speed and colour would show here.
    RandomGenerator.Seed(5);
    const int life = 30 + static_cast<int>(Random(15));
    const float speed = 4.0f + static_cast<float>(Random(100)) * 0.02f;
    const int colour = static_cast<int>(Random(4));
    const auto shells = Parents(boss->Pool());
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->heading, 100);
    EXPECT_EQ(shells[0]->lifetime, life) << "drawn first";
    EXPECT_FLOAT_EQ(shells[0]->speed, speed) << "drawn second";
    EXPECT_EQ(shells[0]->graphic, 4 + colour) << "drawn third";
    std::vector<int> headings;
    for (const CBullet* spark : Active(boss->Pool())) {
        if (spark->startDelay == 999) {
            headings.push_back(spark->heading);
            EXPECT_EQ(spark->graphic, 20 + colour) << "the shell's colour";
        }
    }
    std::sort(headings.begin(), headings.end());
    // Six sparks take five steps of 4095 / 5 = 819. The last lands on 4195 & 4095 = 99, one unit
    // before the first at 100, so the two nearly coincide.
    const std::vector<int> want = {100, 919, 1738, 2557, 3376, (100 + 5 * 819) & 4095};
    std::vector<int> sortedWant = want;
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(headings, sortedWant);
}

TEST_F(BossTokivarenTest, ADryPoolEndsTheVolley) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    ClearPool(boss);
    SetLevel(6);
    std::vector<CBullet*> held;
    // Taking a bullet uses up its place even if it is not fired. The 100 left are fewer than the
    // 410 that a level 6 half ring wants, so the volley runs out midway.
    while (boss->Pool()->FreeCount() > 100) {
        held.push_back(boss->Pool()->Take());
    }
    ActionTimer timer;
    timer.countdown = 0;
    // Attack0 still reports true and stops its timer when the pool runs dry. FireFirework returns
    // false instead, yet Attack1 goes on with its countdown of 16, so the rhythm does not depend
    // on free bullets.
    EXPECT_TRUE(boss->Attack0(&timer));
    EXPECT_EQ(boss->Pool()->FreeCount(), 0u);
    EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    EXPECT_TRUE(boss->Attack1(&timer));
    EXPECT_EQ(timer.countdown, 16) << "the firework pattern keeps its rhythm";
    EXPECT_FALSE(boss->FireFirework(0));
}

// Records when the phases call their patterns, and with which second int.
class TimedBook : public CBossTokivaren {
public:
    struct Call {
        int frame;
        int pattern;
        int second;
    };
    bool Attack0(ActionTimer* timer) override { return Note(0, timer); }
    bool Attack1(ActionTimer* timer) override { return Note(1, timer); }
    bool Attack2(ActionTimer* timer) override { return Note(2, timer); }

    int frame = 0;
    std::vector<Call> calls;

private:
    // The second value is recorded before it is changed, so the log shows what the phase passed
    // in. The timer must then be left as the real pattern leaves it, because the phase reads it to
    // decide when to call again.
    bool Note(int pattern, ActionTimer* timer) {
        calls.push_back({frame, pattern, timer->second});
        // The real patterns' record handling without their bullets.
        if (pattern == 1 && ++timer->second < 6) {
            timer->countdown = 16;
            return true;
        }
        if (pattern == 1) {
            timer->second = 0;
        }
        timer->countdown = TIMER_STOPPED;
        return true;
    }
};

TEST_F(BossTokivarenTest, PhasesCallTheirPatternsOnTime) {
    struct Case {
        int state;
        int frames;
        std::vector<TimedBook::Call> want;
    };
    // The first Update, at frame 0, calls nothing; the opening pattern comes at frame 1. A
    // countdown of 16 puts firework calls 17 frames apart, 1, 18, 35 and so on to 86. The frame
    // limits end shortly after the last expected call, so extra calls in between would change the
    // count.
    const Case cases[] = {
        {12, 460, {{1, 0, 0}, {153, 0, 1}, {455, 0, 0}}},
        {22,
         370,
         {{1, 1, 0}, {18, 1, 1}, {35, 1, 2}, {52, 1, 3}, {69, 1, 4}, {86, 1, 5}, {363, 1, 0}}},
        {32,
         440,
         {{1, 2, 0},
          {63, 2, 1},
          {125, 2, 0},
          {187, 2, 1},
          {249, 2, 0},
          {311, 2, 1},
          {373, 2, 0},
          {435, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TimedBook book;
        ASSERT_TRUE(book.Load());
        book.Start(0);
        book.state = c.state;
        // Life and flags are made to agree with the phase: 900 with no bar broken, 500 with one
        // and 200 with two.
        book.barFlags = {0, 1, 1};
        book.life = 200.0f;
        if (c.state == 12) {
            book.barFlags = {0, 0, 0};
            book.life = 900.0f;
        } else if (c.state == 22) {
            book.barFlags = {0, 0, 1};
            book.life = 500.0f;
        }
        for (book.frame = 0; book.frame < c.frames; ++book.frame) {
            book.Update();
        }
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(book.calls.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(book.calls[i].frame, c.want[i].frame) << i;
            EXPECT_EQ(book.calls[i].pattern, c.want[i].pattern) << i;
            EXPECT_EQ(book.calls[i].second, c.want[i].second) << i;
        }
        // The book is a local of this loop, so the registry is emptied while the book still
        // exists.
        CObjectRegistry::ClearAll();
    }
}

TEST_F(BossTokivarenTest, MinionSheetsFlushFirstUnderTheBook) {
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    // Forty frames bring the first pair from appearing to firing, a state in which both are drawn.
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    ASSERT_EQ(boss->Minion(0)->state, CZako03::kFiring);
    CZako03Kind& minions = book_->MinionKind();
    sorine::testing::ClearVideoRecord();
    book_->DrawAll();
    // The textures are copied out because the record is cleared before the second drawing.
    std::vector<IDirect3DTexture9*> first;
    for (const auto& draw : sorine::testing::GetVideoRecord().draws) {
        first.push_back(draw.texture);
    }
    EXPECT_EQ(std::count(first.begin(), first.end(), minions.mainTexture->GetTexture()), 0)
        << "nothing queued before the first frame drawn";
    sorine::testing::ClearVideoRecord();
    // The minion sheet is flushed at the start of DrawAll, before this frame's minions are queued.
    // Sprites queued by the first call therefore come out first in the second one, beneath the
    // book.
    book_->DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, minions.mainTexture->GetTexture());
    // A sprite is a quad of two triangles, so two minions in one batch make four primitives.
    EXPECT_EQ(draws[0].primitive_count, 4u) << "both minions of the first pair";
    EXPECT_EQ(draws[draws.size() - 2].texture, book_->mainTexture->GetTexture());
    EXPECT_EQ(draws.back().texture, book_->whiteTexture->GetTexture());
}

TEST_F(BossTokivarenTest, AWholeFightAtTheHardestLevel) {
    SetLevel(6);
    AddPlayer(289.0f, 560.0f);
    CBossTokivaren* boss = FightingBook();
    ASSERT_NE(boss, nullptr);
    std::vector<int> route;
    std::size_t mostInFlight = 0;
    // At 1.25 per frame the 900 points take 720 hits, and the two breaks add 120 invincible frames
    // each. About 960 frames plus the defeat sequence stay within the limit of 1500.
    for (int frame = 0; frame < 1500 && boss->state != OBJ_DEAD; ++frame) {
        HitShape shot = ShotAt(boss->position, 1.25f);
        boss->HitTest(&shot);
        Frame();
        // Only changes of the tens digit are recorded, so the many steps inside a phase collapse
        // into one entry.
        if (route.empty() || route.back() != boss->state / 10) {
            route.push_back(boss->state / 10);
        }
        mostInFlight = std::max(mostInFlight, CObjectRegistry::List(KIND_ENEMY_BULLET).size());
    }
    EXPECT_EQ(boss->state, OBJ_DEAD);
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    EXPECT_EQ(route, (std::vector<int>{1, 4, 2, 4, 3, 7, 0}))
        << "phase 1, summoning, phase 2, summoning, phase 3, defeat";
    EXPECT_GT(mostInFlight, 500u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(boss->Minion(i)->state, OBJ_DEAD);
    }
}

TEST_F(BossTokivarenTest, RosterSpawnsTheBookByType) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_TOKIVAREN));
    sorine::RosterKind* kind = roster.KindOf(SPAWN_BOSS_TOKIVAREN);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    event.value.fill(0.0f);
    event.value[0] = 110.0f;
    event.value[1] = 40.0f;
    ASSERT_TRUE(kind->Spawn(event));
    // The cast is unchecked and holds only because this spawn type is registered with
    // CBossTokivarenKind. The reference belongs to the roster and must not be used after
    // ReleaseAll.
    auto& book = static_cast<sorine::RosterKindOf<CBossTokivarenKind>*>(kind)->Get();
    ASSERT_EQ(book.live.size(), 1u);
    // The second value of the event, 40, becomes the entry delay here, whereas the minions read
    // the same field as a height.
    EXPECT_EQ(book.live[0]->entryDelay, 40);
    roster.ReleaseAll();
    // RegisterKind is static, so the entry would outlast this local roster. It is replaced with
    // null after the roster has released what it loaded through it.
    CEnemyRoster::RegisterKind(SPAWN_BOSS_TOKIVAREN, nullptr);
}

} // namespace
} // namespace sorine::cast::boss_test
