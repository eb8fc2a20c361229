/*
 * Drives a CBossSefa2 frame by frame through the fixture and checks its loading, its descent, the
 * flight home after a bar breaks, the retreat and the defeat. A test spawns the boss, steps it to
 * a numbered state or writes the state directly, then applies Damage or a Shoot and reads the
 * boss's fields after further steps. AtHome takes the short way to state 14 by writing bar flags,
 * life and position together, since these must agree for the next damage to cross the intended
 * bar. Score, Chain and BossState are globals that the boss changes as well.
 */
#include "game/cast/boss_sefa2.h"

#include "game/engine/random.h"
#include "game/play/bullet.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "tests/cast/boss_fixture.h"

#include <algorithm>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

class BossSefa2Test : public BossTest {
protected:
    CBossSefa2* Spawn(int delay = 0) { return SpawnBoss<CBossSefa2Kind>(delay); }

    // A shot on the boss's position: whether it was consumed.
    static bool Shoot(CBossSefa2* boss, float power) {
        HitShape shot;
        shot.flags = SHAPE_CIRCLES;
        shot.circleCount = 1;
        shot.circleCentres[0] = boss->position;
        shot.circleRadii[0] = 4.0f;
        shot.power = power;
        // The hit goes through the registry and not through Damage, so it also covers whether the
        // boss takes the shot at all. A nonzero result means the shot was consumed, which does not
        // imply that life was lost.
        return CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST) != 0;
    }

    // A boss standing at home in its last state, bar 2 broken.
    CBossSefa2* AtHome() {
        AddPlayer();
        CBossSefa2* boss = Spawn(0);
        // The entrance runs for real up to state 7 before anything is overwritten. If that state
        // is not reached in 100 steps, the boss is returned unprepared but not null, so a caller's
        // null check does not catch it.
        if (boss != nullptr && StepUntilState(boss, 7, 100)) {
            boss->barFlags = {0, 0, 1};
            boss->life = 200.0f;
            boss->position = CBossSefa::HomePoint();
            boss->state = 14;
        }
        return boss;
    }
};

TEST_F(BossSefa2Test, LoadsWithoutDefeatSoundsOrCutIn) {
    RemoveFile("Defeating.ogg");
    RemoveFile("Defeating02.ogg");
    RemoveFile("sefa_cutin01.bmp");
    RemoveFile("sefa_01.ogg");
    CBossSefa2* boss = Spawn(0);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->defeatSounds[0], nullptr);
    // Unlike the defeat sounds, every voice must be present even with the other files removed.
    for (CSoundEffect* voice : boss->voices) {
        EXPECT_NE(voice, nullptr);
    }
    EXPECT_EQ(boss->stepValue, 4);
    EXPECT_EQ(boss->life, 300.0f);
}

TEST_F(BossSefa2Test, MissingVoiceFailsTheLoad) {
    RemoveFile("odra_03.ogg");
    EXPECT_EQ(Spawn(0), nullptr);
}

TEST_F(BossSefa2Test, ShotsDuringTheDescentLowerItsLife) {
    AddPlayer();
    CBossSefa2* boss = Spawn(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 4, 5));
    Step();
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_TRUE(Shoot(boss, 2.0f));
    EXPECT_EQ(boss->life, 298.0f);
    // The shot has already cost 2 of 300 life here, so taking damage does not depend on BossState
    // being active.
    EXPECT_NE(BossState, BOSS_ACTIVE);
    ASSERT_TRUE(StepUntilState(boss, 7, 100));
    EXPECT_FLOAT_EQ(boss->position.y, 150.75f);
    EXPECT_EQ(BossState, BOSS_ACTIVE);
}

