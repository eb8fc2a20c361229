/*
 * Checks the behaviour that bosses share through their template, using one concrete boss and, for
 * the descent, a small boss defined here. Most tests bring the boss to its first fighting state,
 * set life, flags or timers by hand, and then step the game to see what follows. A hit only lowers
 * the life and sets the next state; the bar break itself comes with the next gauge update. The
 * tests therefore often check once right after the hit and again after one step. Loading,
 * registration, drawing and the defeat sequence are covered as well.
 */
#include "tests/cast/boss_fixture.h"

#include "game/cast/boss_patterns.h"
#include "game/engine/graphics_device.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/play/enemy_roster.h"
#include "platform/testing.h"
#include "game/cast/boss_kinds.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <algorithm>

namespace sorine::cast::boss_test {
namespace {

// A round shot of radius 4. Against a body of radius 12 it connects up to 16 pixels from the
// centre.
HitShape ShotAt(const Vector3& at, float power) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = at;
    shape.circleRadii[0] = 4.0f;
    shape.power = power;
    return shape;
}

// Compares addresses only and does not read the object, so it can also be asked about a boss that
// has just been removed.
bool Listed(int kind, const CGameObject* object) {
    const auto& list = CObjectRegistry::List(kind);
    return std::find(list.begin(), list.end(), object) != list.end();
}

class BossTemplateTest : public BossTest {
protected:
    // A boss in its first fighting state, past its entrance.
    CBossOdra* FightingOdra() {
        // Plays the real entrance, without a player. A null result means the spawn failed or state
        // 12 did not come within 200 steps, so callers assert on it before use.
        CBossOdra* boss = SpawnOdra(0);
        if (boss != nullptr && !StepUntilState(boss, 12, 200)) {
            return nullptr;
        }
        return boss;
    }
};

TEST_F(BossTemplateTest, DamageAndGauges) {
    // One hit with the state before and after it. The flags entry at index i is 1 when that bar is
    // already broken; bars break from index 2 down to 0.
    struct Case {
        float life;
        float power;
        std::array<int, 3> flags;
        bool invulnerable;
        int invincible;
        bool hits;
        float lifeAfter;
        int stateAfter;
        int invincibleAfter;
        std::uint32_t score;
        std::array<float, 3> gauges; // after the next UpdateGauges, before any break
    };
    const Case cases[] = {
        {300.0f, 50.0f, {0, 0, 0}, false, 0, true, 250.0f, 12, 0, 0, {2.5f, 1.5f, 0.5f}},
        // A hit stops at the bar boundary.
        {250.0f,
         120.0f,
         {0, 0, 0},
         false,
         0,
         true,
         200.0f,
         ENEMY_RETREAT,
         120,
         0,
         {2.0f, 1.0f, 0.0f}},
        {200.0f,
         150.0f,
         {0, 0, 1},
         false,
         0,
         true,
         100.0f,
         ENEMY_RETREAT,
         120,
         0,
         {1.0f, 0.0f, 0.0f}},
        // A hit that would run the life out while a bar stands only breaks that bar.
        {250.0f,
         1000.0f,
         {0, 0, 0},
         false,
         0,
         true,
         200.0f,
         ENEMY_RETREAT,
         120,
         0,
         {2.0f, 1.0f, 0.0f}},
        {150.0f,
         1000.0f,
         {0, 0, 1},
         false,
         0,
         true,
         100.0f,
         ENEMY_RETREAT,
         120,
         0,
         {1.0f, 0.0f, 0.0f}},
        {50.0f,
         60.0f,
         {0, 1, 1},
         false,
         0,
         true,
         0.0f,
         ENEMY_DEFEAT,
         0,
         BOSS_DEFEAT_SCORE,
         {0.0f, 0.0f, 0.0f}},
        // Invulnerable: the hit is consumed without damage.
        {300.0f, 50.0f, {0, 0, 0}, true, 0, true, 300.0f, 12, 0, 0, {3.0f, 2.0f, 1.0f}},
        // Invincible: not a hit at all.
        {300.0f, 50.0f, {0, 0, 0}, false, 5, false, 300.0f, 12, 5, 0, {3.0f, 2.0f, 1.0f}},
    };
    CBossOdra* boss = FightingOdra();
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "life " << c.life << " power " << c.power);
        ResetGameScore();
        // One boss serves all cases, so everything a hit may change is set again first. A retreat
        // or invincible frames left from the case before would decide the next result.
        boss->state = 12;
        boss->life = c.life;
        for (std::size_t i = 0; i < 3; ++i) {
            boss->barFlags[i] = static_cast<std::uint8_t>(c.flags[i]);
        }
        boss->invulnerable = c.invulnerable ? 1 : 0;
        boss->invincibleFrames = c.invincible;
        boss->hitFlash = 0;
        HitShape shape = ShotAt(boss->position, c.power);
        EXPECT_EQ(boss->HitTest(&shape), c.hits);
        EXPECT_EQ(boss->life, c.lifeAfter);
        EXPECT_EQ(boss->state, c.stateAfter);
        EXPECT_EQ(boss->invincibleFrames, c.invincibleAfter);
        EXPECT_EQ(GetScore(), c.score);
        // Only a hit that costs life starts the flash. One that is consumed while invulnerable
        // returns true but leaves it at 0.
        EXPECT_EQ(boss->hitFlash, c.hits && !c.invulnerable ? 3 : 0);
        boss->barFlags = {1, 1, 1}; // no break actions while the gauges are read
        boss->UpdateGauges();
        for (int bar = 0; bar < 3; ++bar) {
            // A gauge is the life in hundreds less its index, and not below zero: 250 gives 2.5,
            // 1.5 and 0.5, while 200 gives 2, 1 and 0.
            EXPECT_FLOAT_EQ(BossGauge[bar], c.gauges[static_cast<std::size_t>(bar)]) << bar;
        }
    }
}

