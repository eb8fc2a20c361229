/*
 * Runs the title scene frame by frame with scripted keys and checks its phases, cursors, drawn
 * quads and the settings it leaves behind. The fixture writes the pictures and sounds into a
 * folder, the scene picks them up in its load phase, and each Run answers the id of the scene that
 * should be current next. Most tests go to the main menu first, press keys, and then read either
 * the scene's accessors or CSystemSettings and CResourceCache, which are shared state. Setting the
 * phase back to TITLE_PHASE_LOAD starts the same scene object over, which several tests use to run
 * many cases.
 */
#include "game/scenes/title_scene.h"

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

constexpr const char* kPictures[] = {"title.bmp", "title_main_menu.bmp", "lvl_slct_menu.bmp",
                                     "stg_slct_menu.bmp", "option_menu.bmp"};
constexpr const char* kSounds[] = {"decision.ogg", "cancel.ogg", "cursor.ogg"};

// The scene is constructed with the fixture, before SetUp has written any file, so the files have
// to be in place by the first Frame and not earlier.
class TitleScene : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        WritePicture("title.bmp", 556, 413);
        WritePicture("title_main_menu.bmp", 128, 128);
        WritePicture("lvl_slct_menu.bmp", 128, 112);
        WritePicture("stg_slct_menu.bmp", 256, 144);
        WritePicture("option_menu.bmp", 256, 176);
        for (const char* sound : kSounds) {
            WriteSound(sound);
        }
    }
    // Input is updated before Run so that the scene sees the key in the same frame.
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return scene_.Run();
    }
    // A key is pressed on the frame it goes down; the next frame lets go of it.
    void Press(Key key) {
        Frame(key);
        Frame();
    }
    // The failed assertion leaves this helper only; the calling test goes on. The limit of 100
    // frames has to cover loading and the way into the menu.
    void ToMainMenu() {
        for (int i = 0; i < 100 && scene_.GetPhase() != TITLE_PHASE_MAIN_MENU; ++i) {
            Frame();
        }
        ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_MAIN_MENU);
    }
    // Frames until the scene answers something else than the title.
    std::int32_t Leave(int* frames = nullptr) {
        // The count is zero-based: it is the number of frames that still answered SCENE_TITLE
        // before the one that did not. If nothing else comes within 100 frames the answer is
        // SCENE_TITLE, which fails the caller's comparison.
        for (int i = 0; i < 100; ++i) {
            const std::int32_t next = Frame();
            if (next != SCENE_TITLE) {
                if (frames != nullptr) {
                    *frames = i;
                }
                return next;
            }
        }
        return SCENE_TITLE;
    }
    // The quads drawn last with `picture`'s texture.
    std::vector<sorine::testing::RecordedVertex> QuadsOf(const char* picture) const {
        // Draws are matched by texture, so this relies on the cache answering the sprite the scene
        // drew with. Without a sprite the result is empty.
        CSprite* sprite = CResourceCache::GetTexture(CModulePath().Join(picture), 0, false, false);
        std::vector<sorine::testing::RecordedVertex> corners;
        for (const auto& draw : Draws()) {
            if (sprite != nullptr && draw.texture == sprite->GetTexture()) {
                // Each matching draw replaces the one before it, so the last one remains.
                corners.clear();
                // Four vertices make a quad; the first of each four stands for its position,
                // texture row and colour.
                for (std::size_t i = 0; i < draw.vertices.size(); i += 4) {
                    corners.push_back(draw.vertices[i]);
                }
            }
        }
        return corners;
    }

    CTitleScene scene_;
};

