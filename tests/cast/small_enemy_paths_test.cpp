// Whole movement paths of the classes whose templates the other class tests only touch at one
// point (knights, straight-line zakos, Enemy02B), and the sheet cell each class draws.
#include "game/cast/small_enemy_kinds.h"
#include "game/engine/math_tables.h"
#include "game/engine/sprite.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "platform/testing.h"
#include "tests/cast/cast_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sorine::cast::test {
namespace {

// Loads the kind, spawns one enemy and returns the newest entry of kind.live, or null if the list
// is empty. Uses EXPECT because gtest's fatal ASSERT macros need a void function, so callers check
// the pointer themselves. The kind keeps ownership: the pointer must not outlive it. The cast is
// unchecked, so Enemy has to be the class that Kind creates.
template <class Enemy, class Kind>
Enemy* Spawned(Kind& kind, const StageEvent& event) {
    EXPECT_TRUE(kind.Load());
    EXPECT_TRUE(kind.Spawn(event));
    return kind.live.empty() ? nullptr : static_cast<Enemy*>(kind.live.back().get());
}

// The source cell of the main picture that one Draw call sends, read back from the quad's
// texture coordinates.
RECT DrawnCell(CEnemyBase* enemy, CSprite* main, CSprite* white) {
    // Earlier draws must be gone and the main picture flushed before the white one, because the
    // code below takes draws[0] to be the main picture.
    sorine::testing::ClearVideoRecord();
    enemy->Draw();
    main->Flush();
    white->Flush();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    // Reports the failure without stopping the test; the -1 rectangle matches no cell in the
    // tables, so ExpectCell fails as well.
    if (draws.empty() || draws[0].vertices.empty()) {
        ADD_FAILURE() << "nothing drawn";
        return RECT{-1, -1, -1, -1};
    }
    // Both ranges start inside out, so the first vertex replaces all four limits. The smallest and
    // largest coordinates then give the cell whatever order the quad's corners come in.
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    for (const auto& v : draws[0].vertices) {
        u0 = std::min(u0, v.u);
        u1 = std::max(u1, v.u);
        v0 = std::min(v0, v.v);
        v1 = std::max(v1, v.v);
    }
    // Adds half a pixel before the cast cuts off the fraction. A left edge of 24 that comes back
    // as 23.9999 would otherwise read as 23. This rounds correctly only for coordinates that are
    // not negative.
    const auto px = [](float t, int size) {
        return static_cast<LONG>(t * static_cast<float>(size) + 0.5f);
    };
    return RECT{px(u0, main->TextureWidth()), px(v0, main->TextureHeight()),
                px(u1, main->TextureWidth()), px(v1, main->TextureHeight())};
}

// Compares the four edges in one expectation, so a wrong cell gives one message with the whole
// rectangle and the mode and counter that produced it.
void ExpectCell(const RECT& got, const RECT& want, const char* name, int mode, int counter) {
    EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                got.bottom == want.bottom)
        << name << " mode " << mode << " counter " << counter << ": got (" << got.left << ", "
        << got.top << ", " << got.right << ", " << got.bottom << ")";
}

// One row of a sheet table: the pose to force on the enemy and the source rectangle, in pixels,
// that it must draw.
struct CellCase {
    int mode;  // animation mode, or facing for the Enemy01/02 sheets
    int counter;
    RECT cell;
};

// Forces poses by writing the enemy's fields directly and draws without an Update in between, so
// the counters stay exactly as the table gives them. sheetByFacing selects the pair of fields:
// facing and frameCounter, or animationMode and animationCounter. A wrong cell does not stop the
// remaining rows.
template <class Enemy>
void CheckCells(Enemy* enemy, const char* name, const std::vector<CellCase>& cases,
                bool sheetByFacing) {
    ASSERT_NE(enemy, nullptr);
    for (const CellCase& c : cases) {
        if (sheetByFacing) {
            enemy->facing = c.mode;
            enemy->frameCounter = c.counter;
        } else {
            enemy->animationMode = c.mode;
            enemy->animationCounter = c.counter;
        }
        ExpectCell(DrawnCell(enemy, enemy->MainTexture(), enemy->WhiteTexture()), c.cell, name,
                   c.mode, c.counter);
    }
}

using Paths = CastTest;

