/*
 * Runs a battle of four knights frame by frame and checks its entrance, shielding, hits, defeats,
 * gauges, drawing and loading. A battle comes from SpawnBattle(), which starts it at its entrance
 * delay, or from FightingBattle(), which hands it over ready to be hit; StepBattle() and
 * StepUntil() then move it on, the latter answering with the frames it took. Shots go to the
 * battle's HitTest(), which passes them to the knights, since the battle alone stands in
 * CObjectRegistry. Several cases write a knight's state directly, 12 for one that is up and
 * OBJ_DEAD for one that is gone, which skips its defeat. BossState, BossGauge, the score and the
 * registry are shared globals, so they are read right after the step that should change them.
 */
#include "tests/cast/knights_fixture.h"

#include "game/cast/boss_kinds.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/score.h"
#include "platform/testing.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using KnightsBattleTest = KnightsTest;

// The pointers lead into the battle's own members, so they are valid only as long as the battle
// is. The order here is neither the drawing order nor the order in which shots are offered.
std::array<CBattleKnight*, 4> AllKnights(CKnightsBattle& battle) {
    return {&battle.morkel, &battle.odra, &battle.pirelle, &battle.talvenna};
}

// The delay counts down twice per frame of play; the knights then come in, the player is held
// until the talvenna knight has finished its entrance, and BossState turns active.
TEST_F(KnightsBattleTest, EntranceDelayPlacementAndHold) {
    AddPlayer();
    CKnightsBattle* battle = SpawnBattle(120);
    ASSERT_NE(battle, nullptr);
    // After 59 frames the delay stands at 120 - 2 * 59 = 2, so this is the last frame of waiting;
    // the 60th takes it to 0.
    StepBattle(59);
    EXPECT_EQ(battle->state, 2);
    // During the delay the battle is not yet registered, so neither shots nor homing can find it.
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
    EXPECT_EQ(battle->pirelle.state, OBJ_CREATED);
    StepBattle();
    EXPECT_EQ(battle->state, 3);
    // One entry, not five: the knights are never enemies of their own in the registry and are
    // reached only through the battle.
    ASSERT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY)[0], battle);
    EXPECT_EQ(player_->holdFlag, 1);
    struct Start {
        const CBattleKnight* knight;
        float x, y;
    };
    for (const Start& start :
         {Start{&battle->pirelle, 289.0f, 45.0f}, Start{&battle->morkel, 289.0f, 200.0f},
          Start{&battle->talvenna, 65.0f, 150.0f}, Start{&battle->odra, 514.0f, 150.0f}}) {
        EXPECT_EQ(start.knight->state, 2);
        EXPECT_FLOAT_EQ(start.knight->position.x, start.x);
        EXPECT_FLOAT_EQ(start.knight->position.y, start.y);
    }
    EXPECT_EQ(BossState, BOSS_NONE);
    // Entrance: one frame to start, 60 shown, 10 stretched, 60 settling.
    const int frames = StepUntil(battle->talvenna, 6, 400);
    // The parts add up to 1 + 60 + 10 + 60 = 131, so a change to any one phase of the entrance
    // shows here.
    EXPECT_EQ(frames, 131);
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    EXPECT_EQ(battle->state, 4);
    // BossState turns active one frame before the player is let go: the battle passes through
    // state 4 first and clears the hold on its way to 5.
    EXPECT_EQ(player_->holdFlag, 1);
    StepBattle();
    EXPECT_EQ(battle->state, 5);
    EXPECT_EQ(player_->holdFlag, 0);
    for (CBattleKnight* knight : AllKnights(*battle)) {
        // A lower bound, because a knight may already have moved on from 12 to a state of its own.
        EXPECT_GE(knight->state, 12);
        EXPECT_EQ(knight->alpha, 255);
    }
}

// Frames that are only drawn (pause, fades) leave the battle where it was.
TEST_F(KnightsBattleTest, DrawingAloneDoesNotMoveTheBattle) {
    // A delay of 4 lasts two frames of play, so ten draws would use it up several times over if
    // drawing counted. The first step leaves 2 and the second reaches 0.
    CKnightsBattle* battle = SpawnBattle(4);
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 10; ++i) {
        battle->Draw();
    }
    EXPECT_EQ(battle->state, 2);
    StepBattle();
    EXPECT_EQ(battle->state, 2);
    StepBattle();
    EXPECT_EQ(battle->state, 3);
    // The same check again once the knights are in, since they have their own states and counters
    // that drawing could advance.
    const int talvennaState = battle->talvenna.state;
    for (int i = 0; i < 10; ++i) {
        battle->Draw();
    }
    EXPECT_EQ(battle->talvenna.state, talvennaState);
}

