/*
 * Drives the character selection screen frame by frame and checks its phases: load, fade in,
 * select, slide to the other heroine, fade out and the move to the next scene. Each frame sets the
 * keys and then calls Run, which returns the scene to show next. The tests look at the scene's
 * getters and at the recorded draws, where a picture is recognised by its texture.
 */
#include "game/scenes/character_select_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::FrontEndTest;
using sorine::test::Key;

// File name and size in pixels. The tests use half the widths of the standing pictures, 222 and
// 270, to get from the left edge to the centre.
struct Picture {
    const char* name;
    int width;
    int height;
};

constexpr Picture kPictures[] = {
    {"char_slctbk.bmp", 272, 184},     {"char_slct_plate3.bmp", 360, 63},
    {"char_slct_plate1.bmp", 276, 58}, {"char_slct_plate2.bmp", 276, 58},
    {"sorinestanding.bmp", 444, 600},  {"kesistanding02.bmp", 540, 600},
    {"lefticon.bmp", 100, 100},        {"righticon.bmp", 100, 100},
    {"filter.bmp", 256, 256},
};

class CharacterSelectScene : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        for (const Picture& p : kPictures) {
            WritePicture(p.name, p.width, p.height);
        }
    }
    // Run acts on the keys of the latest UpdateInput, so the order matters.
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return scene_.Run();
    }
    // The second frame releases the key, so that the next press is a new one. It also moves the
    // scene on by a frame.
    void Press(Key key) {
        Frame(key);
        Frame();
    }
    void ToSelect() {
        for (int i = 0; i < 100 && scene_.GetPhase() != CCharacterSelectScene::kPhaseSelect; ++i) {
            Frame();
        }
        ASSERT_EQ(scene_.GetPhase(), CCharacterSelectScene::kPhaseSelect);
    }
    // The first corner of every quad drawn with `picture` in the latest frame.
    std::vector<sorine::testing::RecordedVertex> QuadsOf(const char* picture) const {
        // The cache returns the sprite the scene has loaded, hence the same texture pointer as in
        // the draws.
        CSprite* sprite = CResourceCache::GetTexture(CModulePath().Join(picture), 0, false, false);
        std::vector<sorine::testing::RecordedVertex> corners;
        for (const auto& draw : Draws()) {
            if (sprite != nullptr && draw.texture == sprite->GetTexture()) {
                // One draw may hold several quads of four vertices each.
                for (std::size_t i = 0; i < draw.vertices.size(); i += 4) {
                    corners.push_back(draw.vertices[i]);
                }
            }
        }
        return corners;
    }
    // Centre x of a standing picture drawn this frame, from its left edge and scale.
    float CentreOf(const char* picture, float half_width) const {
        const auto quads = QuadsOf(picture);
        EXPECT_EQ(quads.size(), 1u) << picture;
        if (quads.empty()) {
            // A value far from the expected positions fails the caller's check without reading an
            // empty list.
            return -9999.0f;
        }
        return quads[0].x + half_width;
    }

    CCharacterSelectScene scene_;
};

TEST_F(CharacterSelectScene, FadesInOverSixtyFramesOrAtAKey) {
    int frames = 0;
    // This frame loads the pictures and is not part of the fade.
    Frame();
    while (scene_.GetPhase() == CCharacterSelectScene::kPhaseFadeIn) {
        ClearDraws();
        Frame();
        // The fade takes 255 / 60 = 4.25 a frame, and the second frame is one step in.
        if (frames == 1) {
            EXPECT_EQ(scene_.FilterAlpha(), 250); // trunc(255 - 4.25)
            EXPECT_EQ(Draws().back().vertices[0].colour, 250u << 24);
        }
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(scene_.FilterAlpha(), 0);
    scene_.SetPhase(CCharacterSelectScene::kPhaseLoad);
    Frame();
    Frame();
    Frame(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), CCharacterSelectScene::kPhaseSelect);
}

TEST_F(CharacterSelectScene, SlidesToTheOtherHeroineWrappingBothWays) {
    // With two heroines, left and right both lead from 0 to 1.
    for (const Key key : {Key::kLeft, Key::kRight}) {
        CSystemSettings::SetCharacter(0);
        scene_.SetPhase(CCharacterSelectScene::kPhaseLoad);
        ToSelect();
        ClearDraws();
        Frame();
        EXPECT_EQ(QuadsOf("char_slct_plate1.bmp").size(), 1u);
        EXPECT_FLOAT_EQ(CentreOf("sorinestanding.bmp", 222.0f), 400.0f);
        Frame(key);
        ASSERT_EQ(scene_.GetPhase(), CCharacterSelectScene::kPhaseSlide);
        EXPECT_EQ(scene_.Character(), 1);
        int frames = 0;
        int leaving_frames = 0;
        while (scene_.GetPhase() == CCharacterSelectScene::kPhaseSlide && frames < 100) {
            ClearDraws();
            Frame(frames == 3 ? Key::kShot : Key::kNone); // ignored during the slide
            // No name plate while a picture moves.
            EXPECT_TRUE(QuadsOf("char_slct_plate1.bmp").empty());
            EXPECT_TRUE(QuadsOf("char_slct_plate2.bmp").empty());
            ++frames;
            if (scene_.SlideCounter(0) > 0) {
                ++leaving_frames;
            }
        }
        EXPECT_EQ(frames, 30);
        // Both counters start at 60. The arriving one falls by 2 a frame and takes 30 frames; the
        // leaving one falls by 4 and reaches 0 in frame 15, so it is above 0 after 14 of them.
        EXPECT_EQ(leaving_frames, 14); // it stands at its end from the fifteenth frame
        EXPECT_EQ(scene_.GetPhase(), CCharacterSelectScene::kPhaseSelect);
        ClearDraws();
        Frame();
        EXPECT_EQ(QuadsOf("char_slct_plate2.bmp").size(), 1u);
        EXPECT_FLOAT_EQ(CentreOf("kesistanding02.bmp", 270.0f), 400.0f);
        // The other waits off screen, at -350, drawn at one and a half times its size.
        EXPECT_FLOAT_EQ(CentreOf("sorinestanding.bmp", 222.0f * 1.5f), -350.0f);
    }
}