// The enemies get an entry delay of 0, so one Update takes them out of state 2 before the poses
// are forced. Cells can be checked by column: on the 24-pixel enemy01 sheet, counters 0, 8 and 13
// with facing 0 give left edges 0, 48 and 24, which are columns 0, 2 and 1.
TEST_F(Paths, EachClassDrawsItsSheetCell) {
    CEnemy01BKind enemies;
    auto* e = Spawned<CEnemy01B>(enemies, EnemyEvent(SPAWN_ENEMY01B, {200, 200, 200, 200, 0, 0, 0, 0}));
    ASSERT_NE(e, nullptr);
    e->Update();
    CheckCells(e, "enemy01", {{0, 0, {0, 0, 24, 39}}, {0, 8, {48, 0, 72, 39}},
                              {0, 13, {24, 0, 48, 39}}, {1, 4, {96, 0, 120, 39}},
                              {1, 15, {96, 0, 120, 39}}}, true);

    CZako02Kind zakos;
    auto* z = Spawned<CZako02>(zakos, EnemyEvent(SPAWN_ZAKO02, {0, 200, 200, 1024, 0, 50, 0, 0, 0, 0, 0}));
    ASSERT_NE(z, nullptr);
    z->Update();
    // Columns are 30 pixels wide here: counter 3 is still in column 0, and counter 15 has reached
    // column 3, at 90.
    CheckCells(z, "zako02", {{0, 3, {0, 0, 30, 36}}, {0, 15, {90, 0, 120, 36}}}, false);

    CKnight01AKind knightsA;
    auto* ka = Spawned<CKnight01A>(knightsA, EnemyEvent(SPAWN_KNIGHT01A, {200, 200, 200, 200, 0, 0}));
    ASSERT_NE(ka, nullptr);
    ka->Update();
    CheckCells(ka, "knight01A", {{0, 4, {100, 0, 200, 100}}, {0, 12, {100, 0, 200, 100}},
                                 {2, 8, {200, 100, 300, 200}}, {2, 15, {200, 100, 300, 200}}},
               false);

    CKnight01BKind knightsB;
    auto* kb = Spawned<CKnight01B>(knightsB, EnemyEvent(SPAWN_KNIGHT01B,
                                                        {0, 200, 200, 0, 0, 0, 50, 50, 50, 0, 0, 0}));
    ASSERT_NE(kb, nullptr);
    kb->Update();
    CheckCells(kb, "knight01B", {{1, 8, {200, 0, 300, 100}}, {2, 0, {0, 100, 100, 200}}}, false);

    CKnight02Kind knights2;
    auto* k2 = Spawned<CKnight02>(knights2, EnemyEvent(SPAWN_KNIGHT02,
                                                       {0, 200, 200, 0, 0, 0, 50, 50, 50, 0, 0, 0}));
    ASSERT_NE(k2, nullptr);
    k2->Update();
    // The cell for mode 2 is 68 pixels wide (180 to 248), not 90 like the one for mode 1, so the
    // widths cannot be derived from the column alone.
    CheckCells(k2, "knight02", {{1, 4, {90, 0, 180, 90}}, {1, 12, {90, 0, 180, 90}},
                                {2, 12, {180, 90, 248, 180}}}, false);
}

// A knight in a pose that has no cells draws an empty cell.
TEST_F(Paths, KnightPosesWithoutCellsDrawNothingVisible) {
    CKnight01AKind knights;
    auto* k = Spawned<CKnight01A>(knights, EnemyEvent(SPAWN_KNIGHT01A, {200, 200, 200, 200, 0, 0}));
    ASSERT_NE(k, nullptr);
    k->Update();
    k->animationMode = 1;  // the other knights' walking pose
    const RECT cell = DrawnCell(k, k->MainTexture(), k->WhiteTexture());
    // DrawnCell's fallback rectangle also has zero width and height, but that path has already
    // recorded a failure, so it cannot pass as an empty cell.
    EXPECT_EQ(cell.right - cell.left, 0);
    EXPECT_EQ(cell.bottom - cell.top, 0);
}