TEST_F(KnightsBattleTest, EntranceAnimationOfOneKnight) {
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    // With no delay the knights are placed and start their entrance in the first frame.
    StepBattle();
    CBattleKnight& knight = battle->pirelle;
    ASSERT_EQ(knight.state, 3);
    // The circle's fade-in lasts exactly as long as state 3, so it is fully shown when the knight
    // starts to stretch.
    EXPECT_EQ(knight.Circle(0)->GetFadeInFrames(), 60);
    EXPECT_FLOAT_EQ(knight.Circle(0)->position.x, 289.0f);
    ASSERT_EQ(StepUntil(knight, 4, 100), 60);
    EXPECT_EQ(knight.Circle(0)->spin, 128);
    // Three frames into the stretch the scales have made two moves of 0.05: the width is 0.6 and
    // the height 1.4. The knight shows only as its white sheet, as its own alpha is still 0.
    StepBattle(3);
    EXPECT_EQ(knight.whiteAlpha, 255);
    EXPECT_EQ(knight.alpha, 0);
    EXPECT_FLOAT_EQ(knight.yScale, 1.5f - 0.05f * 2.0f);
    EXPECT_FLOAT_EQ(knight.xScale, 0.5f + 0.05f * 2.0f);
    // The 3 frames above and these 7 make the 10 of the stretch, which is what the width needs to
    // grow from 0.5 to 1.0 in steps of 0.05.
    ASSERT_EQ(StepUntil(knight, 5, 100), 7);
    EXPECT_FLOAT_EQ(knight.xScale, 1.0f);
    StepBattle(30);
    EXPECT_EQ(knight.alpha, 255);
    // Thirty frames give 29 fade steps: 255 - 123.25 = 131.75, cut to 131. At 4.25 a step the
    // white is gone after 60, the length of this phase. The spin below is cut the same way, from
    // 189.87 to 189.
    EXPECT_EQ(knight.whiteAlpha, static_cast<int>(255.0f - 4.25f * 29.0f));
    EXPECT_EQ(knight.Circle(0)->spin, static_cast<int>(128.0f + 2.1333334f * 29.0f));
}