// The demo starts on the 600th idle frame, ten seconds at 60 frames a second. The first loop stops
// one short of it. Press then moves the cursor and adds one idle frame with its release, so 599
// more are needed: 1 + 599 = 600.
TEST_F(TitleScene, TenIdleSecondsInTheMainMenuStartTheControlDemo) {
    ToMainMenu();
    for (int i = 0; i < 599; ++i) {
        Frame();
    }
    Press(Key::kDown); // a move starts the count again
    EXPECT_EQ(scene_.MainCursor(), CTitleScene::kStageSelectStart);
    int frames = 0;
    // The upper bound keeps a scene that never starts the demo from looping forever.
    while (scene_.GetPhase() == TITLE_PHASE_MAIN_MENU && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 599);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_FADE_OUT);
    // Leaving from the main menu starts dark: one fade-out frame.
    EXPECT_EQ(Leave(&frames), SCENE_CONTROL_DEMO);
    EXPECT_EQ(frames, 1);
}

TEST_F(TitleScene, MainMenuWrapsAndDrawsItsRows) {
    ToMainMenu();
    Press(Key::kUp);
    EXPECT_EQ(scene_.MainCursor(), CTitleScene::kQuit);
    Press(Key::kDown);
    EXPECT_EQ(scene_.MainCursor(), CTitleScene::kStart);
    Press(Key::kDown);
    ClearDraws();
    Frame();
    const auto rows = QuadsOf("title_main_menu.bmp");
    ASSERT_EQ(rows.size(), 6u);
    // The picture's row 2 is not shown, and the rows after it close the gap on screen. The third
    // line, i = 2, is drawn at y = 420 + 32 = 452 but takes picture row 3, v = 48 / 128 = 0.375.
    const int picture_rows[] = {0, 1, 3, 4, 5, 6};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].x, 366.0f);
        EXPECT_EQ(rows[i].y, 420.0f + 16.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(rows[i].v, 16.0f * static_cast<float>(picture_rows[i]) / 128.0f) << i;
        // White marks the row under the cursor, here the second one after the move down.
        EXPECT_EQ(rows[i].colour, i == 1 ? 0xFFFFFFFFu : 0xFF808080u) << i;
    }
}

TEST_F(TitleScene, TheBombButtonEndsTheProgramAndQuitToo) {
    ToMainMenu();
    Frame(Key::kBomb);
    EXPECT_EQ(Leave(), SCENE_QUIT);
    // The scene has already answered SCENE_QUIT, so it is loaded again for the second way out.
    scene_.SetPhase(TITLE_PHASE_LOAD);
    ToMainMenu();
    Press(Key::kUp);
    Frame(Key::kShot);
    EXPECT_EQ(Leave(), SCENE_QUIT);
}

// The settings begin with a practice run from stage 4, so the checks at the end show that choosing
// a level overwrites both leftovers. The level select opens on the stored level, Hard.
TEST_F(TitleScene, StartFixesTheLevelAndANormalRun) {
    CSystemSettings::SetLevel(LEVEL_HARD);
    CSystemSettings::SetPracticeMode(true);
    CSystemSettings::SetStartStage(4);
    // Start with stage select but fewer than two reached stages: the same as start.
    CSystemSettings::SetStageReached(0);
    ToMainMenu();
    Press(Key::kDown);
    Press(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_LEVEL_SELECT);
    EXPECT_EQ(scene_.SubCursor(), LEVEL_HARD);
    for (int i = 0; i < 4; ++i) {
        Press(Key::kDown);
    }
    EXPECT_EQ(scene_.SubCursor(), LEVEL_VERY_EASY); // wrapped past Nightmare
    Press(Key::kUp);
    EXPECT_EQ(scene_.SubCursor(), LEVEL_NIGHTMARE);
    Frame(Key::kShot);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_FADE_OUT);
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_NIGHTMARE);
    EXPECT_FALSE(CSystemSettings::IsPracticeMode());
    EXPECT_EQ(CSystemSettings::GetStartStage(), 0);
    int frames = 0;
    EXPECT_EQ(Leave(&frames), SCENE_CHARACTER_SELECT);
    EXPECT_EQ(frames, 32); // a visible fade from full brightness
}