// Follows one knight from spawn to removal and records when things happen, then checks the gaps
// between those frames. It walks straight down from y 100 to 300, so its heading starts at 1024.
TEST_F(Paths, Knight01AHaltsFiresFiveVolleysTurnsBackAndLeaves) {
    CKnight01AKind kind;
    auto* k = Spawned<CKnight01A>(kind, EnemyEvent(SPAWN_KNIGHT01A, {289, 100, 289, 300, 0, 0}));
    ASSERT_NE(k, nullptr);
    // Indexed by state number; -1 marks a state not reached yet, so only the first frame of a
    // state is stored.
    std::vector<int> stateFrames(8, -1);
    std::vector<int> volleyFrames;
    int frame = 0;
    for (; frame < 3000 && k->state != OBJ_DEAD; ++frame) {
        const std::size_t before = k->Pool()->ActiveCount();
        k->Update();
        // A rise in the active bullet count within a single Update marks a volley, however many
        // bullets it has.
        if (k->Pool()->ActiveCount() > before) {
            volleyFrames.push_back(frame);
        }
        if (k->state >= 3 && stateFrames[static_cast<std::size_t>(k->state)] < 0) {
            stateFrames[static_cast<std::size_t>(k->state)] = frame;
            if (k->state == 5) {
                EXPECT_EQ(k->animationMode, 2) << "attack pose";
            }
            if (k->state == 6) {
                EXPECT_EQ(k->animationMode, 0) << "walking pose again";
            }
            if (k->state == 7) {
                // A full circle is 4096 units, so turning back from 1024 adds 2048 and gives 3072.
                EXPECT_EQ(k->Heading(), 3072) << "turned back";
            }
        }
    }
    ASSERT_EQ(k->state, OBJ_DEAD);
    EXPECT_EQ(stateFrames[5] - stateFrames[4], 60);
    // The first volley comes 9 frames after the attack state begins and the others follow 5 frames
    // apart, which puts the fifth at 29.
    const std::vector<int> expected = {stateFrames[5] + 9, stateFrames[5] + 14, stateFrames[5] + 19,
                                       stateFrames[5] + 24, stateFrames[5] + 29};
    EXPECT_EQ(volleyFrames, expected);
    EXPECT_EQ(stateFrames[6], expected.back()) << "walks again in the frame of the last volley";
    EXPECT_EQ(stateFrames[7] - stateFrames[6], 60);
    EXPECT_LT(k->position.y + 100.0f, 0.0f) << "leaves upward, beyond the 100-pixel margin";
}

