/*
 * Runs the two bombs of a CBombSet, the beam (character 1) and the wing (character 0), through
 * their warmup, burn and fade one update at a time. The bombs find enemies and bullets through the
 * static object registry, so the tests list their own objects there and the fixture clears it
 * before and after each test. ApplyRemovals follows an update wherever a test goes on to read the
 * bullet or item lists.
 */
#include "game/play/bomb.h"

#include <gtest/gtest.h>

#include <array>

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/play/bullet.h"
#include "game/play/hit_shape.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"

namespace {

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

// An enemy that counts the frames a bomb's box covers its position.
class BoxEnemy : public CGameObject {
public:
    BoxEnemy(float x, float y) {
        position = At(x, y);
        state = OBJ_ACTIVE;
    }
    // Stands for a single pixel at the truncated position, so the count of hits tells exactly
    // whether that pixel lay in the box and for how many frames. Other kinds of shape are turned
    // away.
    bool HitTest(HitShape* shape) override {
        if ((shape->flags & SHAPE_BOX) == 0) {
            return false;
        }
        const LONG x = static_cast<LONG>(position.x);
        const LONG y = static_cast<LONG>(position.y);
        const RECT me = {x, y, x + 1, y + 1};
        if (!RectsOverlap(me, shape->box)) {
            return false;
        }
        ++hits;
        power += shape->power;
        spark = shape->sparkKind;
        auto_collect = shape->autoCollect;
        return true;
    }
    int hits = 0;
    float power = 0.0f;
    int spark = SPARK_NONE;
    int auto_collect = 0;
};

class BombTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        CObjectRegistry::ClearAll();
    }
    void TearDown() override { CObjectRegistry::ClearAll(); }

    // Runs a launched bomb to its end; returns the number of updates it took.
    static int RunToEnd(CBombSet& bombs) {
        int updates = 0;
        // The cap keeps a bomb that does not end from hanging the test; the count of 1000 then
        // fails the comparison with 120.
        while (bombs.IsActive() && updates < 1000) {
            bombs.Update();
            CObjectRegistry::ApplyRemovals();
            ++updates;
        }
        return updates;
    }
};

TEST_F(BombTest, LastsWarmupBurnAndFadeFor120Frames) {
    CBombSet bombs;
    bombs.Launch(1);
    EXPECT_TRUE(bombs.IsActive());
    EXPECT_EQ(bombs.GetBeam().state, BOMB_WARMUP);
    EXPECT_FALSE(bombs.GetWing().IsActive());
    // Samples the last update of each phase and the first of the next: 28 of warmup, 60 of burn
    // and 32 of fade make 120. The update numbers are totals since the launch, because done
    // carries over from row to row.
    const std::array<std::pair<int, int>, 6> timeline = {{
        {27, BOMB_WARMUP},
        {28, BOMB_BURN},
        {87, BOMB_BURN},
        {88, BOMB_FADE},
        {119, BOMB_FADE},
        {120, OBJ_DEAD},
    }};
    int done = 0;
    for (const auto& [updates, state] : timeline) {
        for (; done < updates; ++done) {
            bombs.Update();
        }
        EXPECT_EQ(bombs.GetBeam().state, state) << updates;
    }
    EXPECT_FALSE(bombs.IsActive());

    bombs.Launch(0);
    EXPECT_EQ(bombs.GetWing().state, BOMB_WARMUP);
    EXPECT_EQ(RunToEnd(bombs), 120);
}

TEST_F(BombTest, OnlyTheFirstFrameTurnsBulletsIntoAutoCollectedItems) {
    std::array<CBullet, 3> bullets;
    // Set before Fire, which enters the bullet in the registry under this kind.
    for (CBullet& b : bullets) {
        b.registryKind = KIND_ENEMY_BULLET;
    }
    bullets[0].Fire(At(100.0f, 100.0f), 0, 0);
    bullets[1].Fire(At(200.0f, 100.0f), 0, 0);

    CBombSet bombs;
    bombs.SetPosition(At(300.0f, 500.0f));
    bombs.Launch(1);
    bombs.Update();
    CObjectRegistry::ApplyRemovals();
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    // Both bullets were in flight at the first update, so each leaves one item behind. The third
    // bullet below is fired after it and must not raise this count.
    const std::vector<CGameObject*>& items = CObjectRegistry::List(KIND_ITEM);
    ASSERT_EQ(items.size(), 2u);
    for (CGameObject* object : items) {
        const CItem* item = static_cast<const CItem*>(object);
        EXPECT_EQ(item->kind, ITEM_SCORE);
        EXPECT_EQ(item->autoCollect, 1);
    }

    // A bullet fired later in the bomb vanishes without an item.
    bullets[2].Fire(At(150.0f, 150.0f), 0, 0);
    bombs.Update();
    CObjectRegistry::ApplyRemovals();
    EXPECT_FALSE(bullets[2].IsActive());
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 2u);
}