// The shielding rule: which knights lose life, and what the battle answers.
TEST_F(KnightsBattleTest, MorkelShieldsTheOthers) {
    struct Case {
        const char* name;
        bool morkelUp;
        bool keepTesting;
        bool atMorkel;  // the shot covers the morkel knight
        bool atPirelle; // ... and/or the pirelle knight
        bool hit;
        float morkelLoss;
        float pirelleLoss;
    };
    const Case cases[] = {
        {"shielded", true, false, false, true, true, 0.0f, 0.0f},
        {"shield itself", true, false, true, false, true, 2.0f, 0.0f},
        {"piercing through the shield", true, true, true, true, true, 2.0f, 0.0f},
        {"miss", true, false, false, false, false, 0.0f, 0.0f},
        {"shield gone", false, false, false, true, true, 0.0f, 2.0f},
        {"both in one shot, first stops", true, false, true, true, true, 2.0f, 0.0f},
    };
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battle->morkel.state = c.morkelUp ? 12 : OBJ_DEAD;
        // Life and flash are set anew in each case, so the losses below belong to one shot and a
        // flash of 3 cannot be left over from the case before.
        battle->morkel.life = 50.0f;
        battle->pirelle.life = 100.0f;
        battle->morkel.hitFlash = battle->pirelle.hitFlash = 0;
        // Side by side, 30 pixels apart, far from the other two.
        battle->morkel.position = Vector3{200.0f, 0.0f, 300.0f};
        // The third value of a Vector3 brace is the one read back as y; the second stays 0 on the
        // field.
        battle->pirelle.position = Vector3{230.0f, 0.0f, 300.0f};
        HitShape shape;
        shape.flags = SHAPE_CIRCLES;
        shape.power = 2.0f;
        shape.sparkKind = 0;
        shape.keepTesting = c.keepTesting ? 1 : 0;
        if (c.atMorkel) {
            // The count is the next free slot: the centre goes in first and the radius line then
            // raises the count, so both arrays stay in step. With both flags set, the shot carries
            // one circle for each knight.
            shape.circleCentres[shape.circleCount] = battle->morkel.position;
            shape.circleRadii[shape.circleCount++] = 2.0f;
        }
        if (c.atPirelle) {
            shape.circleCentres[shape.circleCount] = battle->pirelle.position;
            shape.circleRadii[shape.circleCount++] = 2.0f;
        }
        // A shot without circles could not show a miss by distance, so the miss case gets one
        // circle well away from the knights.
        if (shape.circleCount == 0) {
            shape.circleCentres[0] = Vector3{400.0f, 0.0f, 500.0f};
            shape.circleRadii[0] = 2.0f;
            shape.circleCount = 1;
        }
        // The answer says whether the shot was stopped, not whether it hurt: in the "shielded"
        // case it is true although nobody loses life.
        EXPECT_EQ(battle->HitTest(&shape), c.hit);
        EXPECT_FLOAT_EQ(50.0f - battle->morkel.life, c.morkelLoss);
        EXPECT_FLOAT_EQ(100.0f - battle->pirelle.life, c.pirelleLoss);
        // The caller's shot keeps its power for whatever it is offered to next.
        EXPECT_FLOAT_EQ(shape.power, 2.0f);
        EXPECT_EQ(shape.sparkKind, 0);
        // The flash is expected only if the shot got as far as the pirelle knight. In "both in one
        // shot" the morkel knight uses it up first, so nothing is claimed there.
        if (c.atPirelle && c.morkelUp && (!c.atMorkel || c.keepTesting)) {
            EXPECT_EQ(battle->pirelle.hitFlash, 3) << "a shielded knight still flashes";
        }
    }
}

// Without the shield a shot that stops at its first hit is used up by the first knight in the
// order odra, pirelle, talvenna; a piercing one reaches all three.
TEST_F(KnightsBattleTest, ShotsReachTheKnightsInOrder) {
    struct Case {
        const char* name;
        bool odraUp, pirelleUp;
        bool keepTesting;
        std::array<float, 3> losses; // odra, pirelle, talvenna
    };
    const Case cases[] = {
        {"odra first", true, true, false, {1.0f, 0.0f, 0.0f}},
        {"then pirelle", false, true, false, {0.0f, 1.0f, 0.0f}},
        {"then talvenna", false, false, false, {0.0f, 0.0f, 1.0f}},
        {"piercing", true, true, true, {1.0f, 1.0f, 1.0f}},
    };
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    battle->morkel.state = OBJ_DEAD;
    const Vector3 at{300.0f, 0.0f, 300.0f};
    // Same order as the losses in each case, so index i means the same knight in both.
    const std::array<CBattleKnight*, 3> knights = {&battle->odra, &battle->pirelle,
                                                   &battle->talvenna};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three share one spot, so only the order of testing decides who is hit. Each is
        // raised to full life first, and the two states below then take out those the case wants
        // gone; the talvenna knight is up in every case.
        for (CBattleKnight* knight : knights) {
            knight->state = 12;
            knight->life = 100.0f;
            knight->position = at;
        }
        battle->odra.state = c.odraUp ? 12 : OBJ_DEAD;
        battle->pirelle.state = c.pirelleUp ? 12 : OBJ_DEAD;
        HitShape shot = ShotAt(at, 1.0f, c.keepTesting);
        EXPECT_TRUE(battle->HitTest(&shot));
        for (std::size_t i = 0; i < knights.size(); ++i) {
            EXPECT_FLOAT_EQ(100.0f - knights[i]->life, c.losses[i]) << i;
        }
    }
}

