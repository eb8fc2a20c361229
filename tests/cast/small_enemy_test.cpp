/*
 * Spawns the small enemy classes one at a time, steps them frame by frame and checks placement,
 * hit flash, defeat, timing and how a kind shares its pictures. A typical test gets an enemy from
 * Spawned, passes the entry state with UpdateUntilActive, then hits it with CircleShot or BoxShot,
 * or watches its bullet pool. The kind owns the enemies, so it has to stay in scope while a
 * pointer to one is in use. Score, chain, effects and the object registry are shared by all kinds,
 * so tests that repeat kills or register local objects reset them.
 */
#include "game/cast/small_enemy_kinds.h"
#include "game/cast/small_enemy_motion.h"
#include "game/engine/sprite.h"
#include "game/play/chain_popup.h"
#include "game/play/effect_list.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "tests/cast/cast_fixture.h"

#include <gtest/gtest.h>

namespace sorine::cast::test {
namespace {

// Returns the enemy just added at the back of kind.live, or null when there is none. A failed Load
// or Spawn is recorded but does not end the test, since fatal gtest assertions cannot be used in a
// function that returns a value; callers therefore assert on the pointer.
template <class Enemy, class Kind>
Enemy* Spawned(Kind& kind, const StageEvent& event) {
    EXPECT_TRUE(kind.Load());
    EXPECT_TRUE(kind.Spawn(event));
    return kind.live.empty() ? nullptr : static_cast<Enemy*>(kind.live.back().get());
}

// Runs updates until the enemy leaves state 2 (at most `limit` frames); returns the count.
int UpdateUntilActive(CEnemyBase* enemy, int limit = 1000) {
    // Counting from 1 makes an entry delay of 0 return 1, the number many tests assert. If the
    // limit runs out the result is -1, which no real count can equal.
    for (int frame = 1; frame <= limit; ++frame) {
        enemy->Update();
        if (enemy->state != 2) {
            return frame;
        }
    }
    return -1;
}

// A single circle of radius 4 around the given point. On a kill, autoCollect is passed on to the
// dropped item, which the defeat test checks.
HitShape CircleShot(const Vector3& at, float power, std::uint8_t autoCollect = 0) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = at;
    shape.circleRadii[0] = 4.0f;
    shape.power = power;
    shape.autoCollect = autoCollect;
    return shape;
}

// A box of 10 by 10 pixels around the point, with the centre cut to whole pixels: x 200 gives 195
// to 205. It leaves autoCollect at the HitShape default, so a kill with it drops an ordinary item.
HitShape BoxShot(const Vector3& at, float power) {
    HitShape shape;
    shape.flags = SHAPE_BOX;
    shape.box = RECT{static_cast<LONG>(at.x) - 5, static_cast<LONG>(at.y) - 5,
                     static_cast<LONG>(at.x) + 5, static_cast<LONG>(at.y) + 5};
    shape.power = power;
    return shape;
}

using Placement = CastTest;

// Spawns one enemy per block and reads back what its event values became. The order and number of
// values differ by class, and these blocks pin that order down; each block has its own kind, so
// nothing carries over. The last two values are the entry delay and the item: -1 none, 0 score, 1
// power, 2 bomb, 3 life.
TEST_F(Placement, EachSpawnTypeReadsItsValues) {
    {
        CEnemy01BKind kind;
        auto* e = Spawned<CEnemy01B>(kind, EnemyEvent(SPAWN_ENEMY01B,
                                                      {100, -20, 289, 300, 600, 700, 30, 2}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->state, 2);
        EXPECT_FLOAT_EQ(e->position.x, 100.0f);
        EXPECT_FLOAT_EQ(e->position.y, -20.0f);
        EXPECT_FLOAT_EQ(e->Target().x, 289.0f);
        EXPECT_FLOAT_EQ(e->Target().y, 300.0f);
        EXPECT_FLOAT_EQ(e->Exit().x, 600.0f);
        EXPECT_FLOAT_EQ(e->Exit().y, 700.0f);
        EXPECT_EQ(e->entryDelay, 30);
        EXPECT_EQ(e->dropItemKind, ITEM_BOMB);
        // The distance is measured from the start to the target, not to the exit: 189 across and
        // 320 down, about 371.6.
        EXPECT_FLOAT_EQ(e->StartDistance(), DistanceTo(100, -20, 289, 300));
        EXPECT_FLOAT_EQ(e->life, 3.0f);
    }
    {
        CEnemy02AKind kind;
        // This class takes just three values, a lane in place of a start position.
        auto* e = Spawned<CEnemy02A>(kind, EnemyEvent(SPAWN_ENEMY02A, {1, 45, 3}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Lane(), 1);
        EXPECT_EQ(e->entryDelay, 45);
        EXPECT_EQ(e->dropItemKind, ITEM_LIFE);
        EXPECT_FLOAT_EQ(e->life, 1.0f);
    }
    {
        CEnemy02BKind kind;
        auto* e = Spawned<CEnemy02B>(kind, EnemyEvent(SPAWN_ENEMY02B, {50, 60, 2048, 2, 5, -1}));
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->position.x, 50.0f);
        EXPECT_FLOAT_EQ(e->position.y, 60.0f);
        // Heading 2048 is half of the 4096-unit circle and points left, so a speed of 2 becomes an
        // x velocity of -2.
        EXPECT_NEAR(e->Velocity().x, -2.0f, 1e-5f);
        EXPECT_NEAR(e->Velocity().y, 0.0f, 1e-5f);
        EXPECT_EQ(e->facing, 0);
        EXPECT_EQ(e->entryDelay, 5);
        EXPECT_EQ(e->dropItemKind, ITEM_NONE);
    }
    {
        CZako01AKind kind;
        auto* e = Spawned<CZako01A>(kind, EnemyEvent(SPAWN_ZAKO01A, {200, -10, 1024, 3, 7, 1}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Heading(), 1024);
        EXPECT_FLOAT_EQ(e->LineSpeed(), 3.0f);
        EXPECT_NEAR(e->Velocity().y, 3.0f, 1e-5f);
        EXPECT_EQ(e->entryDelay, 7);
        EXPECT_EQ(e->dropItemKind, ITEM_POWER);
        EXPECT_FLOAT_EQ(e->touchRadius, 12.0f);
        EXPECT_FLOAT_EQ(e->life, 2.0f);
    }
    {
        CKnight01AKind kind;
        auto* e = Spawned<CKnight01A>(kind, EnemyEvent(SPAWN_KNIGHT01A, {100, 100, 100, 300, 9, 0}));
        ASSERT_NE(e, nullptr);
        // The heading is not among the event values but follows from the two points: the target is
        // straight below the start, which is 1024. Half of the 200 pixels between them is 100.
        EXPECT_EQ(e->Heading(), 1024);
        EXPECT_FLOAT_EQ(e->HalfDistance(), 100.0f);
        EXPECT_EQ(e->entryDelay, 9);
        EXPECT_EQ(e->dropItemKind, ITEM_SCORE);
        EXPECT_FLOAT_EQ(e->touchRadius, 35.0f);
        EXPECT_FLOAT_EQ(e->life, 5.0f);
    }
    {
        CZako02Kind kind;
        auto* e = Spawned<CZako02>(kind, EnemyEvent(SPAWN_ZAKO02,
                                                    {1, 150, -20, 1024, 2, 60, 30, 16, 64, 11, 3}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->TimerIndex(), 1);
        EXPECT_FLOAT_EQ(e->position.x, 150.0f);
        EXPECT_FLOAT_EQ(e->position.y, -20.0f);
        EXPECT_EQ(e->Heading(), 1024);
        EXPECT_FLOAT_EQ(e->FlySpeed(), 2.0f);
        EXPECT_EQ(e->RunFrames(), 60);
        EXPECT_EQ(e->PauseFrames(), 30);
        EXPECT_EQ(e->TurnStep(), 16);
        EXPECT_EQ(e->TurnFrames(), 64);
        EXPECT_EQ(e->entryDelay, 11);
        EXPECT_EQ(e->dropItemKind, ITEM_LIFE);
        EXPECT_FLOAT_EQ(e->life, 6.0f);
    }
    {
        CKnight02Kind kind;
        auto* e = Spawned<CKnight02>(
            kind, EnemyEvent(SPAWN_KNIGHT02, {1, 289, -40, 1024, 0.05f, 4, 80, 30, 90, 3072, 12, 2}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->TimerIndex(), 1);
        EXPECT_FLOAT_EQ(e->position.x, 289.0f);
        EXPECT_EQ(e->HeadingIn(), 1024);
        EXPECT_FLOAT_EQ(e->SpeedStep(), 0.05f);
        EXPECT_FLOAT_EQ(e->TopSpeed(), 4.0f);
        // The knight enters at its top speed; the step of 0.05 acts on it only later, during the
        // run.
        EXPECT_FLOAT_EQ(e->speed, 4.0f);
        EXPECT_EQ(e->HeadingOut(), 3072);
        EXPECT_EQ(e->entryDelay, 12);
        EXPECT_EQ(e->dropItemKind, ITEM_BOMB);
        EXPECT_FLOAT_EQ(e->life, 15.0f);
        EXPECT_EQ(e->Pool()->Size(), 512);
    }
}

// Feeds values outside their ranges and checks what each is turned into, including that the enemy
// still becomes active and starts no timer.
TEST_F(Placement, BadEventValuesAreBounded) {
    CZako01CKind kind;
    auto* e = Spawned<CZako01C>(kind, EnemyEvent(SPAWN_ZAKO01C,
                                                 {12, 100, 100, -1024, 1, 5, 5, 1e20f, 5, -7, 9}));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->TimerIndex(), -1) << "timer 12 names no timer";
    // Angles keep their low 12 bits, so -1024 becomes 3072.
    EXPECT_EQ(e->Heading(), 3072);
    // 1e20 does not fit an int, and casting it directly would be undefined behaviour, so it is
    // first held at the largest int; the low 12 bits of that are 4095.
    EXPECT_EQ(e->TurnStep(), 2147483647 & 0xFFF);
    EXPECT_EQ(e->entryDelay, 0);
    EXPECT_EQ(e->dropItemKind, ITEM_NONE) << "item kind 9";
    // The delay of -7 was raised to 0, so the entry state ends in the first update.
    EXPECT_EQ(UpdateUntilActive(e), 1);
    for (const ActionTimer& timer : e->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
}

using Flash = CastTest;

TEST_F(Flash, OverlayShowsForTwoFramesAfterAHit) {
    CEnemy01BKind kind;
    auto* e = Spawned<CEnemy01B>(kind, EnemyEvent(SPAWN_ENEMY01B, {200, 200, 200, 200, 0, 0, 0, 0}));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(UpdateUntilActive(e), 1);
    // Power 1 against a life of 3 leaves the enemy alive, so the flash can run its course.
    HitShape shot = CircleShot(e->position, 1.0f);
    ASSERT_TRUE(e->HitTest(&shot));
    // Frame n: hit after the update; then frames n+1 .. n+3.
    const int alphas[4] = {0, 255, 255, 128};
    // In the frame of the hit the overlay is already drawn, but with alpha 0, so it is visible
    // only in the next two frames. By the fourth frame hitFlash has run out, and the alpha of 128
    // is not drawn.
    const bool overlays[4] = {true, true, true, false};
    for (int frame = 0; frame < 4; ++frame) {
        if (frame > 0) {
            e->Update();
        }
        EXPECT_EQ(e->whiteAlpha, alphas[frame]) << frame;
        EXPECT_EQ(e->hitFlash > 0, overlays[frame]) << frame;
        // Quads wait in the white picture until Flush, so the change in its vertex count shows
        // what this Draw added: 4 for one quad, 0 for none.
        const int before = e->WhiteTexture()->VertexCount();
        e->Draw();
        EXPECT_EQ(e->WhiteTexture()->VertexCount() - before, overlays[frame] ? 4 : 0) << frame;
    }
    e->MainTexture()->Flush();
    e->WhiteTexture()->Flush();
}

TEST_F(Flash, Enemy02NeverFlashes) {
    CEnemy02BKind kind;
    auto* e = Spawned<CEnemy02B>(kind, EnemyEvent(SPAWN_ENEMY02B, {200, 200, 1024, 0, 0, 0}));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(UpdateUntilActive(e), 1);
    // Enough life to survive the hit. The drop from 5 to 4 proves that it landed, so a hitFlash of
    // 0 cannot just mean a miss.
    e->life = 5.0f;
    HitShape shot = CircleShot(e->position, 1.0f);
    ASSERT_TRUE(e->HitTest(&shot));
    EXPECT_EQ(e->hitFlash, 0);
    EXPECT_FLOAT_EQ(e->life, 4.0f);
}

using Defeat = CastTest;

// Runs the same kill twice, with a circle that asks for automatic collection and with a box that
// does not. The score, popup, burst and effect must come out alike; only the item's autoCollect
// differs.
TEST_F(Defeat, KillGivesScorePopupItemAndBurst) {
    for (const bool box : {false, true}) {
        // Without this reset and the effect clearing below, the second round would add to the
        // first and the fixed totals would not hold.
        ResetGameScore();
        CEffectList::Clear();
        CEnemy01AKind kind;
        auto* e = Spawned<CEnemy01A>(kind, EnemyEvent(SPAWN_ENEMY01A, {200, 200, 200, 200, 0, 0, 0, 1}));
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(UpdateUntilActive(e), 1);
        HitShape shot = box ? BoxShot(e->position, 2.0f) : CircleShot(e->position, 2.0f, 1);
        ASSERT_TRUE(e->HitTest(&shot)) << box;
        EXPECT_EQ(e->state, OBJ_DEAD);
        EXPECT_EQ(GetScore(), 10u);
        EXPECT_EQ(GetChain(), 1);
        EXPECT_EQ(CChainPopup::Timer(), 150);
        EXPECT_EQ(e->item.state, 2);
        EXPECT_EQ(e->item.kind, ITEM_POWER);
        EXPECT_EQ(e->item.autoCollect, box ? 0 : 1);
        EXPECT_TRUE(e->Burst(0).IsActive());
        EXPECT_EQ(CEffectList::GetCount(), 1);
        HitShape again = CircleShot(e->position, 2.0f);
        EXPECT_FALSE(e->HitTest(&again)) << "a dead enemy is not hit";
        // The kind and its enemy are destroyed at the end of this round, so the registry is
        // emptied while they still exist.
        CObjectRegistry::ClearAll();
    }
}

// Two ways to get no item: a stage zako whose event says -1, and a demo enemy, which is spawned
// from points and is given no item value at all. Both still show their burst.
TEST_F(Defeat, NoItemForMinusOneAndDemoKindsGiveABurstOnly) {
    CZako01BKind zakos;
    auto* z = Spawned<CZako01B>(zakos, EnemyEvent(SPAWN_ZAKO01B, {200, 200, 1024, 0, 0, -1}));
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(UpdateUntilActive(z), 1);
    HitShape shot = CircleShot(z->position, 5.0f);
    ASSERT_TRUE(z->HitTest(&shot));
    EXPECT_EQ(z->state, OBJ_DEAD);
    EXPECT_FALSE(z->item.IsActive());
    EXPECT_TRUE(z->Burst(0).IsActive());

    CEnemy01CKind demo;
    ASSERT_TRUE(demo.Load());
    // The demo kinds take start, target, exit and delay directly instead of a stage event. Start
    // and target are equal here, so the enemy stays where the shot is aimed.
    ASSERT_TRUE(demo.Spawn(Point(100, 100), Point(100, 100), Point(100, 900), 0));
    auto* d = static_cast<CEnemy01C*>(demo.live.back().get());
    ASSERT_EQ(UpdateUntilActive(d), 1);
    HitShape kill = CircleShot(d->position, 7.0f);
    ASSERT_TRUE(d->HitTest(&kill));
    EXPECT_EQ(d->state, OBJ_DEAD);
    EXPECT_FALSE(d->item.IsActive());
    EXPECT_TRUE(d->Burst(0).IsActive());
    // The zako above was the first kill and no reset lies between, so the chain stands at 2.
    EXPECT_EQ(GetChain(), 2) << "a demo kill still counts";
}

using Timeline = CastTest;

// No level is set here, so the one the fixture starts with applies. Frames are counted from the
// first update after arrival: three bullets in frame 151, one more in 155, and the hover state in
// that same frame.
TEST_F(Timeline, Enemy01AVeryEasyFiresItsFanThenOneShotThenHovers) {
    CEnemy01AKind kind;
    auto* e = Spawned<CEnemy01A>(kind, EnemyEvent(SPAWN_ENEMY01A, {200, 200, 200, 200, 0, 0, 0, 0}));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(UpdateUntilActive(e), 1);
    e->Update();
    ASSERT_EQ(e->state, 4) << "target on the start: arrives in the first approach frame";
    std::vector<std::pair<int, std::size_t>> volleys;
    int hoverFrame = -1;
    for (int frame = 1; frame <= 200 && hoverFrame < 0; ++frame) {
        const std::size_t before = e->Pool()->ActiveCount();
        e->Update();
        if (e->Pool()->ActiveCount() != before) {
            // Keeps the frame together with the number of bullets added, so the fan and the single
            // shot can be told apart.
            volleys.emplace_back(frame, e->Pool()->ActiveCount() - before);
        }
        if (e->state == 5) {
            hoverFrame = frame;
        }
    }
    ASSERT_EQ(volleys.size(), 2u);
    EXPECT_EQ(volleys[0], std::make_pair(151, std::size_t{3}));
    EXPECT_EQ(volleys[1], std::make_pair(155, std::size_t{1}));
    EXPECT_EQ(hoverFrame, 155);
}

// Guards the countdowns against lengths that are already 0 or negative. A counter that was
// decremented first and then compared with 0 would run past it and hold the enemy in that state.
TEST_F(Timeline, ZeroLengthPausesAndWaitsDoNotFreeze) {
    CZako01CKind zakos;
    // Run and pause are 0 and the turn lasts -5 frames; the negative length has to pass just as
    // quickly as the zeros.
    auto* z = Spawned<CZako01C>(zakos, EnemyEvent(SPAWN_ZAKO01C,
                                                  {0, 289, 300, 1024, 1, 0, 0, 0, -5, 0, 0}));
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(UpdateUntilActive(z), 1);
    int frames = 0;
    while (z->state != 7 && frames < 10) {
        z->Update();
        ++frames;
    }
    EXPECT_EQ(z->state, 7) << "run, pause and turn of 0 frames pass in one frame each";

    CKnight01BKind knights;
    // Run, stop and wait are all 0 here. The cap of 10 updates below makes a stuck state show up
    // as a failed check.
    auto* k = Spawned<CKnight01B>(knights, EnemyEvent(SPAWN_KNIGHT01B,
                                                      {0, 289, 300, 1024, 0, 2, 0, 0, 0, 3072, 0, 0}));
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(UpdateUntilActive(k), 1);
    frames = 0;
    while (k->state != 6 && frames < 10) {
        k->Update();
        ++frames;
    }
    EXPECT_EQ(k->state, 6);
}

// Checks that an approach in a rounded direction still ends in an arrival and does not pass the
// target and fly on. The 20 slanted paths run from (30, -20) to (529, 580) up to (505, -20) to
// (54, 580), so they lean both ways and at many angles.
TEST_F(Timeline, EveryApproachOfTheClassesArrives) {
    CEnemy01BKind kind;
    CKnight01AKind knights;
    for (int i = 0; i < 20; ++i) {
        const float x = 30.0f + 25.0f * static_cast<float>(i);
        auto* e = Spawned<CEnemy01B>(kind, EnemyEvent(SPAWN_ENEMY01B, {x, -20, 559 - x, 580, 0, 0, 0, 0}));
        auto* k = Spawned<CKnight01A>(knights, EnemyEvent(SPAWN_KNIGHT01A, {x, -20, 559 - x, 580, 0, 0}));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(k, nullptr);
        int enemyArrival = -1;
        int knightArrival = -1;
        // Goes on until both have arrived; the first arrival is kept while the slower one catches
        // up. Only this round's pair is updated, though the kinds still hold the earlier ones.
        for (int frame = 1; frame <= 2000 && (enemyArrival < 0 || knightArrival < 0); ++frame) {
            e->Update();
            k->Update();
            if (enemyArrival < 0 && e->state == 4) {
                enemyArrival = frame;
            }
            if (knightArrival < 0 && k->state == 4) {
                knightArrival = frame;
            }
        }
        EXPECT_GT(enemyArrival, 0) << x;
        EXPECT_GT(knightArrival, 0) << x;
    }
}

TEST_F(Timeline, Zako01CColumnsCome121FramesAfterItsFirstActiveFrame) {
    CZako01CKind kind;
    auto* z = Spawned<CZako01C>(kind, EnemyEvent(SPAWN_ZAKO01C,
                                                 {1, 289, 100, 1024, 0.5f, 30, 40, 8, 60, 0, 0}));
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(UpdateUntilActive(z), 1);
    int fired = -1;
    for (int frame = 1; frame <= 300 && fired < 0; ++frame) {
        z->Update();
        if (z->Pool()->ActiveCount() > 0) {
            fired = frame;
        }
    }
    // The first active frame is frame 1: it sets the 120-frame wait.
    EXPECT_EQ(fired, 1 + 121);
    // The run takes 30 frames and the pause 40, so the 60-frame turn covers roughly frames 71 to
    // 130, and frame 122 falls inside it.
    EXPECT_EQ(z->state, 6) << "turning when the columns come";
}

// Measures how long the falling enemy stays in state 3, then where a demo enemy is removed. The
// demo exit at y 2000 lies far beyond the limit, so it is the limit and not the exit that ends the
// flight.
TEST_F(Timeline, Enemy02AFallsUntilBelow830AndDemoKindsLeaveFarOut) {
    CEnemy02AKind kind;
    auto* e = Spawned<CEnemy02A>(kind, EnemyEvent(SPAWN_ENEMY02A, {0, 0, 0}));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(UpdateUntilActive(e), 1);
    int frames = 0;
    while (e->state == 3 && frames < 2000) {
        e->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 831);

    CEnemy01DKind demo;
    ASSERT_TRUE(demo.Load());
    ASSERT_TRUE(demo.Spawn(Point(300, 300), Point(300, 300), Point(300, 2000), 0));
    auto* d = static_cast<CEnemy01D*>(demo.live.back().get());
    ASSERT_EQ(UpdateUntilActive(d), 1);
    float lastY = 0.0f;
    for (int frame = 0; frame < 2000 && d->state != OBJ_DEAD; ++frame) {
        // Taken before the update, so after the loop lastY is the last position that was still
        // allowed and position.y the first that was not. Together they place the limit at 728,
        // which is 600 plus a margin of 128.
        lastY = d->position.y;
        d->Update();
    }
    EXPECT_EQ(d->state, OBJ_DEAD);
    EXPECT_LE(lastY - 128.0f, 600.0f);
    EXPECT_GT(d->position.y - 128.0f, 600.0f);
    EXPECT_EQ(d->Pool()->ActiveCount(), 0u) << "01D never fires";
}

TEST_F(Timeline, BodyContactUsesEachRowsRadius) {
    StandInPlayer player(289, 500);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    CEnemy01BKind enemies;
    CZako01AKind zakos;
    CKnight01BKind knights;
    auto* e = Spawned<CEnemy01B>(enemies, EnemyEvent(SPAWN_ENEMY01B, {100, 100, 100, 100, 0, 0, 0, 0}));
    auto* z = Spawned<CZako01A>(zakos, EnemyEvent(SPAWN_ZAKO01A, {100, 100, 0, 0, 0, 0}));
    auto* k = Spawned<CKnight01B>(knights, EnemyEvent(SPAWN_KNIGHT01B,
                                                      {0, 100, 100, 0, 0, 0, 50, 50, 50, 0, 0, 0}));
    const std::pair<CEnemyBase*, float> cases[] = {{e, 12.0f}, {z, 12.0f}, {k, 35.0f}};
    for (const auto& [enemy, radius] : cases) {
        ASSERT_NE(enemy, nullptr);
        enemy->Update();
        // The update before this one ends the entry state. Clearing the count here means exactly
        // one active update is measured.
        player.touches = 0;
        enemy->Update();
        EXPECT_EQ(player.touches, 1);
        EXPECT_FLOAT_EQ(player.lastRadius, radius);
    }
    // The registry holds the address of player, a local variable, so it must be emptied before the
    // test returns.
    CObjectRegistry::ClearAll();
}

using Kinds = CastTest;

// Runs a script with the stage kinds through the roster, as a stage would. Enemy01A appears twice
// to show that two instances use the same pictures, and the Enemy01C event has no values: its kind
// exists afterwards but holds no enemy.
TEST_F(Kinds, RosterSpawnsEveryStageKindAndSharesItsPictures) {
    // The roster can only find kinds that are registered, so this comes before SpawnStageEnemies.
    RegisterSmallEnemyKinds();
    CStageScript script;
    const std::vector<StageEvent> events = {
        EnemyEvent(SPAWN_ENEMY01A, {100, -20, 200, 200, 600, 700, 0, 0}),
        EnemyEvent(SPAWN_ENEMY01A, {150, -20, 250, 200, 600, 700, 0, 0}),
        EnemyEvent(SPAWN_ENEMY02A, {0, 0, 0}),
        EnemyEvent(SPAWN_ENEMY02B, {30, 30, 0, 1, 0, 0}),
        EnemyEvent(SPAWN_ENEMY01B, {100, -20, 200, 200, 600, 700, 0, 0}),
        EnemyEvent(SPAWN_ZAKO01A, {100, -20, 1024, 1, 0, 0}),
        EnemyEvent(SPAWN_KNIGHT01A, {100, -20, 200, 200, 0, 0}),
        EnemyEvent(SPAWN_ZAKO01B, {100, -20, 1024, 1, 0, 0}),
        EnemyEvent(SPAWN_ZAKO01C, {0, 100, -20, 1024, 1, 40, 20, 8, 32, 0, 0}),
        EnemyEvent(SPAWN_ZAKO02, {0, 100, -20, 1024, 1, 40, 20, 8, 32, 0, 0}),
        EnemyEvent(SPAWN_KNIGHT01B, {0, 100, -40, 1024, 0.05f, 3, 60, 30, 60, 3072, 0, 0}),
        EnemyEvent(SPAWN_KNIGHT02, {1, 100, -40, 1024, 0.05f, 3, 60, 30, 60, 3072, 0, 0}),
        EnemyEvent(SPAWN_ENEMY01C, {}),
    };
    for (const StageEvent& e : events) {
        script.Append(std::make_unique<StageEvent>(e));
    }
    CEnemyRoster roster;
    ASSERT_TRUE(roster.SpawnStageEnemies(&script));
    auto* enemy01a = roster.KindOf(SPAWN_ENEMY01A);
    ASSERT_NE(enemy01a, nullptr);
    // The roster hands out a general base pointer; the cast to its wrapper type gives access to
    // the concrete kind and its live list. The type named here must match the spawn type asked for
    // above.
    CEnemy01AKind& kind = static_cast<sorine::RosterKindOf<CEnemy01AKind>*>(enemy01a)->Get();
    ASSERT_EQ(kind.live.size(), 2u);
    auto* first = static_cast<CEnemy01A*>(kind.live[0].get());
    auto* second = static_cast<CEnemy01A*>(kind.live[1].get());
    EXPECT_EQ(first->MainTexture(), second->MainTexture());
    EXPECT_EQ(first->MainTexture(), kind.mainTexture);
    auto* demo = roster.KindOf(SPAWN_ENEMY01C);
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(static_cast<sorine::RosterKindOf<CEnemy01CKind>*>(demo)->Get().live.empty());

    // Steps a frame in order: enemies, drawing, bullets and items, and removals last, once nothing
    // is going through the objects any more.
    for (int frame = 0; frame < 300; ++frame) {
        roster.UpdateAll();
        roster.DrawAll();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    // Has to be read before ReleaseAll, because kind refers to an object the roster holds.
    EXPECT_EQ(kind.mainTexture->VertexCount(), 0) << "the kind flushes its pictures";
    roster.ReleaseAll();
}

// Drawing by kind queues the quads of all instances and sends them once per picture, so two zakos
// with one flash make two draw calls, not three.
TEST_F(Kinds, InstancesOfOneKindDrawInOneFlushPerPicture) {
    CZako01AKind kind;
    auto* a = Spawned<CZako01A>(kind, EnemyEvent(SPAWN_ZAKO01A, {100, 100, 1024, 0, 0, 0}));
    auto* b = Spawned<CZako01A>(kind, EnemyEvent(SPAWN_ZAKO01A, {200, 100, 1024, 0, 0, 0}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Takes both zakos out of the entry state; their speed is 0, so the shot below is aimed at
    // where b stays.
    kind.UpdateAll();
    HitShape shot = CircleShot(b->position, 1.0f);
    ASSERT_TRUE(b->HitTest(&shot));
    sorine::testing::ClearVideoRecord();
    kind.DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 2u) << "main picture, then white picture";
    EXPECT_EQ(draws[0].vertices.size(), 8u) << "both zakos in one call";
    EXPECT_EQ(draws[1].vertices.size(), 4u) << "only the one that was hit flashes";
    EXPECT_EQ(draws[0].vertices[0].colour, 0xFFFFFFFFu);
    // The top byte of the colour is the alpha. The overlay is sent in the frame of the hit but
    // cannot be seen until the next update raises it.
    EXPECT_EQ(draws[1].vertices[0].colour >> 24, 0u) << "alpha 0 in the frame of the hit";
}

// Calls Load directly because the Spawned helper expects it to succeed. After a failed load, Spawn
// must refuse too and leave the live list empty.
TEST_F(Kinds, MissingPictureFailsTheLoad) {
    RemoveFile("knight02_a.bmp");
    CKnight02Kind kind;
    EXPECT_FALSE(kind.Load());
    EXPECT_FALSE(kind.Spawn(EnemyEvent(SPAWN_KNIGHT02, {})));
    EXPECT_TRUE(kind.live.empty());
}

}  // namespace
}  // namespace sorine::cast::test