TEST_F(BossTemplateTest, MissesAndBodyContact) {
    CBossOdra* boss = FightingOdra();
    ASSERT_NE(boss, nullptr);
    Vector3 far = boss->position;
    far.x += 17.0f; // 12 of body plus 4 of shot is 16
    HitShape miss = ShotAt(far, 10.0f);
    EXPECT_FALSE(boss->HitTest(&miss));
    HitShape box;
    box.flags = SHAPE_BOX;
    box.power = 10.0f;
    // The box begins 5 pixels right of the centre, so it covers part of the body without
    // containing its middle.
    box.box =
        RECT{static_cast<LONG>(boss->position.x) + 5, static_cast<LONG>(boss->position.y),
             static_cast<LONG>(boss->position.x) + 40, static_cast<LONG>(boss->position.y) + 40};
    EXPECT_TRUE(boss->HitTest(&box));
    // The life was 300, so the miss before took nothing and the box took its full 10.
    EXPECT_EQ(boss->life, 290.0f);

    // The player stands 30 pixels aside, further than the 16 at which a shot of radius 4 would
    // hit.
    AddPlayer(boss->position.x + 30.0f, boss->position.y);
    Step();
    EXPECT_EQ(player_->touches, 1) << "the patrol offers its body every frame";
}

TEST_F(BossTemplateTest, ScaleInEntranceTiming) {
    AddPlayer();
    CBossOdra* boss = SpawnOdra(3);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->state, OBJ_ACTIVE);
    EXPECT_EQ(boss->position.y, 90.0f);
    Step();
    Step();
    // With a delay of 3 the boss sits out two steps at y 90, not yet listed and so out of reach
    // for shots. The third step lists it and moves it to y 200.
    EXPECT_FALSE(Listed(KIND_ENEMY, boss));
    EXPECT_FLOAT_EQ(BossGauge[0], 3.0f) << "gauges are written while the boss waits";
    Step();
    EXPECT_TRUE(Listed(KIND_ENEMY, boss));
    EXPECT_EQ(boss->state, 3);
    EXPECT_EQ(boss->position.y, 200.0f);
    EXPECT_EQ(player_->holdFlag, 1);
    EXPECT_EQ(boss->invulnerable, 1);
    ASSERT_TRUE(boss->Circle(0)->IsActive());

    // The number of steps to take and the state that must hold after them. Together the marks make
    // 132 steps from state 3 to state 12.
    struct Mark {
        int frames;
        int state;
    };
    // From state 3: 60 frames, 10 of white silhouette, 60 of fade, then 6 and 7 one frame each.
    const Mark marks[] = {{60, 4}, {10, 5}, {60, 6}, {1, 7}, {1, 12}};
    for (const Mark& mark : marks) {
        for (int i = 0; i < mark.frames; ++i) {
            // Asked before each step, so an entrance that finishes early fails even if the state
            // at the mark is right.
            EXPECT_NE(boss->state, 12);
            Step();
        }
        EXPECT_EQ(boss->state, mark.state);
        if (mark.state == 5) {
            EXPECT_EQ(boss->Circle(0)->spin, 128);
            EXPECT_EQ(boss->xScale, 1.0f);
        }
        // The fight is already active in state 7 while the player is still held; the hold ends one
        // frame later, with state 12.
        if (mark.state == 7) {
            EXPECT_EQ(BossState, BOSS_ACTIVE);
            EXPECT_EQ(player_->holdFlag, 1);
        }
    }
    EXPECT_EQ(player_->holdFlag, 0);
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_TRUE(boss->EntranceDone());
}