// The morkel knight's 90-frame defeat keeps the shield up; afterwards shots reach the others.
TEST_F(KnightsBattleTest, ShieldHoldsThroughTheMorkelDefeat) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // Calling Damage() on the knight goes past the battle's HitTest(), so no shot is needed to
    // start the defeat.
    battle->morkel.Damage(50.0f);
    ASSERT_EQ(battle->morkel.state, ENEMY_DEFEAT);
    int frames = 0;
    while (battle->morkel.IsActive() && frames < 200) {
        // The shot is made again on each pass because the talvenna knight goes on moving while the
        // shield is falling.
        HitShape shot = ShotAt(battle->talvenna.position, 1.0f);
        battle->HitTest(&shot);
        EXPECT_FLOAT_EQ(battle->talvenna.life, 100.0f);
        StepBattle();
        ++frames;
    }
    // One frame to leave ENEMY_DEFEAT and 90 of flashing; the knight counts as active, and so
    // shields, during all of them.
    EXPECT_EQ(frames, 91);
    HitShape shot = ShotAt(battle->talvenna.position, 1.0f);
    EXPECT_TRUE(battle->HitTest(&shot));
    EXPECT_FLOAT_EQ(battle->talvenna.life, 99.0f);
}

TEST_F(KnightsBattleTest, KnightDefeatWipesBulletsScoresAndFloatsUp) {
    AddPlayer();
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // Bullets of two other knights in flight.
    StepBattle(120);
    bool otherBullets = false;
    for (CBullet* bullet : EnemyBullets()) {
        otherBullets = otherBullets || bullet->IsActive();
    }
    // Without live bullets beforehand, the check that the defeat removes them would pass with
    // nothing to remove.
    ASSERT_TRUE(otherBullets);
    battle->morkel.state = OBJ_DEAD;
    // A running timer, so that finding it stopped means the defeat stopped it.
    battle->odra.timers[3].countdown = 5;
    const std::uint32_t scoreBefore = GetScore();
    const float y = battle->odra.position.y;
    battle->odra.Damage(100.0f);
    EXPECT_EQ(battle->odra.state, ENEMY_DEFEAT);
    // The chain is read after the defeat, so the award is compared with the multiplier as it
    // stands then.
    EXPECT_EQ(GetScore() - scoreBefore,
              KNIGHT_DEFEAT_SCORE * static_cast<std::uint32_t>(GetChain()));
    EXPECT_EQ(battle->odra.timers[3].countdown, TIMER_STOPPED);
    EXPECT_EQ(battle->odra.hitFlash, 3);
    // Bullets may still be listed after the wipe, so what counts is that none of them is active.
    for (CBullet* bullet : EnemyBullets()) {
        EXPECT_FALSE(bullet->IsActive()) << "every enemy bullet is gone";
    }
    StepBattle();
    EXPECT_EQ(battle->odra.state, ENEMY_DEFEAT_FLASH);
    EXPECT_EQ(StepUntil(battle->odra, OBJ_DEAD, 200), 90);
    // It rises 0.25 a frame through the 90 frames of flashing, 22.5 in all; the single frame in
    // ENEMY_DEFEAT does not move it.
    EXPECT_FLOAT_EQ(battle->odra.position.y, y - 0.25f * 90.0f);
    EXPECT_EQ(BossGauge[2], 0.0f);
}

// The battle ends in the frame in which the last knight's defeat ends.
TEST_F(KnightsBattleTest, EndsWhenAllFourAreGone) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    battle->morkel.Damage(100.0f);
    battle->odra.Damage(100.0f);
    battle->pirelle.Damage(100.0f);
    StepBattle(40);
    battle->talvenna.Damage(100.0f);
    // A defeat takes 91 frames. Three knights began 40 frames ago, so 51 are left for them; the
    // talvenna knight began just now and needs another 40 after that.
    ASSERT_EQ(StepUntil(battle->pirelle, OBJ_DEAD, 200), 51);
    EXPECT_EQ(battle->state, 5);
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    ASSERT_EQ(StepUntil(battle->talvenna, OBJ_DEAD, 200), 40);
    EXPECT_EQ(battle->state, 0);
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    EXPECT_FALSE(battle->IsActive());
    // Still registered, and nothing answers a shot.
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
    // A piercing shot is offered to every knight it can reach, so a false answer covers all four.
    HitShape shot = ShotAt(battle->talvenna.position, 1.0f, true);
    EXPECT_FALSE(battle->HitTest(&shot));
}

