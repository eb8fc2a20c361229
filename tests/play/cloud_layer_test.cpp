/*
 * Loads clouds, a scrolling background and an emblem from small generated bitmaps, steps their
 * updates and checks the quads caught by a recording device. Draws accumulate in one video record,
 * so the fixture clears it before a test body and tests clear it again between drawings. Expected
 * cloud values come from reseeding the random generator and repeating the layer's calls in the
 * same order.
 */
#include "game/play/cloud_layer.h"

#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/play/background_emblem.h"
#include "game/play/scroll_layer.h"
#include "tests/engine/graphics_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sorine {
namespace {

using sorine::testing::GetVideoRecord;

// Small pictures under the background's names, on the recording device.
class BackgroundTest : public test::RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        MakeDevice();
        for (const char* name : {"cloud01.bmp", "cloud02.bmp", "cloud03.bmp", "cloud04.bmp",
                                 "tile.bmp", "emblem.bmp"}) {
            folder_.Write(name,
                          test::MakeBmp(4, 4, 32, std::vector<std::uint32_t>(16, 0xFF808080u)));
        }
        sorine::testing::ClearVideoRecord();
    }
    // The cached pictures go while the device still exists, so they don't carry over into the next
    // test.
    void TearDown() override {
        CResourceCache::ReleaseAll();
        TearDownDevice();
        RecordingDeviceTest::TearDown();
    }
    // Top-left corners of the quads drawn since the last clear.
    static std::vector<std::pair<int, int>> Corners() {
        std::vector<std::pair<int, int>> out;
        for (const auto& draw : GetVideoRecord().draws) {
            // One draw may batch several quads, so each group of four vertices gives one corner;
            // an incomplete trailing group is skipped.
            for (std::size_t v = 0; v + 3 < draw.vertices.size(); v += 4) {
                out.emplace_back(static_cast<int>(draw.vertices[v].x),
                                 static_cast<int>(draw.vertices[v].y));
            }
        }
        return out;
    }
};

TEST_F(BackgroundTest, ACloudLayerWithAMissingPictureFailsAndStaysEmpty) {
    // The first countdown is 0, so a layer that had loaded would start a cloud on the first
    // update.
    std::remove((folder_ / "cloud03.bmp").c_str());
    CCloudLayer clouds;
    EXPECT_FALSE(clouds.Load(0, 1, 0, 1.0f, 0.0f, 255));
    clouds.Update();
    clouds.Draw();
    EXPECT_TRUE(clouds.Active().empty());
    EXPECT_TRUE(GetVideoRecord().draws.empty());
}

TEST_F(BackgroundTest, ANewCloudDrawsItsKindStartAndSpeedsInOrder) {
    CCloudLayer clouds;
    ASSERT_TRUE(clouds.Load(0, 100, 7, 2.0f, 3.0f, 255));
    EXPECT_EQ(clouds.FreeCount(), 256u);
    RandomGenerator.Seed(1234);
    clouds.Update();
    // Replays the numbers the update consumed, so the calls below must keep the layer's order:
    // countdown, kind, y, then the two speeds. A speed draw of 5000 gives 2 + 5000 * 3 * 0.0001 =
    // 3.5.
    RandomGenerator.Seed(1234);
    const int countdown = static_cast<int>(Random(7)) + 100;
    const int kind = static_cast<int>(Random(3));
    const float y = static_cast<float>(static_cast<int>(Random(400)) - 600);
    const float vx = 2.0f + static_cast<float>(Random(10000)) * 3.0f * 0.0001f;
    const float vy = 2.0f + static_cast<float>(Random(10000)) * 3.0f * 0.0001f;
    ASSERT_EQ(clouds.Active().size(), 1u);
    const CloudRecord& c = *clouds.Active()[0];
    EXPECT_EQ(clouds.countdown, countdown);
    EXPECT_EQ(c.kind, kind);
    EXPECT_EQ(c.position.x, -500.0f + vx); // it moves in the frame it starts
    EXPECT_EQ(c.position.y, y + vy);
    EXPECT_EQ(c.velocity.x, vx);
    EXPECT_EQ(c.velocity.y, vy);
    EXPECT_EQ(clouds.FreeCount(), 255u);

    clouds.Draw();
    ASSERT_EQ(GetVideoRecord().draws.size(), 1u);
    const auto& draw = GetVideoRecord().draws[0];
    ASSERT_EQ(draw.vertices.size(), 4u);
    // Drawing cuts the fraction off towards zero, so x -496.5 is drawn at -496.
    EXPECT_EQ(draw.vertices[0].x, static_cast<float>(static_cast<int>(c.position.x)));
    EXPECT_EQ(draw.vertices[0].y, static_cast<float>(static_cast<int>(c.position.y)));
    const RECT cell = CCloudLayer::CellOf(kind);
    EXPECT_EQ(draw.vertices[2].x - draw.vertices[0].x, static_cast<float>(cell.right));
    EXPECT_EQ(draw.vertices[0].colour, 0xFFFFFFFFu);
}

