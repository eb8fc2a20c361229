/*
 * Checks how a scroll layer lays its tiles over the field and how its offset moves. VisitTiles
 * turns the wrap size, scale and offset into whole-pixel corners, which the tests gather through a
 * callback. Update adds the step to the offset at its interval and wraps the result at the layer's
 * size.
 */
#include "game/play/scroll_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace sorine {
namespace {

std::vector<std::pair<int, int>> Tiles(const CScrollLayer& layer) {
    std::vector<std::pair<int, int>> out;
    layer.VisitTiles([&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

// The third value in the braces of a Vector3 is the vertical one: the tests read its effect back
// from offset.y.
CScrollLayer Layer(float scale, Vector3 offset = {}) {
    CScrollLayer layer;
    layer.wrapWidth = 256;
    layer.wrapHeight = 256;
    layer.scale = scale;
    layer.offset = offset;
    layer.step = Vector3{0.0f, 0.0f, 1.0f};
    return layer;
}

TEST(ScrollLayer, TileOriginsStepByTheScaledWidth) {
    std::vector<std::pair<int, int>> want;
    for (int y : {-256, 0, 256, 512}) {
        for (int x : {20, 276, 532}) {
            want.emplace_back(x, y);
        }
    }
    EXPECT_EQ(Tiles(Layer(1.0f)), want);

    // Each corner is truncated toward zero after the offset is added.
    std::vector<std::pair<int, int>> moved;
    // -266.5 becomes -266 and 245.5 becomes 245; rounding down would give -267 for the first.
    for (int y : {-266, -10, 245, 501}) {
        for (int x : {23, 279, 535}) {
            moved.emplace_back(x, y);
        }
    }
    EXPECT_EQ(Tiles(Layer(1.0f, Vector3{3.5f, 0.0f, -10.5f})), moved);

    // Half scale: 128-pixel steps from -256 (the height sets only the first row).
    std::vector<std::pair<int, int>> half = Tiles(Layer(0.5f));
    // Seven rows from -256 to 512 and five columns from 20 to 532, listed row by row, so index 5
    // opens the second row.
    ASSERT_EQ(half.size(), 7u * 5u);
    EXPECT_EQ(half[0], std::make_pair(20, -256));
    EXPECT_EQ(half[5], std::make_pair(20, -128));
    EXPECT_EQ(half.back(), std::make_pair(532, 512));
}

TEST(ScrollLayer, AStepBelowOnePixelDrawsNothing) {
    // A scale of 0.001 gives a step of 0.256 pixels. NaN must be caught too, though every ordered
    // comparison with it is false.
    for (float scale : {0.0f, -1.0f, 0.001f, std::nanf(""), -INFINITY}) {
        EXPECT_TRUE(Tiles(Layer(scale)).empty()) << scale;
    }
    CScrollLayer narrow = Layer(1.0f);
    narrow.wrapWidth = 0;
    EXPECT_TRUE(Tiles(narrow).empty());
    // A wrap height far above the field still ends.
    CScrollLayer tall = Layer(1.0f);
    tall.wrapWidth = 1;
    // Rows step by the width, here 1 pixel, so walking down from -2000000000 would take two
    // billion rows.
    tall.wrapHeight = 2000000000;
    std::size_t n = 0;
    tall.VisitTiles([&](int, int) { ++n; });
    EXPECT_LE(n, 1000u);
}

TEST(ScrollLayer, StepsEveryIntervalAndWraps) {
    CScrollLayer layer = Layer(1.0f, Vector3{0.0f, 0.0f, 255.0f});
    layer.step = Vector3{0.0f, 0.0f, 3.0f};
    layer.stepInterval = 1;
    layer.Update();
    EXPECT_EQ(layer.offset.y, 2.0f);

    struct Case {
        float start;
        float step;
        float want;
    };
    // Wrapping keeps the sign: -255 - 3 is -258 and becomes -2, not 254. Reaching 256 or -256
    // exactly gives 0.
    for (Case c : {Case{250.0f, 6.0f, 0.0f}, Case{-250.0f, -6.0f, 0.0f},
                   Case{-255.0f, -3.0f, -2.0f}, Case{10.0f, -3.0f, 7.0f}}) {
        CScrollLayer l = Layer(1.0f, Vector3{c.start, 0.0f, c.start});
        l.step = Vector3{c.step, 0.0f, c.step};
        l.stepInterval = 1;
        l.Update();
        EXPECT_EQ(l.offset.x, c.want) << c.start << " " << c.step;
        EXPECT_EQ(l.offset.y, c.want) << c.start << " " << c.step;
    }

    CScrollLayer slow = Layer(1.0f);
    slow.step = Vector3{1.0f, 0.0f, 0.0f};
    slow.stepInterval = 3;
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        slow.Update();
        xs.push_back(slow.offset.x);
    }
    // With an interval of 3, the third and sixth updates move the layer.
    EXPECT_EQ(xs, (std::vector<float>{0, 0, 1, 1, 1, 2}));
}

TEST(ScrollLayer, StillUntilAStepMovesItAndUnloadedDrawsNothing) {
    CScrollLayer layer;
    EXPECT_EQ(layer.scale, 1.0f);
    EXPECT_TRUE(layer.IsStill());
    layer.step.z = 5.0f;
    EXPECT_TRUE(layer.IsStill());
    layer.step.y = 0.5f;
    EXPECT_FALSE(layer.IsStill());
    layer.Draw(); // no texture: nothing to draw
}

} // namespace
} // namespace sorine