// Only the battle is registered, so homing shots steer to its position: it follows the knight
// that shots reach first, the shielding one while it stands.
TEST_F(KnightsBattleTest, HomingShotsFindTheKnightThatTakesTheirHits) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // The answer has to be the battle from wherever the search starts, as it is the only enemy
    // listed; what changes is the position it reports.
    const Vector3 from{289.0f, 0.0f, 550.0f};
    const auto nearest = [&] {
        return CObjectRegistry::FindNearest(static_cast<std::uint8_t>(KIND_ENEMY), from);
    };
    ASSERT_EQ(nearest(), battle);
    EXPECT_FLOAT_EQ(battle->position.x, battle->morkel.position.x);
    EXPECT_FLOAT_EQ(battle->position.y, battle->morkel.position.y);
    battle->morkel.Damage(100.0f);
    ASSERT_GE(StepUntil(battle->morkel, OBJ_DEAD, 200), 0);
    // The battle gets one more frame with the morkel knight gone, in which it moves its position
    // to the odra knight, the next in line for shots.
    StepBattle();
    EXPECT_FLOAT_EQ(battle->position.x, battle->odra.position.x);
    EXPECT_FLOAT_EQ(battle->position.y, battle->odra.position.y);
}

TEST_F(KnightsBattleTest, GaugeBarsFollowTheLivingKnights) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    StepBattle();
    EXPECT_FLOAT_EQ(BossGauge[0], 1.0f);
    EXPECT_FLOAT_EQ(BossGauge[1], 1.0f);
    EXPECT_FLOAT_EQ(BossGauge[2], 1.0f);
    battle->morkel.state = OBJ_DEAD;
    battle->talvenna.Damage(25.0f);
    battle->pirelle.Damage(100.0f);
    // A value the knight would not write by itself, so the 0 below shows that a knight in defeat
    // still updates its bar.
    BossGauge[1] = 0.7f;
    StepBattle();
    EXPECT_FLOAT_EQ(BossGauge[0], 0.75f);
    EXPECT_FLOAT_EQ(BossGauge[1], 0.0f);
    // A knight that is gone no longer writes its bar.
    StepBattle(100);
    // The 100 frames outlast the 91 of the defeat. From then on the bar keeps whatever is put in
    // it, here 0.5.
    BossGauge[1] = 0.5f;
    StepBattle();
    EXPECT_FLOAT_EQ(BossGauge[1], 0.5f);
}

TEST_F(KnightsBattleTest, KnightHitTestShapesAndRefusals) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // With the shield up the shots would be stopped without any loss of life, and the losses could
    // not be measured.
    battle->morkel.state = OBJ_DEAD;
    CBattleKnight& knight = battle->talvenna;
    knight.position = Vector3{300.0f, 0.0f, 300.0f};
    struct Case {
        const char* name;
        HitShape shape;
        bool hit;
    };
    HitShape box;
    box.flags = SHAPE_BOX;
    // Boxes are compared axis by axis, not by distance: the corner at 311, 311 is about 15.6 away
    // from the knight's centre, yet it hits because 311 is less than 300 + 12 on both axes. At 312
    // the two only touch, which is a miss.
    box.box = RECT{311, 311, 330, 330};
    HitShape boxMiss = box;
    boxMiss.box = RECT{312, 312, 330, 330};
    HitShape polygon;
    polygon.flags = SHAPE_POLYGON;
    polygon.pointCount = 3;
    // The edge from the third point back to the first runs along x = 311, 11 from the centre. The
    // outline has to be closed for this to hit, since the nearest corner is about 14.9 away.
    polygon.points[0] = Vector3{311.0f, 0.0f, 290.0f};
    polygon.points[1] = Vector3{340.0f, 0.0f, 300.0f};
    polygon.points[2] = Vector3{311.0f, 0.0f, 310.0f};
    // The circles lie 15 and 17 from the centre, one on each side of the limit.
    const Case cases[] = {
        {"circle within 12 plus radius", ShotAt(Vector3{315.0f, 0.0f, 300.0f}, 1.0f), true},
        {"circle beyond", ShotAt(Vector3{317.0f, 0.0f, 300.0f}, 1.0f), false},
        {"box corner inside", box, true},
        {"box just outside", boxMiss, false},
        {"polygon edge within 12", polygon, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitShape shape = c.shape;
        // The box and polygon shapes were built without a power, so it is set here for all cases
        // alike.
        shape.power = 1.0f;
        const float before = knight.life;
        EXPECT_EQ(battle->HitTest(&shape), c.hit);
        EXPECT_FLOAT_EQ(before - knight.life, c.hit ? 1.0f : 0.0f);
    }
    HitShape shot = ShotAt(knight.position, 1.0f);
    // The two kinds of protection answer differently: invincibleFrames lets the shot pass as if it
    // had missed, while invulnerable stops it and only spares the life.
    knight.invincibleFrames = 1;
    EXPECT_FALSE(battle->HitTest(&shot));
    knight.invincibleFrames = 0;
    knight.invulnerable = 1;
    const float life = knight.life;
    EXPECT_TRUE(battle->HitTest(&shot)) << "an invulnerable knight still stops the shot";
    EXPECT_FLOAT_EQ(knight.life, life);
}