TEST_F(BackgroundTest, CloudsStartEveryIntervalAndLeaveOnlyBelowTheField) {
    CCloudLayer clouds;
    ASSERT_TRUE(clouds.Load(3, 5, 0, 1.0f, 0.0f, 128));
    EXPECT_EQ(clouds.colour, 0xFF808080u);
    std::vector<std::size_t> counts;
    // A first countdown of 3 and a fixed interval of 5 start clouds on updates 3, 8 and 13. The
    // next is due on update 18, so the two updates after the loop add none.
    for (int i = 0; i < 14; ++i) {
        clouds.Update();
        counts.push_back(clouds.Active().size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}));

    CloudRecord& first = *clouds.Active()[0];
    first.position.y = 599.0f; // moves by 1 a frame
    CloudRecord* second = clouds.Active()[1];
    // At exactly 600 the cloud still stays; it is gone after one more update.
    clouds.Update();
    EXPECT_EQ(first.position.y, 600.0f);
    EXPECT_EQ(clouds.Active().size(), 3u);
    clouds.Update();
    ASSERT_EQ(clouds.Active().size(), 2u);
    EXPECT_EQ(clouds.Active()[0], second); // the rest moved up and were still visited
    EXPECT_EQ(clouds.FreeCount(), 254u);
}

TEST_F(BackgroundTest, AnExhaustedPoolCostsAFrameOfMovement) {
    CCloudLayer clouds;
    ASSERT_TRUE(clouds.Load(1, 1, 0, 0.5f, 0.0f, 255));
    // An interval of 1 takes a record each update, and in 256 updates the oldest cloud moves just
    // 128 down, so none leaves and frees one.
    for (int i = 0; i < CCloudLayer::kRecords; ++i) {
        clouds.Update();
    }
    ASSERT_EQ(clouds.FreeCount(), 0u);
    const float y = clouds.Active()[0]->position.y;
    clouds.Update();
    EXPECT_EQ(clouds.Active()[0]->position.y, y);
}

TEST_F(BackgroundTest, BrightnessIsTheMathematicalRemainder) {
    // The value wraps into 0 to 255 and fills red, green and blue alike: 300 becomes 44, or 0x2C.
    // For -1 the C++ % operator would give -1, not the 255 wanted here.
    const std::pair<int, DWORD> cases[] = {{255, 0xFFFFFFFFu},
                                           {256, 0xFF000000u},
                                           {-1, 0xFFFFFFFFu},
                                           {-256, 0xFF000000u},
                                           {300, 0xFF2C2C2Cu}};
    for (auto [brightness, colour] : cases) {
        CCloudLayer clouds;
        ASSERT_TRUE(clouds.Load(0, 1, 0, 1.0f, 0.0f, brightness));
        EXPECT_EQ(clouds.colour, colour) << brightness;
    }
}

TEST_F(BackgroundTest, ScrollLayerDrawsTilesOrOneCentredPicture) {
    CScrollLayer layer;
    EXPECT_FALSE(layer.Load("missing.bmp", Vector3{}, 1, 256, 256, 1.0f));
    layer.Draw();
    EXPECT_TRUE(GetVideoRecord().draws.empty());

    ASSERT_TRUE(layer.Load("tile.bmp", Vector3{}, 1, 256, 256, 1.0f));
    layer.Draw();
    ASSERT_EQ(Corners().size(), 1u);
    EXPECT_EQ(Corners()[0], std::make_pair(289 - 128, 400 - 128));
    sorine::testing::ClearVideoRecord();

    // A vertical step turns the single picture into a grid of tiles starting above the screen.
    layer.step.y = 3.0f;
    layer.Draw();
    EXPECT_EQ(Corners().size(), 12u);
    EXPECT_EQ(Corners()[0], std::make_pair(20, -256));
    sorine::testing::ClearVideoRecord();

    layer.scale = 0.0f;
    layer.Draw();
    EXPECT_TRUE(GetVideoRecord().draws.empty());
    layer.Release();
    EXPECT_EQ(layer.texture, nullptr);
}

TEST_F(BackgroundTest, EmblemDrawsOnlyWhileVisible) {
    CBackgroundEmblem emblem;
    emblem.Draw();
    ASSERT_TRUE(emblem.Load("emblem.bmp"));
    EXPECT_EQ(emblem.spin, -16);
    // Loading leaves the emblem hidden; FadeIn and one update bring it to alpha 4.
    emblem.Draw();
    EXPECT_TRUE(GetVideoRecord().draws.empty());
    emblem.FadeIn();
    emblem.Update();
    emblem.Draw();
    ASSERT_EQ(GetVideoRecord().draws.size(), 1u);
    EXPECT_EQ(GetVideoRecord().draws[0].vertices[0].colour, 0x04FFFFFFu);
    CBackgroundEmblem missing;
    EXPECT_FALSE(missing.Load("none.bmp"));
}

} // namespace
} // namespace sorine