TEST_F(BossTemplateTest, EntranceWithoutPlayerAimsAtDefaultPoint) {
    CBossOdra* boss = SpawnOdra(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 12, 200));
    // The two results fix the default point at (289, 600): from (289, 200) it lies straight down,
    // and from (489, 600) straight to the left.
    EXPECT_EQ(AimFrom(Vector3{289.0f, 0.0f, 200.0f}), 1024);
    EXPECT_EQ(AimFrom(Vector3{489.0f, 0.0f, 600.0f}), 2048);
}

TEST_F(BossTemplateTest, CrossingDuringEntranceHandsOverTheFight) {
    AddPlayer();
    CBossOdra* boss = SpawnOdra(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 4, 100));
    // Cleared by hand, since the entrance keeps the boss invulnerable and the hit would otherwise
    // be consumed without damage.
    boss->invulnerable = 0;
    // The hit takes the life from 300 to the boundary at 200. The rest of the entrance is skipped,
    // so its closing duties, making the fight active and releasing the player, must be done by the
    // hit itself.
    boss->Damage(150.0f);
    EXPECT_EQ(boss->state, ENEMY_RETREAT);
    EXPECT_EQ(boss->resumeState, 12);
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    EXPECT_EQ(player_->holdFlag, 0);
    Step();
    EXPECT_EQ(boss->state, 33) << "bar 2's break takes the phase change";
    // The player must not be held again on the way back through the phase change.
    ASSERT_TRUE(StepUntilState(boss, 12, 400));
    EXPECT_EQ(player_->holdFlag, 0);
}

TEST_F(BossTemplateTest, BarBreakClearsBulletsAndArmsNextPhase) {
    CBossOdra* boss = FightingOdra();
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    // There have to be bullets before the break, or finding none after it would mean nothing.
    ASSERT_GT(CObjectRegistry::List(KIND_ENEMY_BULLET).size(), 0u);
    HitShape shape = ShotAt(boss->position, 120.0f);
    ASSERT_TRUE(boss->HitTest(&shape));
    // The hit stops the timers at once, and the break in the next step arms those of the new
    // phase. In the reverse order the stop would wipe out the new countdowns.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(boss->timers[static_cast<std::size_t>(i)].countdown, TIMER_STOPPED) << i;
    }
    Step();
    EXPECT_EQ(boss->barFlags[2], 1);
    EXPECT_EQ(boss->state, 33);
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    EXPECT_GT(CObjectRegistry::List(KIND_ITEM).size(), 0u) << "cleared bullets become items";
    EXPECT_EQ(boss->timers[4].countdown, 30);
    EXPECT_EQ(boss->timers[5].countdown, 90);
    EXPECT_EQ(boss->timers[6].countdown, 0);
}