TEST_F(BossSefa2Test, SecondBarSendsItHomeWhereCarriersFollowEvery601Frames) {
    AddPlayer();
    CBossSefa2* boss = Spawn(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 7, 100));
    Step();
    boss->position = Vector3{200.0f, 0.0f, 150.0f};
    // Timer 1 is given a running value so that the stop expected after the break is a visible
    // change.
    boss->timers[1].countdown = 40;
    boss->Damage(100.0f);
    Step();
    EXPECT_EQ(boss->state, 13);
    EXPECT_EQ(boss->timers[0].countdown, TIMER_STOPPED);
    EXPECT_EQ(boss->timers[1].countdown, TIMER_STOPPED);
    // Timer 2 is due at once, yet it has to wait for the flight home: the first carriers appear in
    // frame 0 of state 14.
    EXPECT_EQ(boss->timers[2].countdown, 0);

    // Returning home: a shot on it is consumed without damage.
    for (int frame = 0; frame < 130; ++frame) {
        Step();
    }
    ASSERT_EQ(boss->state, 13);
    EXPECT_TRUE(Shoot(boss, 5.0f));
    EXPECT_EQ(boss->life, 200.0f);
    EXPECT_EQ(boss->hitFlash, 0);
    ASSERT_TRUE(StepUntilState(boss, 14, 100));
    EXPECT_EQ(boss->invulnerable, 0);

    std::vector<int> carrierFrames;
    std::set<int> graphics;
    for (int frame = 0; frame < 1300; ++frame) {
        const std::size_t before = boss->Pool()->ActiveCount();
        Step();
        // A net gain of more than 5 bullets in one frame marks a carrier volley; smaller gains
        // come from other fire and are ignored.
        if (boss->Pool()->ActiveCount() > before + 5) {
            carrierFrames.push_back(frame);
        }
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
            graphics.insert(static_cast<CBullet*>(object)->graphic);
        }
        EXPECT_EQ(boss->state, 14);
    }
    // With 601 frames between volleys they fall on frames 0, 601 and 1202; the next would be 1803,
    // past the 1300 frames stepped.
    ASSERT_EQ(carrierFrames.size(), 3u);
    EXPECT_EQ(carrierFrames[0], 0);
    EXPECT_EQ(carrierFrames[1] - carrierFrames[0], 601);
    EXPECT_EQ(carrierFrames[2] - carrierFrames[1], 601);
    EXPECT_EQ(graphics, (std::set<int>{12, 24}));
}

TEST_F(BossSefa2Test, FirstBarOnlyInterruptsWithTheRetreat) {
    CBossSefa2* boss = AtHome();
    ASSERT_NE(boss, nullptr);
    boss->timers[2].countdown = 300;
    const float homeY = boss->position.y;
    boss->Damage(150.0f);
    // Damage stops at the bar's edge: 200 - 150 would be 50, but life is held at 100.
    EXPECT_EQ(boss->life, 100.0f);
    std::vector<int> states;
    float highest = homeY;
    for (int frame = 0; frame < 125; ++frame) {
        Step();
        // The smaller y is the higher place on the screen, hence min for the highest point.
        highest = std::min(highest, boss->position.y);
        if (states.empty() || states.back() != boss->state) {
            states.push_back(boss->state);
        }
        if (boss->state != 14) {
            EXPECT_EQ(boss->timers[2].countdown, 300) << "no timer counts in the retreat";
        }
    }
    EXPECT_EQ(states,
              (std::vector<int>{ENEMY_RETREAT, ENEMY_RETREAT_HOLD, ENEMY_RETREAT_RETURN, 14}));
    EXPECT_FLOAT_EQ(homeY - highest, 52.5f);
    EXPECT_EQ(boss->barFlags[1], 1);
}

TEST_F(BossSefa2Test, DefeatFadesTheSilhouetteAndScoresItsOwnValue) {
    CBossSefa2* boss = AtHome();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 1, 1};
    boss->life = 1.0f;
    // A value other than TIMER_STOPPED is needed for the later check to show that the defeat
    // leaves this timer running.
    boss->timers[2].countdown = 0;
    Chain = 2;
    boss->Damage(5.0f);
    // The state changes inside Damage itself, before the next Step.
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    EXPECT_EQ(GetScore(), 30u) << "10 times the chain of 3";
    EXPECT_NE(boss->timers[2].countdown, TIMER_STOPPED) << "the timers are left alone";
    Step();
    EXPECT_EQ(boss->whiteAlpha, 255);
    EXPECT_EQ(boss->alpha, 0);
    int frames = 0;
    int lastWhite = 255;
    // The limit of 400 keeps a fade that never ends from hanging the test; the exact length is
    // checked after the loop.
    while (boss->state == ENEMY_DEFEAT_FLASH && frames < 400) {
        Step();
        ++frames;
        EXPECT_LE(boss->whiteAlpha, lastWhite);
        EXPECT_GE(boss->whiteAlpha, 0);
        EXPECT_EQ(boss->alpha, 0) << "only the silhouette shows";
        lastWhite = boss->whiteAlpha;
    }
    EXPECT_EQ(frames, 128);
    EXPECT_EQ(boss->state, ENEMY_DEFEAT_FADE);
    EXPECT_NE(BossState, BOSS_DEFEATED);
    Step();
    EXPECT_EQ(boss->state, OBJ_DEAD);
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    EXPECT_EQ(player_->holdFlag, 0) << "this defeat does not hold the player";
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
}

} // namespace
} // namespace sorine::cast::boss_test
