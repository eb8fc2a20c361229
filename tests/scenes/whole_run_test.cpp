// A whole run through the scene manager, as the program runs it: logo, title, character
// select, prologue, the stages, the staff roll and back to the logo, driven by keys chosen
// from the current scene and phase.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/cast/small_enemy_kinds.h"
#include "game/engine/game_window.h"
#include "game/engine/replay_log.h"
#include "game/engine/scene_manager.h"
#include "game/engine/system_settings.h"
#include "game/play/enemy_roster.h"
#include "game/play/player.h"
#include "game/play/stage_script.h"
#include "game/scenes/character_select_scene.h"
#include "game/scenes/control_demo_scene.h"
#include "game/scenes/ending.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/logo_scene.h"
#include "game/scenes/prologue_scene.h"
#include "game/scenes/replay_slot_scene.h"
#include "game/scenes/staff_roll_scene.h"
#include "game/scenes/title_scene.h"
#include "platform/testing.h"
#include "tests/scenes/front_end_fixture.h"
#include "tests/scenes/scene_fixture.h"
#include "tools/control_demo.h"

namespace {

using sorine::test::EventField;
using sorine::test::NamedScript;
using sorine::test::Num;
using sorine::test::PackText;
using sorine::test::ScriptBuilder;
using sorine::test::StageEntrySource;
using sorine::test::Txt;

// A blank picture to write for the scenes, by file name and size in pixels.
struct Picture {
    const char* name;
    int width;
    int height;
};

// The count has to match the rows: too many rows do not compile, and too few leave entries with a
// null name that SetUp would pass on to WritePicture.
constexpr std::array<Picture, 22> kFrontPictures = {{
    {"logo.bmp", 800, 600},
    {"title.bmp", 556, 413},
    {"title_main_menu.bmp", 128, 112},
    {"lvl_slct_menu.bmp", 128, 112},
    {"stg_slct_menu.bmp", 256, 144},
    {"option_menu.bmp", 256, 176},
    {"char_slctbk.bmp", 272, 184},
    {"char_slct_plate1.bmp", 276, 58},
    {"char_slct_plate2.bmp", 276, 58},
    {"char_slct_plate3.bmp", 360, 63},
    {"sorinestanding.bmp", 444, 600},
    {"kesistanding02.bmp", 540, 600},
    {"lefticon.bmp", 100, 100},
    {"righticon.bmp", 100, 100},
    {"filter.bmp", 256, 256},
    {"sorineedcg.bmp", 800, 600},
    {"kesiedcg.bmp", 800, 600},
    {"sorine_clear.bmp", 800, 600},
    {"font.bmp", 120, 216},
    {"name_entry_cursor.bmp", 15, 15},
    {"name_entry.bmp", 12, 32},
    {"name_entry_cancel.bmp", 72, 24},
}};

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Holds one object of each scene and plays them through CSceneManager. Play is the loop, Drive
// chooses the keys for each tick, and the public knobs of a test are the fields from main_row_ to
// idle_at_title_. Settings, replay log, enemy kinds and window state are global, so SetUp prepares
// them and TearDown puts them back.
class WholeRun : public sorine::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The clock moves only when told to, so timed waits depend on the number of ticks and not
        // on the speed of the machine.
        sorine::testing::UseVirtualClock(true);
        sorine::testing::SetVirtualTime(1000);
        ASSERT_TRUE(CReplayLog::Allocate());
        CReplayLog::Reset(0);
        saved_active_ = WindowActive;
        WindowActive = 1;
        for (const Picture& p : kFrontPictures) {
            WritePicture(p.name, p.width, p.height);
        }
        for (const char* sound : {"decision.ogg", "cancel.ogg", "cursor.ogg"}) {
            // One existing sound serves under every name; the tests need the files to load, not to
            // differ.
            WriteFile(sound, ReadSound("shoot001.ogg"));
        }
        WriteFile("prologue.pak",
                  Bytes(sorine::test::EncodePack(
                      {PackText{0, {{"prologue of 0"}, {"page two"}}}, PackText{1, {{"of 1"}}}})));
        WriteFile("ending.pak",
                  Bytes(sorine::test::EncodePack({PackText{0, {{"ending", "of 0"}}}})));
        // Two entries share id 0 here so that a test can tell which one the staff roll shows.
        WriteFile("staff.pak", Bytes(sorine::test::EncodePack(
                                   {PackText{0, {{"old roll"}}}, PackText{0, {{"staff"}}}})));
        WriteStages();
        WriteControlDemo();
        // Saved settings from an earlier run would change which stages count as reached.
        RemoveFile("syscfg.dat");
        sorine::cast::RegisterSmallEnemyKinds();
        logo_ = std::make_unique<CLogoScene>();
        title_ = std::make_unique<CTitleScene>();
        demo_ = std::make_unique<CControlDemoScene>();
        select_ = std::make_unique<CCharacterSelectScene>();
        prologue_ = std::make_unique<CPrologueScene>();
        game_ = std::make_unique<CGameScene>();
        replay_slots_ = std::make_unique<CReplaySlotScene>();
        staff_roll_ = std::make_unique<CStaffRollScene>();
        // The manager is given an id and no object, so the scenes are constructed before this
        // call.
        CSceneManager::SetScene(SCENE_LOGO);
    }
    void TearDown() override {
        // The scenes go first, while the enemy kinds and the replay log they may use still exist.
        logo_.reset();
        title_.reset();
        demo_.reset();
        select_.reset();
        prologue_.reset();
        game_.reset();
        replay_slots_.reset();
        staff_roll_.reset();
        // The registered kinds live in a global table; null takes each one out again so that later
        // tests do not inherit them.
        for (int type : {SPAWN_ENEMY01A, SPAWN_ENEMY02A, SPAWN_ENEMY02B, SPAWN_ENEMY01B,
                         SPAWN_ZAKO01A, SPAWN_KNIGHT01A, SPAWN_ZAKO01B, SPAWN_ZAKO01C, SPAWN_ZAKO02,
                         SPAWN_KNIGHT01B, SPAWN_KNIGHT02, SPAWN_ENEMY01C, SPAWN_ENEMY01D}) {
            CEnemyRoster::RegisterKind(type, nullptr);
        }
        WindowActive = saved_active_;
        CReplayLog::Free();
        RemoveFile("syscfg.dat");
        sorine::testing::UseVirtualClock(false);
        SceneTest::TearDown();
    }

    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<std::uint8_t> ReadSound(const std::string& name) {
        std::ifstream in(Folder() + "/" + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Each stage: a scroll layer and a dialogue that clears it at once; without the dialogue
    // in the first stage, that stage plays until the run is quit.
    static void WriteStages(bool first_clears = true) {
        std::vector<NamedScript> scripts;
        std::vector<StageEntrySource> entries;
        for (const char* key : STAGE_KEYS) {
            scripts.push_back(
                {std::string(key) + "_talk", ScriptBuilder().Text(key).Op('C').Bytes()});
            StageEntrySource entry{key, {}};
            entry.events.push_back(
                {STAGE_CAT_LAYER,
                 {Num(0), Txt("tile.bmp"), Num(1), Num(0), Num(1), Num(16), Num(16), Num(1)}});
            // The entry is added at the end of the loop, so the list is empty during the first
            // stage alone. With first_clears false the first stage gets no trigger, and the
            // second, with one entry in the list, gets its own again.
            if (first_clears || !entries.empty()) {
                entry.events.push_back({STAGE_CAT_TRIGGER,
                                        {Num(2), Num(0), Num(0), Txt(std::string(key) + "_talk")}});
            }
            entries.push_back(entry);
        }
        // The captions of the control demo are looked up in the same script pack as the stage
        // dialogues, so both go into one file.
        for (const char* caption : CControlDemoScene::kCaptionScripts) {
            scripts.push_back({caption, ScriptBuilder().Text(caption).Op('Q').Bytes()});
        }
        WriteFile("senario.pak", sorine::test::SenarioPak(scripts));
        WriteFile("stage.pak", sorine::test::StagePak(entries));
    }

    // The demo's stream: a short stretch of moves and shots before each of its six captions.
    static void WriteControlDemo() {
        std::string text;
        for (int i = 0; i < CControlDemoScene::kCaptions; ++i) {
            text += "- 20\nRS 10\ncaption\n";
        }
        sorine::tools::Bytes stream;
        std::string error;
        // The real compiler of the demo tool makes the stream, and it is told how many captions to
        // expect; the text above has one caption line per round to agree with that. A failure
        // stops this helper and is reported with the tool's message.
        ASSERT_TRUE(sorine::tools::CompileControlDemo(text, CControlDemoScene::kCaptions, stream,
                                                      error))
            << error;
        WriteFile("ctrldemo.bin", std::vector<std::uint8_t>(stream.begin(), stream.end()));
        WritePicture("Enemy01.bmp", 256, 256);
        WritePicture("Enemy01_a.bmp", 256, 256);
        for (const char* sound : {"Defeating.ogg", "Defeating02.ogg"}) {
            WriteFile(sound, ReadSound("shoot001.ogg"));
        }
    }

    // Keys by scene and phase: the menus get taps of the shot button, chosen rows get moves,
    // and everything else gets the shot button on every second frame.
    void Drive(CScene* scene) {
        const std::int32_t id = scene->GetId();
        const std::int32_t phase = scene->GetPhase();
        // Keys go down on even frames and up on odd ones. A key that stayed down would count as
        // pressed once, and the menus would not move on.
        const bool tap = frame_ % 2 == 0;
        int key = tap ? 'Z' : 0;
        // Pages are recorded while they are held on screen. Each frame overwrites the text, so the
        // last page held is what a test finds afterwards.
        if (id == SCENE_GAME && phase == GAME_PHASE_ENDING &&
            game_->Ending().Phase() == CEnding::kPhaseHold) {
            ending_page_ = game_->Ending().PageText();
        }
        if (id == SCENE_STAFF_ROLL && phase == CTextPageScene::kPhaseHold) {
            staff_line_ = staff_roll_->LineText(0);
        }
        const bool idle_scene =
            (id == SCENE_TITLE && phase == TITLE_PHASE_MAIN_MENU) || id == SCENE_CONTROL_DEMO;
        // The order of these branches matters. Idling comes first and beats every other choice in
        // its scenes. The cursor is moved to main_row_ before quit_at_title_ gets its turn, so a
        // quitting run first walks to its row and then presses X. Whatever no branch claims keeps
        // the tap of the shot button, which also confirms a row once the cursor is there.
        if (idle_scene && idle_at_title_) {
            key = 0;
        } else if (id == SCENE_TITLE && phase == TITLE_PHASE_MAIN_MENU &&
                   title_->MainCursor() != main_row_) {
            key = tap ? VK_DOWN : 0;
        } else if (id == SCENE_TITLE && phase == TITLE_PHASE_STAGE_SELECT &&
                   title_->SubCursor() != stage_row_) {
            // Moving up from row 0 wraps to the last row, so row 8 of nine takes one tap.
            key = tap ? VK_UP : 0;
        } else if (id == SCENE_TITLE && phase == TITLE_PHASE_MAIN_MENU && quit_at_title_) {
            // Until the player exists and is in its playing state the shot button goes on being
            // tapped.
            key = tap ? 'X' : 0;
        } else if (id == SCENE_GAME && phase == GAME_PHASE_PLAY && quit_from_pause_ &&
                   game_->Player() != nullptr &&
                   game_->Player()->state == CPlayer::kPlayingState) {
            key = tap ? 'A' : 0;
        } else if (id == SCENE_GAME && phase == GAME_PHASE_PAUSE && game_->PauseCursor() != 1) {
            // Once the cursor is on row 1 this branch no longer applies and the shot button takes
            // the row.
            key = tap ? VK_DOWN : 0;
        }
        // All five keys are set on every frame, so the key of the frame before is let go. The
        // braces with int give the list one element type, which the loop needs.
        for (const int k : {int{'Z'}, int{'X'}, int{'A'}, int{VK_UP}, int{VK_DOWN}}) {
            Key(k, k == key);
        }
    }
    // Ticks until the program ends or `stop_at` becomes current a second time; answers the
    // scenes in the order they became current.
    std::vector<std::int32_t> Play(std::int32_t stop_at = -1, int limit = 200000) {
        std::vector<std::int32_t> trace;
        // 200000 ticks of 16 ms are about 53 minutes of virtual time. A run that hits the limit
        // returns what it has, and the missing scenes fail the comparison.
        for (int i = 0; i < limit; ++i, ++frame_) {
            CScene* current = CSceneManager::GetCurrent();
            if (current == nullptr) {
                break;
            }
            // A scene is added when it differs from the last one, so staying in a scene for many
            // ticks gives one entry.
            if (trace.empty() || trace.back() != current->GetId()) {
                trace.push_back(current->GetId());
                // The size check lets a run start in stop_at itself. The return comes before the
                // tick, so that scene is still current and untouched when the next Play begins.
                if (current->GetId() == stop_at && trace.size() > 1) {
                    return trace;
                }
            }
            // Keys and time are set before the tick so that the scene works with both in this
            // frame.
            Drive(current);
            sorine::testing::AdvanceVirtualTime(16);
            if (CSceneManager::Tick() == 0) {
                trace.push_back(SCENE_QUIT);
                return trace;
            }
        }
        return trace;
    }
    static std::vector<std::uint8_t> ReachedFlags() {
        std::ifstream in(Folder() + "/syscfg.dat", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // A file of another size has no flags at the place read below, so the answer is empty and
        // the comparison fails. In the 35 bytes, 22 to 30 hold the nine flags.
        if (bytes.size() != 35) {
            return {};
        }
        return std::vector<std::uint8_t>(bytes.begin() + 22, bytes.begin() + 31);
    }

    WPARAM saved_active_ = 0;
    // Keeps counting from one Play to the next, so the rhythm of taps is not broken between runs.
    int frame_ = 0;
    // The rows Drive steers to in the main menu and in the stage select.
    int main_row_ = CTitleScene::kStart;
    int stage_row_ = 0;
    bool quit_at_title_ = false;
    bool quit_from_pause_ = false;
    bool idle_at_title_ = false;
    // The texts last seen in the staff roll and in the ending, taken by Drive because the scenes
    // have moved on when Play returns.
    std::string staff_line_;
    std::string ending_page_;
    // Pointers rather than plain members, so that SetUp can create the scenes after the files and
    // TearDown can destroy them before the shared state.
    std::unique_ptr<CLogoScene> logo_;
    std::unique_ptr<CTitleScene> title_;
    std::unique_ptr<CControlDemoScene> demo_;
    std::unique_ptr<CCharacterSelectScene> select_;
    std::unique_ptr<CPrologueScene> prologue_;
    std::unique_ptr<CGameScene> game_;
    std::unique_ptr<CReplaySlotScene> replay_slots_;
    std::unique_ptr<CStaffRollScene> staff_roll_;
};

TEST_F(WholeRun, FromTheLogoToTheStaffRollAndBackThenAPracticeRun) {
    EXPECT_EQ(Play(SCENE_LOGO), (std::vector<std::int32_t>{
                                    SCENE_LOGO, SCENE_TITLE, SCENE_CHARACTER_SELECT, SCENE_PROLOGUE,
                                    SCENE_GAME, SCENE_STAFF_ROLL, SCENE_LOGO}));
    EXPECT_EQ(game_->StageIndex(), 8);
    for (int i = 0; i < CSystemSettings::kStages; ++i) {
        EXPECT_TRUE(CSystemSettings::IsStageReached(i)) << i;
    }
    // The page's two lines come back as one text, joined by a backslash and an N.
    EXPECT_EQ(ending_page_, "ending\\Nof 0"); // her ending ran between stages 7 and 8
    EXPECT_EQ(staff_line_, "staff");          // the last entry
    // Every stage reached: the stage select's last row practises the extra stage, straight
    // from the character select to the game, and its clear leads to the staff roll.
    main_row_ = CTitleScene::kStageSelectStart;
    stage_row_ = 8;
    // Otherwise the first run's page would still be there and hide whether this run showed one.
    ending_page_.clear();
    EXPECT_EQ(Play(SCENE_LOGO),
              (std::vector<std::int32_t>{SCENE_LOGO, SCENE_TITLE, SCENE_CHARACTER_SELECT,
                                         SCENE_GAME, SCENE_STAFF_ROLL, SCENE_LOGO}));
    EXPECT_TRUE(CSystemSettings::IsPracticeMode());
    EXPECT_EQ(CSystemSettings::GetStartStage(), 7);
    EXPECT_EQ(ending_page_, ""); // the extra stage alone has no ending
    // Quit from the title, then save as the program does on its way out.
    quit_at_title_ = true;
    // The run before stopped with the logo current, so this one goes on from there without setting
    // a scene.
    EXPECT_EQ(Play(), (std::vector<std::int32_t>{SCENE_LOGO, SCENE_TITLE, SCENE_QUIT}));
    CSystemSettings::Save();
    EXPECT_EQ(ReachedFlags(), std::vector<std::uint8_t>(9, 1));
}

// The slot list takes a shot as its choice, the name entry a glyph per shot until the name is
// full and the next shot completes it.
TEST_F(WholeRun, QuittingFromThePauseMenuSavesThroughTheSlotsAndReturnsToTheLogo) {
    quit_from_pause_ = true;
    // Replaces the packs written by SetUp before any scene has ticked. A first stage that cleared
    // at once could be over before the pause menu is opened.
    WriteStages(false);
    EXPECT_EQ(Play(SCENE_LOGO), (std::vector<std::int32_t>{
                                    SCENE_LOGO, SCENE_TITLE, SCENE_CHARACTER_SELECT, SCENE_PROLOGUE,
                                    SCENE_GAME, SCENE_REPLAY_SLOTS, SCENE_LOGO}));
    ReplayHeader header;
    ASSERT_TRUE(CReplayLog::ReadHeader(Folder() + "/replay0.dat", header));
    EXPECT_STREQ(header.name, "000000");
    EXPECT_GT(header.frames, 0u);
    // TearDown does not remove this file.
    RemoveFile("replay0.dat");
}

TEST_F(WholeRun, IdleAtTheTitlePlaysTheControlDemoToItsEndThenTheLogo) {
    idle_at_title_ = true;
    EXPECT_EQ(Play(SCENE_LOGO), (std::vector<std::int32_t>{SCENE_LOGO, SCENE_TITLE,
                                                           SCENE_CONTROL_DEMO, SCENE_LOGO}));
    EXPECT_EQ(title_->NextScene(), SCENE_CONTROL_DEMO);
    // Nobody pressed a key: every caption went on by itself.
    EXPECT_EQ(demo_->CaptionIndex(), CControlDemoScene::kCaptions);
}

// Each file is missed by the scene that needs it: the option picture stops the title although the
// options are never opened, and the ending's picture stops the game scene, because the ending runs
// inside it.
TEST_F(WholeRun, AMissingFileEndsTheProgramQuietlyInItsScene) {
    struct Case {
        const char* file;
        std::int32_t last_scene;
    };
    for (const Case c : {Case{"logo.bmp", SCENE_LOGO}, Case{"option_menu.bmp", SCENE_TITLE},
                         Case{"kesistanding02.bmp", SCENE_CHARACTER_SELECT},
                         Case{"prologue.pak", SCENE_PROLOGUE}, Case{"stage.pak", SCENE_GAME},
                         Case{"sorineedcg.bmp", SCENE_GAME}, Case{"staff.pak", SCENE_STAFF_ROLL}}) {
        std::ifstream in(Folder() + "/" + c.file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        RemoveFile(c.file);
        // The round before ended the program and may have marked stages as reached, so each round
        // starts from default settings and sets the logo again.
        CSystemSettings::Reset();
        CSceneManager::SetScene(SCENE_LOGO);
        const std::vector<std::int32_t> trace = Play();
        // The trace must hold a scene and the quit; with fewer entries the index below would wrap
        // around.
        ASSERT_GE(trace.size(), 2u) << c.file;
        EXPECT_EQ(trace[trace.size() - 2], c.last_scene) << c.file;
        EXPECT_EQ(trace.back(), SCENE_QUIT) << c.file;
        EXPECT_FALSE(sorine::testing::GetShownMessageBoxes().size() > 0) << c.file;
        WriteFile(c.file, bytes);
    }
}

} // namespace