// The knights draw in the order pirelle, morkel, odra, talvenna, each flushing its magic, main
// and white sheets in that order; before the entrance shows the knight only the white sheet is
// drawn.
TEST_F(KnightsBattleTest, DrawOrderSheetsAndColours) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // The pirelle knight's sweepers start in its first own state.
    StepBattle();
    ASSERT_EQ(battle->pirelle.state, 13);
    // A value of its own for the white layer: it makes the sheet visible and comes back as the
    // alpha byte in the colour checked below.
    battle->morkel.whiteAlpha = 0x40;
    // Draws are recognised by texture, which works because each knight has separate sheets.
    // Anything else on the field comes out as "other".
    auto sheetName = [battle](IDirect3DTexture9* texture) -> std::string {
        const std::pair<const CBattleKnight*, const char*> knights[] = {
            {&battle->pirelle, "pirelle"},
            {&battle->morkel, "morkel"},
            {&battle->odra, "odra"},
            {&battle->talvenna, "talvenna"}};
        for (const auto& [knight, name] : knights) {
            if (knight->magicSheet->GetTexture() == texture) {
                return std::string(name) + " magic";
            }
            if (knight->mainSheet->GetTexture() == texture) {
                return std::string(name) + " main";
            }
            if (knight->whiteSheet->GetTexture() == texture) {
                return std::string(name) + " white";
            }
        }
        return "other";
    };
    sorine::testing::ClearVideoRecord();
    battle->Draw();
    std::vector<std::string> names;
    for (const sorine::testing::RecordedDraw& draw : sorine::testing::GetVideoRecord().draws) {
        const std::string name = sheetName(draw.texture);
        // rfind() from position 0 is a test for a prefix. Only the draws of these two knights are
        // collected, so the others cannot disturb the expected list.
        if (name.rfind("pirelle", 0) == 0 || name.rfind("morkel", 0) == 0) {
            names.push_back(name);
            if (name == "pirelle main") {
                EXPECT_EQ(draw.vertices.at(0).colour, 0xFFFFFFFFu);
            }
            if (name == "morkel white") {
                EXPECT_EQ(draw.vertices.at(0).colour, 0x40FFFFFFu);
            }
        }
    }
    // The list is compared whole, so an extra draw, such as one from the morkel knight's magic
    // sheet, fails just as a wrong order does.
    EXPECT_EQ(names, (std::vector<std::string>{"pirelle magic", "pirelle main", "pirelle white",
                                               "morkel main", "morkel white"}));

    // Placed but not yet entering: no main sheet.
    CObjectRegistry::ClearAll();
    CKnightsBattle* fresh = SpawnBattle(0);
    ASSERT_NE(fresh, nullptr);
    // A single Step() stops at the placement, state 2. StepBattle() with no delay would already
    // take the knight to state 3.
    fresh->Step();
    ASSERT_EQ(fresh->pirelle.state, 2);
    sorine::testing::ClearVideoRecord();
    fresh->Draw();
    for (const sorine::testing::RecordedDraw& draw : sorine::testing::GetVideoRecord().draws) {
        for (const CBattleKnight* knight : AllKnights(*fresh)) {
            EXPECT_NE(draw.texture, knight->mainSheet->GetTexture());
        }
    }
}

