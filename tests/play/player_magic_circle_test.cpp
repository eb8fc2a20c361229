/*
 * Takes the magic circle through its cycle of starting, fading in, bursting, shown, fading out and
 * dead, and checks angle, fragments and drawn quads on the way. The fixture loads one circle at
 * (200, 300) for each test. Time passes only through Advance, so the expectations depend on exact
 * update counts.
 */
#include "game/play/player_magic_circle.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/engine/resource_cache.h"
#include "tests/play/play_resources_fixture.h"

namespace {

using sorine::test::Point;

class PlayerMagicCircleTest : public sorine::test::PlayResourcesTest {
protected:
    void SetUp() override {
        PlayResourcesTest::SetUp();
        ASSERT_TRUE(circle_.Load(0));
        circle_.SetPosition(Point(200.0f, 300.0f));
    }
    void Advance(int updates) {
        for (int i = 0; i < updates; ++i) {
            circle_.Update();
        }
    }
    CPlayerMagicCircle circle_;
};

TEST_F(PlayerMagicCircleTest, FadesInBurstsAndSpins) {
    circle_.Show();
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kStartingState);
    Advance(1);
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kFadingInState);
    // One update leaves the starting state and the fade lasts 30 more: after 1 + 29 it still runs,
    // and the next update begins the burst.
    Advance(29);
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kFadingInState);
    Advance(1);
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kBurstingState);
    // Every fragment starts on its own 18-pixel cell of the 180-pixel circle.
    const CPlayerMagicCircle::Fragment& f = circle_.GetFragment(3 * 10 + 7);
    // Fragment 37 is row 3, column 7: its centre is 200 - 90 + 126 + 9 = 245 across and 300 - 90 +
    // 54 + 9 = 273 down.
    EXPECT_FLOAT_EQ(f.x, 200.0f - 90.0f + 7 * 18 + 9);
    EXPECT_FLOAT_EQ(f.y, 300.0f - 90.0f + 3 * 18 + 9);
    EXPECT_EQ(f.cell.left, 126);
    EXPECT_EQ(f.cell.top, 54);
    EXPECT_EQ(f.cell.right, 144);
    EXPECT_EQ(f.cell.bottom, 72);
    EXPECT_EQ(circle_.GetAngle(), 0);
    Advance(30);
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kShownState);
    EXPECT_EQ(circle_.GetAngle(), 480);
    Advance(250);
    // The spin adds 16 an update and wraps at a full turn of 4096: 480 + 4000 = 4480 becomes 384.
    EXPECT_EQ(circle_.GetAngle(), (480 + 250 * 16) % 4096);
}

TEST_F(PlayerMagicCircleTest, ShowOnlyFromOffHideOnlyOnce) {
    circle_.Show();
    // The burst begins at update 31, so 40 updates are nine into it, and the Show below must not
    // start the circle over.
    Advance(40);
    circle_.Show(); // shown: ignored
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kBurstingState);
    circle_.Hide();
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kFadingOutState);
    Advance(10);
    circle_.Hide(); // fading out: nothing restarts
    EXPECT_EQ(circle_.GetFrameCounter(), 10);
    circle_.Show(); // still fading out: ignored
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kFadingOutState);
    // The fade-out takes 30 updates from the first Hide, 10 above and 20 here; had the second Hide
    // restarted it, the circle would not be dead yet.
    Advance(20);
    EXPECT_EQ(circle_.state, OBJ_DEAD);
    circle_.Hide();
    EXPECT_EQ(circle_.state, OBJ_DEAD);
    circle_.Show();
    EXPECT_EQ(circle_.state, CPlayerMagicCircle::kStartingState);
}

// The first round stores where the fragments end and the second must match it, so the scatter may
// not be drawn afresh for each burst.
TEST_F(PlayerMagicCircleTest, EveryBurstOfOneLoadScattersTheSameWay) {
    std::vector<std::pair<float, float>> first;
    for (int burst = 0; burst < 2; ++burst) {
        circle_.Show();
        // 1 + 30 + 30 updates reach the shown state with the burst complete, so the end positions
        // are compared.
        Advance(61);
        ASSERT_EQ(circle_.state, CPlayerMagicCircle::kShownState);
        for (int i = 0; i < CPlayerMagicCircle::kFragmentCount; ++i) {
            const CPlayerMagicCircle::Fragment& f = circle_.GetFragment(i);
            if (burst == 0) {
                first.emplace_back(f.x, f.y);
                // Velocities spread up to 2 pixels a frame around a drift of 0.25.
                EXPECT_LE(std::abs(f.vx - 0.25f), 2.0f);
                EXPECT_LE(std::abs(f.vy - 0.25f), 2.0f);
            } else {
                EXPECT_FLOAT_EQ(f.x, first[static_cast<std::size_t>(i)].first);
                EXPECT_FLOAT_EQ(f.y, first[static_cast<std::size_t>(i)].second);
            }
        }
        // Show works only from the dead state, so the fade-out has to finish before the next
        // round.
        circle_.Hide();
        Advance(30);
        ASSERT_EQ(circle_.state, OBJ_DEAD);
    }
}

TEST_F(PlayerMagicCircleTest, DrawsItsLayersByState) {
    struct Step {
        int updates;
        int quads;
    };
    // Starting draws nothing; fading in the two glow layers; bursting the two solid layers
    // and a glow cell of each layer per fragment; shown and fading out the solid layers.
    circle_.Show();
    ClearDraws();
    circle_.Draw();
    EXPECT_EQ(DrawnQuads(), 0);
    // The updates add up to 1, 31 and 61, the first update of each state. The 200 are two glow
    // cells for each of the 10 x 10 fragments.
    const std::array<Step, 3> steps = {{{1, 2}, {30, 2 + 200}, {30, 2}}};
    for (const Step& s : steps) {
        Advance(s.updates);
        ClearDraws();
        circle_.Draw();
        EXPECT_EQ(DrawnQuads(), s.quads) << circle_.state;
    }
    circle_.Hide();
    Advance(1);
    ClearDraws();
    circle_.Draw();
    EXPECT_EQ(DrawnQuads(), 2);
    // With the update above this completes the 30 of the fade-out, and a dead circle draws
    // nothing.
    Advance(29);
    ClearDraws();
    circle_.Draw();
    EXPECT_EQ(DrawnQuads(), 0);
}

TEST_F(PlayerMagicCircleTest, MissingLayerFailsTheLoad) {
    RemoveFile("magic02a.bmp");
    // SetUp has already loaded this picture for circle_; left in the cache, it could hide the
    // missing file from the second load.
    CResourceCache::ReleaseAll();
    CPlayerMagicCircle other;
    EXPECT_FALSE(other.Load(0));
}

} // namespace