// Row 0 is a normal run from stage 0; row r above it practises stage r - 1. There are as many rows
// as reached stages: with three, the third move down wraps from row 2 to row 0, and with nine, one
// move up from row 0 lands on row 8, stage 7.
TEST_F(TitleScene, StageSelectRowsGiveTheStartStageAndPracticeFlag) {
    struct Case {
        int reached; // flags 0..reached-1 set
        int downs;
        int start_stage;
        bool practice;
    };
    const Case cases[] = {{3, 0, 0, false}, {3, 1, 0, true},  {3, 2, 1, true}, {3, 3, 0, false},
                          {9, 8, 7, true},  {9, -1, 7, true}, {2, 1, 0, true}};
    for (const Case& c : cases) {
        CSystemSettings::Reset();
        for (int i = 0; i < c.reached; ++i) {
            CSystemSettings::SetStageReached(i);
        }
        scene_.SetPhase(TITLE_PHASE_LOAD);
        ToMainMenu();
        Press(Key::kDown);
        Press(Key::kShot);
        Press(Key::kShot);
        ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_STAGE_SELECT);
        EXPECT_EQ(scene_.SubCursor(), 0);
        // Negative values of downs mean moves up.
        for (int i = 0; i < (c.downs < 0 ? -c.downs : c.downs); ++i) {
            Press(c.downs < 0 ? Key::kUp : Key::kDown);
        }
        ClearDraws();
        // The choosing frame still draws the menu, so its rows can be counted from this one frame.
        Frame(Key::kShot);
        EXPECT_EQ(QuadsOf("stg_slct_menu.bmp").size(), static_cast<std::size_t>(c.reached));
        EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_FADE_OUT);
        EXPECT_EQ(CSystemSettings::GetStartStage(), c.start_stage) << c.reached << " " << c.downs;
        EXPECT_EQ(CSystemSettings::IsPracticeMode(), c.practice) << c.reached << " " << c.downs;
        EXPECT_EQ(Leave(), SCENE_CHARACTER_SELECT);
    }
}

// Two reached stages are the fewest that open the stage select. Cancelling there skips the level
// select and goes straight to the main menu, while the level chosen on the way, Easy, stays set.
TEST_F(TitleScene, CancellingTheStageSelectReturnsToTheMainMenuWithTheLevelKept) {
    CSystemSettings::SetStageReached(0);
    CSystemSettings::SetStageReached(1);
    ToMainMenu();
    Press(Key::kDown);
    Press(Key::kShot);
    Press(Key::kUp);
    Press(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_STAGE_SELECT);
    Press(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_MAIN_MENU);
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_EASY);
    Press(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_LEVEL_SELECT);
    Press(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_MAIN_MENU);
}

