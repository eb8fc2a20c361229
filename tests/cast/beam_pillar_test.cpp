/*
 * Checks the beam pillar by itself, without the boss that uses it: its timing, its hit box, its
 * cells and how it behaves idle or without a picture. Load fetches the sheet, Start begins the
 * warm-up, and UpdateBeam is then called once a frame and tells whether the player was hit.
 * Drawing goes in two steps, DrawSprite adding a quad to the sheet and Draw flushing it. A simple
 * player class counts the boxes offered to it.
 */
#include "game/cast/beam_pillar.h"

#include "game/engine/graphics_device.h"
#include "game/engine/sprite.h"
#include "game/play/object_registry.h"
#include "platform/testing.h"
#include "tests/cast/boss_fixture.h"

#include <cmath>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

// A player that is hit when its position lies inside an offered box.
class BoxPlayer : public CGameObject {
public:
    BoxPlayer(float x, float y) {
        position.x = x;
        position.y = y;
        state = OBJ_ACTIVE;
        registryKind = KIND_PLAYER;
    }
    bool HitTest(HitShape* shape) override {
        ++offers;
        const int x = static_cast<int>(position.x);
        const int y = static_cast<int>(position.y);
        // Left and top belong to the box, right and bottom do not; offers counts misses too, which
        // lets a test see that no box was offered at all.
        return (shape->flags & SHAPE_BOX) && x >= shape->box.left && x < shape->box.right &&
               y >= shape->box.top && y < shape->box.bottom;
    }
    int offers = 0;
};

class BeamPillarTest : public BossTest {
protected:
    static void SetUpTestSuite() {
        BossTest::SetUpTestSuite();
        // Five by two cells of 172 x 300, the grid the drawing test works out its texture
        // coordinates from.
        AddPicture("bom03.bmp", 860, 600);
    }

    // Loaded, placed at (x, y) and started.
    void StartAt(float x, float y) {
        ASSERT_TRUE(pillar_.Load());
        pillar_.position.x = x;
        pillar_.position.y = y;
        pillar_.Start();
    }

    CAldwenbyPillar pillar_;
};

TEST_F(BeamPillarTest, HitsOnlyInTheSixtyBurningFramesThenEnds) {
    BoxPlayer player(300.0f, 400.0f);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    StartAt(300.0f, 100.0f);
    std::vector<int> hitFrames;
    int lastActiveFrame = 0;
    // Runs past the expected end at update 120, so a hit or an active state after it would show.
    for (int frame = 1; frame <= 140; ++frame) {
        if (pillar_.UpdateBeam()) {
            hitFrames.push_back(frame);
        }
        if (pillar_.IsActive()) {
            lastActiveFrame = frame;
        }
    }
    ASSERT_EQ(hitFrames.size(), 60u);
    EXPECT_EQ(hitFrames.front(), 28) << "the burning state reached in an update counts";
    EXPECT_EQ(hitFrames.back(), 87);
    EXPECT_EQ(player.offers, 60) << "no test at all in the warm-up and the fade";
    EXPECT_EQ(lastActiveFrame, 119) << "28 + 60 + 32 frames, the last one ending it";
    EXPECT_EQ(pillar_.state, OBJ_DEAD);
}

TEST_F(BeamPillarTest, StartingWhileBurningWarmsUpAgain) {
    BoxPlayer player(300.0f, 400.0f);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    StartAt(300.0f, 100.0f);
    // Burning begins in update 28, so 40 updates leave the pillar in its thirteenth burning frame.
    for (int frame = 0; frame < 40; ++frame) {
        pillar_.UpdateBeam();
    }
    ASSERT_EQ(pillar_.state, CAldwenbyPillar::kBurningState);
    pillar_.Start();
    EXPECT_EQ(pillar_.state, CAldwenbyPillar::kWarmUpState);
    EXPECT_EQ(pillar_.frameCounter, 0);
    const int offers = player.offers;
    // The full warm-up runs again: 27 updates without an offer, the hit in the 28th.
    for (int frame = 1; frame < 28; ++frame) {
        EXPECT_FALSE(pillar_.UpdateBeam()) << frame;
    }
    EXPECT_EQ(player.offers, offers);
    EXPECT_TRUE(pillar_.UpdateBeam());
}