TEST_F(CharacterSelectScene, TheSlideFollowsTheCurve) {
    ToSelect();
    Frame(Key::kRight);
    Frame(); // counters 60 drawn, then 58 and 56
    ClearDraws();
    Frame();
    // Arriving heroine 1 at counter 58; leaving heroine 0 at counter 56.
    const float arriving = 1150.0f - SLIDE_CURVE[58] * 4.2857141f;
    // The whole curve covers 750 pixels: the arriving picture goes from 1150 to 400 and the
    // leaving one from 400 to -350. The scene cuts the centre to a whole pixel, so the expected
    // values are cut too.
    const float leaving = 400.0f - SLIDE_CURVE[56] * 4.2857141f;
    EXPECT_FLOAT_EQ(CentreOf("kesistanding02.bmp", 270.0f),
                    static_cast<float>(static_cast<int>(arriving)));
    EXPECT_FLOAT_EQ(CentreOf("sorinestanding.bmp", 222.0f),
                    static_cast<float>(static_cast<int>(leaving)));
    EXPECT_FLOAT_EQ(SLIDE_CURVE[0] * 4.2857141f, 750.0f);
}

TEST_F(CharacterSelectScene, ChoosingLeavesToThePrologueOrThePracticeGame) {
    struct Case {
        bool practice;
        Key key;
        std::int32_t next;
        int character;
    };
    for (const Case c :
         {Case{false, Key::kShot, SCENE_PROLOGUE, 1}, Case{true, Key::kShot, SCENE_GAME, 1},
          Case{true, Key::kBomb, SCENE_TITLE, 0}}) {
        CSystemSettings::SetCharacter(0);
        CSystemSettings::SetPracticeMode(c.practice);
        CSystemSettings::SetLevel(LEVEL_HELL);
        scene_.SetPhase(CCharacterSelectScene::kPhaseLoad);
        ToSelect();
        // Heroine 1 is on show in each case when the last key comes. With kBomb the setting still
        // ends as 0, so looking at a heroine doesn't store her.
        Press(Key::kLeft);
        while (scene_.GetPhase() == CCharacterSelectScene::kPhaseSlide) {
            Frame();
        }
        Frame(c.key);
        ASSERT_EQ(scene_.GetPhase(), CCharacterSelectScene::kPhaseFadeOut);
        int frames = 0;
        while (scene_.GetPhase() == CCharacterSelectScene::kPhaseFadeOut && frames < 100) {
            EXPECT_EQ(Frame(), SCENE_CHARACTER_SELECT);
            ++frames;
        }
        EXPECT_EQ(frames, 60);
        // 59 steps of 4.25 make 250.75, cut to 250.
        EXPECT_EQ(scene_.FilterAlpha(), 250);
        EXPECT_EQ(Frame(), c.next);
        EXPECT_EQ(CSystemSettings::GetCharacter(), c.character);
        // Cancelling keeps what the title fixed.
        EXPECT_EQ(CSystemSettings::IsPracticeMode(), c.practice);
        EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_HELL);
    }
}

TEST_F(CharacterSelectScene, TheBackgroundScrollsAndWraps) {
    Frame();
    for (int i = 0; i < 88; ++i) {
        Frame();
    }
    // The tiles move 2 pixels a draw along both axes. After 88 draws y is -176; the next step
    // would reach -178 and starts again at 0.
    EXPECT_EQ(scene_.TileY(), -176);
    Frame();
    EXPECT_EQ(scene_.TileY(), 0);
    for (int i = 0; i < 44; ++i) {
        Frame();
    }
    EXPECT_EQ(scene_.TileX(), 0); // 133 draws: -266 wraps
    ClearDraws();
    Frame();
    const auto tiles = QuadsOf("char_slctbk.bmp");
    ASSERT_EQ(tiles.size(), 30u);
    // The step comes before the draw: TileX was 0, and the tiles appear at -2.
    EXPECT_EQ(tiles[0].x, -2.0f);
    // Columns are 266 apart though the picture is 272 wide, so neighbours overlap by 6 pixels.
    EXPECT_EQ(tiles.back().x, -2.0f + 266.0f * 4.0f);
}

TEST_F(CharacterSelectScene, AMissingPictureEndsTheProgram) {
    for (const Picture& p : kPictures) {
        Remove(p.name);
        // A texture still in the cache would hide the missing file.
        CResourceCache::ReleaseAll();
        scene_.SetPhase(CCharacterSelectScene::kPhaseLoad);
        Frame();
        EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED) << p.name;
        EXPECT_EQ(Frame(), SCENE_QUIT);
        // Put back so that just one picture is missing at a time.
        WritePicture(p.name, p.width, p.height);
    }
}

} // namespace