// The menu edits its own copies in steps of ten: a music value of 2 is a volume of 20 in the
// cache. Cancel leaves the cache at 20 and writes no file; confirm brings the values to the cache
// and to syscfg.dat.
TEST_F(TitleScene, OptionsAreDroppedOnCancelAndSavedOnConfirm) {
    ToMainMenu();
    for (int i = 0; i < 3; ++i) {
        Press(Key::kDown);
    }
    Press(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_OPTIONS);
    EXPECT_EQ(scene_.MusicVolume(), 2);
    EXPECT_EQ(scene_.EffectVolume(), 10);
    EXPECT_EQ(scene_.VoiceVolume(), 10);
    EXPECT_EQ(scene_.HitMarker(), 1);
    EXPECT_EQ(scene_.Continues(), 3);
    Press(Key::kLeft);
    Press(Key::kLeft);
    Press(Key::kLeft);
    EXPECT_EQ(scene_.MusicVolume(), 0); // clamped
    Press(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_MAIN_MENU);
    EXPECT_FALSE(Exists("syscfg.dat"));
    EXPECT_EQ(CResourceCache::GetMusicVolume(), 20);

    Press(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), TITLE_PHASE_OPTIONS);
    EXPECT_EQ(scene_.MusicVolume(), 2); // read again
    Press(Key::kUp);                    // wraps to continues
    // Nine steps up from 3 would be 12; the value stops at 9.
    for (int i = 0; i < 9; ++i) {
        Press(Key::kRight);
    }
    EXPECT_EQ(scene_.Continues(), 9);
    Press(Key::kUp);
    Press(Key::kRight);
    EXPECT_EQ(scene_.HitMarker(), 0);
    Press(Key::kLeft);
    EXPECT_EQ(scene_.HitMarker(), 1);
    // The marker is left at 0. The next moves go up to the voice volume, take it from 10 to 9, and
    // return past marker and continues to the music row.
    Press(Key::kRight);
    Press(Key::kUp);
    Press(Key::kLeft);
    Press(Key::kDown);
    Press(Key::kDown);
    Press(Key::kDown); // back to music
    Press(Key::kRight);
    ClearDraws();
    Frame(Key::kShot);
    EXPECT_EQ(scene_.GetPhase(), TITLE_PHASE_MAIN_MENU);
    ASSERT_TRUE(Exists("syscfg.dat"));
    EXPECT_EQ(CResourceCache::GetMusicVolume(), 30);
    EXPECT_EQ(CResourceCache::GetVoiceVolume(), 90);
    // Resetting before loading makes sure the settings below come from the file and not from
    // memory.
    CSystemSettings::Reset();
    CSystemSettings::Load();
    EXPECT_EQ(CSystemSettings::GetContinues(), 9);
    EXPECT_EQ(CSystemSettings::GetHitMarker(), 0);
    EXPECT_EQ(CResourceCache::GetMusicVolume(), 30);
    EXPECT_EQ(CResourceCache::GetEffectVolume(), 100);
    EXPECT_EQ(CResourceCache::GetVoiceVolume(), 90);
}

// The quads come in a fixed drawing order, so the test finds them by index. The total is 13 + 21 +
// 21 + 3 + 11 + 1 = 70.
TEST_F(TitleScene, TheOptionMenuShowsTheValues) {
    CSystemSettings::SetContinues(4);
    ToMainMenu();
    for (int i = 0; i < 3; ++i) {
        Press(Key::kDown);
    }
    Press(Key::kShot);
    ClearDraws();
    Frame();
    const auto quads = QuadsOf("option_menu.bmp");
    // Per volume row: label, ten grey cells, then v white ones; the marker row two cells; the
    // continues row ten digits; the footer.
    ASSERT_EQ(quads.size(), (1u + 10 + 2) + (1 + 10 + 10) + (1 + 10 + 10) + (1 + 2) + (1 + 10) + 1);
    EXPECT_EQ(quads[0].colour, 0xFFFFFFFFu); // the music label, under the cursor
    EXPECT_EQ(quads[13].colour, 0xFF808080u);
    // Counted from the end: the footer is quad 69 and the digits are 59 to 68, so digit 4 is quad
    // 63. Digits are 16 wide, which puts it at 372 + 4 * 16.
    const auto& four = quads[quads.size() - 1 - 10 + 4];
    EXPECT_EQ(four.x, 372.0f + 64.0f);
    EXPECT_EQ(four.colour, 0xFFFFFFFFu);
    EXPECT_EQ(quads.back().x, 272.0f);
    EXPECT_EQ(quads.back().y, 516.0f);
}

TEST_F(TitleScene, AMissingPictureOrSoundEndsTheProgram) {
    std::vector<std::string> names(std::begin(kPictures), std::end(kPictures));
    names.insert(names.end(), std::begin(kSounds), std::end(kSounds));
    for (const std::string& name : names) {
        const std::string bytes = folder_.Read(name);
        Remove(name);
        // A cached copy could hide that the file is gone.
        CResourceCache::ReleaseAll();
        scene_.SetPhase(TITLE_PHASE_LOAD);
        // Failing takes two frames: the first still answers the title but sets PHASE_FAILED, the
        // second ends the program.
        EXPECT_EQ(Frame(), SCENE_TITLE);
        EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED) << name;
        EXPECT_EQ(Frame(), SCENE_QUIT);
        // The file is put back so that the next round misses one file only.
        WriteBytes(name, bytes);
    }
}

} // namespace