TEST_F(BeamPillarTest, HitBoxIsEightyWideAndSixHundredLongBelowThePosition) {
    struct Case {
        int state;
        bool canHit;
    };
    // Fractions drop out: 100.7 gives the sides 60 and 140, 50.2 the top 50 and the bottom 650.
    pillar_.position.x = 100.7f;
    pillar_.position.y = 50.2f;
    for (const Case c :
         {Case{OBJ_DEAD, false}, Case{CAldwenbyPillar::kWarmUpState, false},
          Case{CAldwenbyPillar::kBurningState, true}, Case{CAldwenbyPillar::kFadingState, false}}) {
        pillar_.state = c.state;
        HitShape shape;
        // The shape is filled in whatever the state; the result alone says whether it may hit.
        EXPECT_EQ(pillar_.BuildHitShape(&shape), c.canHit) << c.state;
        EXPECT_EQ(shape.flags, SHAPE_BOX);
        EXPECT_FLOAT_EQ(shape.power, 1.0f);
        EXPECT_EQ(shape.box.left, 60);
        EXPECT_EQ(shape.box.top, 50);
        EXPECT_EQ(shape.box.right, 140);
        EXPECT_EQ(shape.box.bottom, 650);
        EXPECT_EQ(shape.sparkKind, SPARK_NONE);
    }
}

TEST_F(BeamPillarTest, DrawsTheCellOfItsStateScaledTwiceBelowThePosition) {
    struct Case {
        int state;
        int counter;
        int cell;
        DWORD alpha;
    };
    // The rows fit four frames a cell: the warm-up runs through cells 0 to 6, burning and fading
    // go round 7, 8, 9. At fade frame 16 that is 7 + (16 / 4) % 3 = 8, with alpha 255 * 16 / 32 =
    // 127.
    const Case cases[] = {
        {CAldwenbyPillar::kWarmUpState, 0, 0, 255},   {CAldwenbyPillar::kWarmUpState, 13, 3, 255},
        {CAldwenbyPillar::kWarmUpState, 27, 6, 255},  {CAldwenbyPillar::kBurningState, 0, 7, 255},
        {CAldwenbyPillar::kBurningState, 5, 8, 255},  {CAldwenbyPillar::kBurningState, 11, 9, 255},
        {CAldwenbyPillar::kBurningState, 12, 7, 255}, {CAldwenbyPillar::kFadingState, 0, 7, 255},
        {CAldwenbyPillar::kFadingState, 16, 8, 127},  {CAldwenbyPillar::kFadingState, 31, 8, 7},
    };
    StartAt(200.9f, 100.0f);
    CSprite* sheet = pillar_.texture;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " counter " << c.counter);
        pillar_.state = c.state;
        pillar_.frameCounter = c.counter;
        pillar_.DrawSprite();
        ASSERT_EQ(sheet->VertexCount(), 4);
        const SpriteVertex* v = sheet->Vertices();
        // 200.9 is cut to 200, and the 172 wide cell doubled reaches 172 to either side.
        EXPECT_FLOAT_EQ(v[0].x, 200.0f - 172.0f);
        EXPECT_FLOAT_EQ(v[2].x, 200.0f + 172.0f);
        EXPECT_FLOAT_EQ(v[0].y, 90.0f) << "10 pixels above the position";
        EXPECT_FLOAT_EQ(v[2].y, 690.0f);
        EXPECT_EQ(static_cast<int>(std::lround(v[0].u * sheet->TextureWidth())),
                  172 * (c.cell % 5));
        EXPECT_EQ(static_cast<int>(std::lround(v[0].v * sheet->TextureHeight())),
                  300 * (c.cell / 5));
        EXPECT_EQ(v[0].colour, (c.alpha << 24) | 0xFFFFFFu);
        sorine::testing::ClearVideoRecord();
        // The next row again expects four vertices, so Draw must also empty the batch.
        pillar_.Draw();
        const auto& draws = sorine::testing::GetVideoRecord().draws;
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitive_count, 2u);
        EXPECT_EQ(draws[0].dest_blend, static_cast<DWORD>(D3DBLEND_ONE)) << "added on";
    }
}

TEST_F(BeamPillarTest, AnIdlePillarAddsNothingAndItsFlushDrawsNothing) {
    ASSERT_TRUE(pillar_.Load());
    pillar_.DrawSprite();
    EXPECT_EQ(pillar_.texture->VertexCount(), 0);
    sorine::testing::ClearVideoRecord();
    pillar_.Draw();
    EXPECT_TRUE(sorine::testing::GetVideoRecord().draws.empty());
    EXPECT_FALSE(pillar_.UpdateBeam());
}

TEST_F(BeamPillarTest, LoadFailsWithoutItsPicture) {
    RemoveFile("bom03.bmp");
    EXPECT_FALSE(pillar_.Load());
    EXPECT_EQ(pillar_.texture, nullptr);
    // The suite adds the picture just once, so later tests need it back.
    AddPicture("bom03.bmp", 860, 600);
}

} // namespace
} // namespace sorine::cast::boss_test