TEST_F(BombTest, BeamAndWingBoxesAboveThePlayer) {
    struct Case {
        int character;
        float dx;
        float dy;
        bool hit;
    };
    // With the player at (300, 590) the beam's box covers x from 284 up to 332 and y from 10 up to
    // 610, right and bottom edges excluded. An offset of -579 gives y = 11, inside; -581 gives 9,
    // above the box.
    const std::array<Case, 10> cases = {{
        {1, 20.0f, -100.0f, true},   // the beam reaches 32 to the right
        {1, -20.0f, -100.0f, false}, // and only 16 to the left
        {1, -16.0f, 0.0f, true},
        {1, 31.0f, -579.0f, true},
        {1, 0.0f, 20.0f, false}, // 20 below is the bottom edge, exclusive
        {1, 0.0f, 19.0f, true},
        {0, 20.0f, -100.0f, true}, // the wing reaches 24 to each side
        {0, -20.0f, -100.0f, true},
        {0, -25.0f, -100.0f, false},
        {0, 0.0f, -581.0f, false},
    }};
    for (const Case& c : cases) {
        CObjectRegistry::ClearAll();
        const Vector3 player = At(300.0f, 590.0f);
        BoxEnemy enemy(player.x + c.dx, player.y + c.dy);
        CObjectRegistry::Add(KIND_ENEMY, &enemy);
        CBombSet bombs;
        bombs.SetPosition(player);
        bombs.Launch(c.character);
        RunToEnd(bombs);
        // One hit for each of the 60 burn updates, at a power of 1 each.
        EXPECT_EQ(enemy.hits, c.hit ? 60 : 0) << c.character << " " << c.dx << " " << c.dy;
        if (c.hit) {
            EXPECT_FLOAT_EQ(enemy.power, 60.0f);
            EXPECT_EQ(enemy.spark, 0);
            EXPECT_EQ(enemy.auto_collect, 1);
        }
    }
}

TEST_F(BombTest, DamagesOnlyWhileBurning) {
    BoxEnemy enemy(300.0f, 400.0f);
    CObjectRegistry::Add(KIND_ENEMY, &enemy);
    CBombSet bombs;
    bombs.SetPosition(At(300.0f, 450.0f));
    bombs.Launch(0);
    // One element more than there are updates, so the index is the update number; element 0 stays
    // unused.
    std::array<int, 121> hits_by_update{};
    for (int update = 1; update <= 120; ++update) {
        const int before = enemy.hits;
        bombs.Update();
        hits_by_update[static_cast<std::size_t>(update)] = enemy.hits - before;
    }
    // The state changes before the box is built, so the last warmup frame already burns and
    // the last burn frame already fades.
    for (int update = 1; update <= 120; ++update) {
        const bool burning = update >= 28 && update <= 87;
        EXPECT_EQ(hits_by_update[static_cast<std::size_t>(update)], burning ? 1 : 0) << update;
    }
}

TEST_F(BombTest, StopEndsBothBombsAndTheBoxFollowsThePosition) {
    CBombSet bombs;
    // Both run at once here, so Stop has to end the one launched first as well.
    bombs.Launch(0);
    bombs.Launch(1);
    bombs.Stop();
    EXPECT_FALSE(bombs.IsActive());

    bombs.SetPosition(At(100.5f, 600.9f));
    bombs.Launch(1);
    // The 28th update is the first of the burn, when BuildHitShape has a box to give.
    for (int i = 0; i < 28; ++i) {
        bombs.Update();
    }
    HitShape shape;
    ASSERT_TRUE(bombs.GetBeam().BuildHitShape(&shape));
    EXPECT_EQ(shape.flags, SHAPE_BOX);
    // The fractions are cut off first: 100.5 becomes 100 and gives 84 and 132 (-16, +32), while
    // 600.9 becomes 600 and gives 20 and 620 (-580, +20).
    EXPECT_EQ(shape.box.left, 84);
    EXPECT_EQ(shape.box.top, 20);
    EXPECT_EQ(shape.box.right, 132);
    EXPECT_EQ(shape.box.bottom, 620);
}

TEST_F(BombTest, CellsAndAlphaFollowTheTimeline) {
    CBombSet bombs;
    bombs.Launch(0);
    bombs.Launch(1);
    struct Step {
        int updates;
        RECT beam;
        RECT wing;
        int alpha;
    };
    // Warmup cells 0..6; burn cycles 6..8 (beam) and 7..9 (wing) every 4 frames.
    const std::array<Step, 5> steps = {{
        {0, {0, 0, 150, 300}, {0, 0, 172, 300}, 255},
        {27, {150, 300, 300, 600}, {172, 300, 344, 600}, 255},
        {28 + 4, {300, 300, 450, 600}, {516, 300, 688, 600}, 255},
        {28 + 8, {450, 300, 600, 600}, {688, 300, 860, 600}, 255},
        {88 + 31, {300, 300, 450, 600}, {516, 300, 688, 600}, 7},
    }};
    int done = 0;
    // Cells run five to a row and change every 4 updates. At update 119, 91 updates into the burn
    // cycle, 91 / 4 = 22 and 22 % 3 = 1, so the beam shows cell 7 (row 1, column 2, left 300) and
    // the wing cell 8. The cycle goes on through the fade, where alpha loses 8 an update: 255 - 31
    // * 8 = 7.
    for (const Step& s : steps) {
        for (; done < s.updates; ++done) {
            bombs.Update();
        }
        const RECT beam = bombs.GetBeam().GetCell();
        const RECT wing = bombs.GetWing().GetCell();
        EXPECT_EQ(beam.left, s.beam.left) << s.updates;
        EXPECT_EQ(beam.top, s.beam.top) << s.updates;
        EXPECT_EQ(beam.right, s.beam.right) << s.updates;
        EXPECT_EQ(wing.left, s.wing.left) << s.updates;
        EXPECT_EQ(wing.top, s.wing.top) << s.updates;
        EXPECT_EQ(bombs.GetBeam().GetAlpha(), s.alpha) << s.updates;
    }
}

} // namespace