// The casting row: five cells for the pirelle knight, six for the morkel knight, each held at
// its last; the idle row steps every 6 frames.
TEST_F(KnightsBattleTest, CastingAndIdleCellsOfPirelleAndMorkel) {
    struct Case {
        bool morkel;
        int mode;
        int counter;
        RECT cell;
    };
    // Casting cells change every 4 frames: counter 19 gives cell 4, at x = 200. Counter 24 would
    // give cell 6, past both rows, so the pirelle knight holds cell 4 and the morkel knight cell
    // 5.
    const Case cases[] = {
        {false, 0, 0, {0, 0, 50, 80}},       {false, 0, 15, {100, 0, 150, 80}},
        {false, 2, 7, {50, 80, 100, 160}},   {false, 2, 19, {200, 80, 250, 160}},
        {false, 2, 24, {200, 80, 250, 160}}, {true, 0, 6, {50, 0, 100, 80}},
        {true, 2, 20, {250, 80, 300, 160}},  {true, 2, 24, {250, 80, 300, 160}},
    };
    // Neither loaded nor spawned: the cell follows from the mode and counter alone.
    CKnightsBattle battle;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.morkel ? "morkel" : "pirelle") << " mode " << c.mode
                                        << " counter " << c.counter);
        // The two members have different types, so one is cast to the base to give both branches a
        // common type. The result is a reference to the real knight, and FrameRect() below sees
        // what is set through it.
        CBattleKnight& knight =
            c.morkel ? static_cast<CBattleKnight&>(battle.morkel) : battle.pirelle;
        knight.animationMode = c.mode;
        knight.animationCounter = c.counter;
        const RECT cell = c.morkel ? battle.morkel.FrameRect() : battle.pirelle.FrameRect();
        EXPECT_EQ(cell.left, c.cell.left);
        EXPECT_EQ(cell.top, c.cell.top);
        EXPECT_EQ(cell.right, c.cell.right);
        EXPECT_EQ(cell.bottom, c.cell.bottom);
    }
}

TEST_F(KnightsBattleTest, LoadFailsWithAMissingKnightFile) {
    // One file each from three knights, two images and a sound, so a load that checks only some
    // knights or only images would fail here.
    for (const char* name : {"morkel_a.bmp", "odrabom.bmp", "talvenna_04.ogg"}) {
        SCOPED_TRACE(name);
        RemoveFile(name);
        // A new battle for each name, so nothing loaded in an earlier pass can stand in for the
        // missing file.
        CKnightsBattle battle;
        EXPECT_FALSE(battle.Load());
        StageEvent event;
        EXPECT_FALSE(battle.Spawn(event));
        EXPECT_FALSE(battle.IsActive());
        // Puts the removed file back, so the next pass lacks only its own.
        AddKnightFiles();
    }
}

// The roster keeps the battle itself in its slot and drives it.
TEST_F(KnightsBattleTest, RosterSpawnsAndDrivesTheBattle) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_KNIGHTS));
    RosterKind* kind = roster.KindOf(SPAWN_KNIGHTS);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.value[0] = static_cast<float>(SPAWN_KNIGHTS);
    // The delay is cut to 6, which two counts a frame use up in the three frames below. Kept as
    // 6.9 or rounded to 7, it would need a fourth. The draws in between do not count.
    event.value[1] = 6.9f;
    ASSERT_TRUE(kind->Spawn(event));
    for (int i = 0; i < 3; ++i) {
        roster.UpdateAll();
        roster.DrawAll();
    }
    ASSERT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
    auto* battle = static_cast<CKnightsBattle*>(CObjectRegistry::List(KIND_ENEMY)[0]);
    EXPECT_EQ(battle->state, 3);
    roster.UpdateAll();
    EXPECT_EQ(battle->pirelle.state, 3);
    // The registry still points at the battle held in the roster's slot, so it is emptied before
    // ReleaseAll() gives that slot up.
    CObjectRegistry::ClearAll();
    roster.ReleaseAll();
    EXPECT_EQ(roster.KindOf(SPAWN_KNIGHTS), nullptr);
    // The factory table outlives the test: leave it empty again.
    for (int type = 0; type <= SPAWN_PATTERN_TEST; ++type) {
        CEnemyRoster::RegisterKind(type, nullptr);
    }
}

} // namespace
} // namespace sorine::cast::boss_test