TEST_F(Paths, KnightRunnerBrakesStopsAttacksAndRunsOut) {
    CKnight01BKind kind;
    // Timer 0 (streams); in along +y braking 0.5 a frame from 3.0; 10 run, 5 stop, 7 wait
    // frames; out along +x.
    auto* k = Spawned<CKnight01B>(kind, EnemyEvent(SPAWN_KNIGHT01B,
                                                   {0, 289, 100, 1024, 0.5f, 3, 10, 5, 7, 0, 0, 0}));
    ASSERT_NE(k, nullptr);
    // This update only ends the entry state: the knight is still at y 100 when the run below
    // begins.
    k->Update();
    ASSERT_EQ(k->state, 3);
    EXPECT_EQ(k->animationMode, 1);
    // The speed changes before the move, so the first run frame covers 2.5 and not 3.0. Braking
    // ends at 1.0 and the remaining frames keep that speed; the ten moves add up to 13, from y 100
    // to 113.
    const float speedsIn[10] = {2.5f, 2.0f, 1.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float y = 100.0f;
    for (float s : speedsIn) {
        k->Update();
        y += s;
        EXPECT_FLOAT_EQ(k->speed, s);
        EXPECT_NEAR(k->position.y, y, 1e-4f);
    }
    EXPECT_EQ(k->state, 4);
    // Four of the five stop frames pass without a bullet; the fifth update, below, both changes
    // the state and fires.
    for (int i = 0; i < 4; ++i) {
        k->Update();
    }
    EXPECT_EQ(k->Pool()->ActiveCount(), 0u);
    k->Update();
    EXPECT_EQ(k->state, 5);
    EXPECT_EQ(k->animationMode, 2);
    EXPECT_EQ(k->Pool()->ActiveCount(), 16u) << "the streams in the frame the stop ends";
    for (int i = 0; i < 7; ++i) {
        k->Update();
    }
    EXPECT_EQ(k->state, 6);
    EXPECT_EQ(k->animationMode, 1);
    // Acceleration starts from the 1.0 left by the braking, adds 0.5 a frame and is held at the
    // top speed of 3.0.
    const float speedsOut[5] = {1.5f, 2.0f, 2.5f, 3.0f, 3.0f};
    float x = k->position.x;
    for (float s : speedsOut) {
        k->Update();
        x += s;
        EXPECT_FLOAT_EQ(k->speed, s);
        EXPECT_NEAR(k->position.x, x, 1e-3f);
        EXPECT_NEAR(k->position.y, y, 1e-4f) << "out along the heading out";
    }
    int frames = 0;
    // The frame cap turns a knight that never leaves into a failed check instead of an endless
    // loop. At 3 pixels a frame the way out takes fewer than 100 frames.
    while (k->state == 6 && frames < 1000) {
        k->Update();
        ++frames;
    }
    EXPECT_EQ(k->state, OBJ_DEAD);
    EXPECT_GT(k->position.x - 16.0f, 559.0f);
}

TEST_F(Paths, StraightZakoStartsItsTwinsSixtyOneFramesAfterComingIn) {
    SetLevel(3);
    CZako01AKind kind;
    auto* z = Spawned<CZako01A>(kind, EnemyEvent(SPAWN_ZAKO01A, {289, -40, 1024, 1, 0, 0}));
    ASSERT_NE(z, nullptr);
    int inside = -1;
    std::vector<int> volleys;
    // At 1 pixel a frame, the way from y -40 to beyond 616 takes about 656 frames, so 900 leaves
    // room for the whole path.
    for (int frame = 0; frame < 900 && z->state != OBJ_DEAD; ++frame) {
        const std::size_t before = z->Pool()->ActiveCount();
        z->Update();
        if (inside < 0 && z->state == 4) {
            inside = frame;
        }
        if (z->Pool()->ActiveCount() > before) {
            volleys.push_back(frame);
        }
    }
    ASSERT_GT(inside, 0);
    // After the 61-frame wait, counted from the first frame in state 4, the volleys are 11 frames
    // apart: 61, 72, 83, 94.
    EXPECT_EQ(volleys, (std::vector<int>{inside + 61, inside + 72, inside + 83, inside + 94}));
    EXPECT_EQ(z->state, OBJ_DEAD) << "removed once past the bottom";
    EXPECT_GT(z->position.y - 16.0f, 600.0f);
}

// Headings strictly between 1024 and 3072 give facing 0, the others 1. The value is compared
// before any wrapping: -2048 and 6144 point the same way as 2048, yet get facing 1, while the
// velocity follows the real angle.
TEST_F(Paths, Enemy02BFacingComparesTheHeadingAsGiven) {
    const struct {
        float heading;
        int facing;
    } cases[] = {{1024, 1}, {1025, 0}, {2048, 0}, {3071, 0}, {3072, 1}, {-2048, 1}, {6144, 1}};
    CEnemy02BKind kind;
    for (const auto& c : cases) {
        auto* e = Spawned<CEnemy02B>(kind, EnemyEvent(SPAWN_ENEMY02B, {200, 200, c.heading, 1, 0, 0}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->facing, c.facing) << c.heading;
        EXPECT_NEAR(e->Velocity().x, AngleCos(static_cast<int>(c.heading)), 1e-5f) << c.heading;
    }
}

TEST_F(Paths, Enemy02BComesInCrossesAndIsRemovedOnTheFarSide) {
    CEnemy02BKind kind;
    auto* e = Spawned<CEnemy02B>(kind, EnemyEvent(SPAWN_ENEMY02B, {-20, 300, 0, 2, 0, 0}));
    ASSERT_NE(e, nullptr);
    std::vector<int> seen;
    for (int frame = 0; frame < 1000 && e->state != OBJ_DEAD; ++frame) {
        e->Update();
        // Stores a state only when it changes. State 2 does not appear in the result because the
        // first Update already leaves it.
        if (seen.empty() || seen.back() != e->state) {
            seen.push_back(e->state);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, OBJ_DEAD}));
    EXPECT_GT(e->position.x - 16.0f, 559.0f);
}

TEST_F(Paths, StopAndTurnZakoTurnsByItsStepAndLeavingDuringTheRunEndsIt) {
    CZako01CKind kind;
    auto* z = Spawned<CZako01C>(kind, EnemyEvent(SPAWN_ZAKO01C,
                                                 {-1, 289, 300, 1024, 1, 5, 3, 16, 8, 0, 0}));
    ASSERT_NE(z, nullptr);
    for (int frame = 0; frame < 100 && z->state != 7; ++frame) {
        z->Update();
    }
    ASSERT_EQ(z->state, 7);
    // Eight turn frames of 16 units each: 1024 + 128 = 1152.
    EXPECT_EQ(z->Heading(), 1024 + 8 * 16);

    // Starts at y 590 and moves down 4 a frame, so it is past 600 after three moves, long before
    // its 100-frame run could end and state 5 begin.
    auto* runner = Spawned<CZako01C>(kind, EnemyEvent(SPAWN_ZAKO01C,
                                                      {-1, 289, 590, 1024, 4, 100, 3, 16, 8, 0, 0}));
    ASSERT_NE(runner, nullptr);
    bool paused = false;
    for (int frame = 0; frame < 100 && runner->state != OBJ_DEAD; ++frame) {
        runner->Update();
        paused = paused || runner->state == 5;
    }
    EXPECT_EQ(runner->state, OBJ_DEAD);
    EXPECT_FALSE(paused);
}

}  // namespace
}  // namespace sorine::cast::test