TEST_F(BossTemplateTest, DefeatSequenceSoundsAndScore) {
    AddPlayer();
    CBossOdra* boss = FightingOdra();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 1, 1};
    boss->life = 10.0f;
    ResetStageScore();
    // A chain of 2 with its timer running multiplies the defeat score by 3.
    Chain = 2;
    ChainTimer = 100;
    // The score is compared as a difference, so points gained earlier do not matter.
    const std::uint32_t before = GetScore();
    boss->Damage(20.0f);
    EXPECT_EQ(GetScore() - before, 3u * BOSS_DEFEAT_SCORE) << "the chain multiplies the defeat";
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    Step();
    EXPECT_EQ(boss->state, ENEMY_DEFEAT_FLASH);
    EXPECT_EQ(player_->holdFlag, 1);
    EXPECT_EQ(boss->barFlags[0], 1);
    Step();
    // The first sound comes with the first step spent in the flash, not with the step that enters
    // it.
    EXPECT_TRUE(boss->defeatSounds[0]->IsPlaying());
    // With the step above, the flash lasts 40 frames. The second sound starts in the same step
    // that enters the fade, and the fade takes 20 more.
    for (int i = 0; i < 39; ++i) {
        Step();
    }
    EXPECT_EQ(boss->state, ENEMY_DEFEAT_FADE);
    EXPECT_TRUE(boss->defeatSounds[1]->IsPlaying());
    for (int i = 0; i < 20; ++i) {
        Step();
    }
    EXPECT_EQ(boss->state, ENEMY_DEFEAT_END);
    // The fight still counts as active at the start of the end state. One further step marks the
    // defeat and moves the boss out of the kind's live list.
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    Step();
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    EXPECT_FALSE(Listed(KIND_ENEMY, boss));
    EXPECT_TRUE(kind_->live.empty());
    EXPECT_EQ(kind_->removed.size(), 1u);
}

TEST_F(BossTemplateTest, BreaksDuringDefeatLeaveStateAndTimers) {
    CBossOdra* boss = FightingOdra();
    ASSERT_NE(boss, nullptr);
    // Life 0 with no flag set empties all three gauges together, so the three breaks fall into one
    // step. They may set their flags, but must not lead to a new phase or arm a timer.
    boss->life = 0.0f;
    boss->state = ENEMY_DEFEAT;
    for (ActionTimer& timer : boss->timers) {
        timer.countdown = TIMER_STOPPED;
    }
    Step();
    EXPECT_EQ(boss->state, ENEMY_DEFEAT_FLASH);
    EXPECT_EQ(boss->barFlags, (std::array<std::uint8_t, 3>{1, 1, 1}));
    for (const ActionTimer& timer : boss->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
}

TEST_F(BossTemplateTest, MissingFileFailsTheSpawn) {
    for (const char* name :
         {"odra_a.bmp", "odra_03.ogg", "odra_cutin01.bmp", "burst01.bmp", "Defeating02.ogg"}) {
        SCOPED_TRACE(name);
        RemoveFile(name);
        // A sheet or sound still in the cache would be found there even though its file is gone,
        // and the load would succeed.
        CResourceCache::ReleaseAll();
        CBossOdraKind kind;
        const bool sheets = kind.Load();
        // A file may be missed by Load or only by the spawn. Either is accepted, and the spawn is
        // not tried when the sheets have failed.
        EXPECT_FALSE(sheets && kind.SpawnDelayed(0));
        EXPECT_TRUE(kind.live.empty());
        // Run by hand to bring the removed file back, so that each name is tested with only that
        // one missing.
        TearDown();
        SetUp();
    }
}

TEST_F(BossTemplateTest, RegisteredForItsSpawnType) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_ODRA));
    sorine::RosterKind* kind = roster.KindOf(SPAWN_BOSS_ODRA);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    // Clears the slots this test does not set, so the spawn reads no leftovers.
    event.value.fill(0.0f);
    event.value[0] = 101.0f;
    event.value[1] = 30.0f;
    ASSERT_TRUE(kind->Spawn(event));
    auto& odra = static_cast<sorine::RosterKindOf<CBossOdraKind>*>(kind)->Get();
    ASSERT_EQ(odra.live.size(), 1u);
    // The second event value becomes the delay in frames.
    EXPECT_EQ(odra.live[0]->entryDelay, 30);
    roster.ReleaseAll();
    // The registration is static and outlives this test, so the entry is replaced once the roster
    // has let go of its kinds.
    CEnemyRoster::RegisterKind(SPAWN_BOSS_ODRA, nullptr);
}

TEST_F(BossTemplateTest, CircleOfTheEntranceDrawsAddedBeforeTheSheets) {
    CBossOdra* boss = SpawnOdra(0);
    ASSERT_NE(boss, nullptr);
    Step();
    Step();
    ASSERT_EQ(boss->state, 3);
    sorine::testing::ClearVideoRecord();
    kind_->DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 3u) << "magic, main and white sheet, each flushed once";
    // Blending with ONE adds the circle to what is already drawn, and being first in the list it
    // lies beneath the boss.
    EXPECT_EQ(draws[0].dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
    // A sprite is two triangles, so the two layers make 4 and each of the two sheets after it
    // makes 2.
    EXPECT_EQ(draws[0].primitive_count, 4u) << "both layers of circle 0";
    EXPECT_EQ(draws[1].primitive_count, 2u);
    EXPECT_EQ(draws[2].primitive_count, 2u);
    EXPECT_EQ(boss->magicSheet, kind_->magicTexture) << "one cached sheet";
}

// The descent entrance on the template alone, as the descending bosses will run it.
class DescendingBoss : public CBossTemplate {
public:
    explicit DescendingBoss(float targetY)
        : CBossTemplate(CBossOdra::kProfile), targetY_(targetY) {}
    // The special states run only in frames the entrance does not claim, so the two never both act
    // in one update.
    void Update() override {
        if (!RunDescentEntrance(targetY_, false, true)) {
            RunSpecialStates();
        }
    }
    RECT FrameRect() const override { return RECT{0, 0, 50, 80}; }
    // Opens the template's own movement step to the tests.
    bool StepToward(const Vector3& point) { return MoveTowardPoint(point); }

private:
    float targetY_;
};

// The descent ends at the first position past its target, by less than a pixel, and stays there.
// The frame counts depend on the distance: 66 to reach 200 and 62 to reach 150.
TEST_F(BossTemplateTest, DescentEaseEndsPastTheTarget) {
    struct Case {
        float targetY;
        int frames;
        float endY;
    };
    for (const Case& c : {Case{200.0f, 66, 200.25f}, Case{150.0f, 62, 150.75f}}) {
        SCOPED_TRACE(c.targetY);
        AddPlayer();
        // This boss lives on the stack and belongs to no kind, so the test calls Start and Update
        // itself and no game step moves it.
        DescendingBoss boss(c.targetY);
        boss.Start(0);
        boss.Update();
        boss.Update();
        EXPECT_EQ(boss.state, 4);
        EXPECT_EQ(player_->holdFlag, 1);
        EXPECT_EQ(boss.invulnerable, 1);
        int frames = 0;
        while (boss.state == 4 && frames < 200) {
            boss.Update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(boss.position.y, c.endY);
        // After the descent two single updates remain: the first makes the fight active, the
        // second releases the player and enters state 12.
        boss.Update();
        EXPECT_EQ(BossState, BOSS_ACTIVE);
        boss.Update();
        EXPECT_EQ(boss.state, 12);
        EXPECT_EQ(player_->holdFlag, 0);
        // Drops this case's player before the next case adds its own.
        CObjectRegistry::ClearAll();
    }
}

TEST_F(BossTemplateTest, MoveTowardPointStepsOnePixel) {
    DescendingBoss boss(200.0f);
    boss.position = Vector3{289.0f, 0.0f, 200.0f};
    // The target is one pixel off on each axis, about 1.4 away, so it counts as reached.
    EXPECT_TRUE(boss.StepToward(Vector3{290.0f, 0.0f, 201.0f})) << "within two pixels";
    EXPECT_FALSE(boss.StepToward(Vector3{189.0f, 0.0f, 200.0f}));
    // One pixel from 289, which also shows that the call above did not move the boss. The heading
    // here is 2048, inside 1024..3072, so it faces left.
    EXPECT_FLOAT_EQ(boss.position.x, 288.0f);
    EXPECT_EQ(boss.facing, 0) << "toward the left";
    EXPECT_FALSE(boss.StepToward(Vector3{288.0f, 0.0f, 100.0f}));
    EXPECT_EQ(boss.facing, 1) << "straight up is heading -1024, outside 1024..3072";
}

} // namespace
} // namespace sorine::cast::boss_test
