/*
 * Plays the control demo scene frame by frame on a compiled button stream, a caption pack and
 * registered enemy kinds, and checks what the stretches, captions and endings leave behind. The
 * fixture writes those inputs before it builds the scene, Load runs the one frame that reads them,
 * and RunUntil and FramesToLogo step on from there. The stream holds one byte per play frame, with
 * a zero byte where a caption opens. Enemy kinds, object lists, cached resources and score
 * counters live outside the scene, so a test that plays it repeatedly sets the load phase again
 * and releases in between.
 */
#include "game/scenes/control_demo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/cast/small_enemy_kinds.h"
#include "game/engine/input_device.h"
#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "game/play/enemy_roster.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/scenes/scenario_window.h"
#include "game/scenes/scene_phase.h"
#include "platform/testing.h"
#include "tests/scenes/scene_fixture.h"
#include "tools/control_demo.h"

namespace {

using sorine::test::NamedScript;
using sorine::test::ScriptBuilder;

// The types TearDown unregisters. Registration is static and outlasts the scene, so a small enemy
// type left out of this list would stay registered for the tests that follow.
constexpr std::array<int, 13> kSmallEnemyTypes = {
    SPAWN_ENEMY01A, SPAWN_ENEMY02A,  SPAWN_ENEMY02B,  SPAWN_ENEMY01B, SPAWN_ZAKO01A,
    SPAWN_KNIGHT01A, SPAWN_ZAKO01B,  SPAWN_ZAKO01C,   SPAWN_ZAKO02,   SPAWN_KNIGHT01B,
    SPAWN_KNIGHT02,  SPAWN_ENEMY01C, SPAWN_ENEMY01D};

// Six short stretches; the one after the three enemies is long enough for all of them to
// enter, and the first lets the heroine finish her entry.
constexpr const char* kStream = "- 60\ncaption\nR 3\nRS 2\ncaption\nU 3\ncaption\n"
                                "L 2\nD 2\nB 1\ncaption\n- 3\ncaption\nX 1\n- 100\ncaption\n";

// Compiles the text form of a demo into the bytes the scene reads. A compile error is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value; the test then goes
// on with whatever bytes were produced.
std::vector<std::uint8_t> CompileStream(const std::string& text, int captions) {
    sorine::tools::Bytes bytes;
    std::string error;
    EXPECT_TRUE(sorine::tools::CompileControlDemo(text, captions, bytes, error)) << error;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Captions 1 and 2 pause and the others end, as the demo's own scripts do; `last` ends the
// sixth.
std::vector<NamedScript> Captions(char last = 'Q') {
    std::vector<NamedScript> scripts;
    for (int i = 0; i < CControlDemoScene::kCaptions; ++i) {
        const char end = i < 2 ? 'C' : (i == 5 ? last : 'Q');
        scripts.push_back({CControlDemoScene::kCaptionScripts[static_cast<std::size_t>(i)],
                           ScriptBuilder().Text("caption " + std::to_string(i + 1)).Op(end).Bytes()});
    }
    return scripts;
}

// Collects the live enemies of one spawn type from the scene's roster. The dynamic_cast gives null
// when the roster's kind for the type is not a Kind, and the result is then empty, just as when no
// such enemy is alive. The pointers are borrowed from the roster and are good only while it keeps
// those enemies. Kind must hold enemies derived from CEnemy01, because the static_cast does not
// check it.
template <class Kind> std::vector<const CEnemy01*> Live(const CControlDemoScene& scene, int type) {
    std::vector<const CEnemy01*> enemies;
    auto* held = dynamic_cast<sorine::RosterKindOf<Kind>*>(scene.Roster()->KindOf(type));
    if (held != nullptr) {
        for (const auto& enemy : held->Get().live) {
            enemies.push_back(static_cast<const CEnemy01*>(enemy.get()));
        }
    }
    return enemies;
}

// Gives each test its own scene over a complete set of inputs, so a test changes only the file or
// registration it is about. A change to an input has to come before the load frame to have an
// effect.
class ControlDemo : public sorine::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        WritePicture("Enemy01.bmp", 256, 256);
        WritePicture("Enemy01_a.bmp", 256, 256);
        // The two defeat sounds are copies of a sound that is already in the folder, so they hold
        // real audio data without a sample of their own.
        const std::vector<std::uint8_t> sound = ReadFile("shoot001.ogg");
        for (const char* name : {"Defeating.ogg", "Defeating02.ogg"}) {
            WriteFile(name, sound);
        }
        WriteFile("senario.pak", sorine::test::SenarioPak(Captions()));
        WriteFile("ctrldemo.bin", CompileStream(kStream, CControlDemoScene::kCaptions));
        sorine::cast::RegisterSmallEnemyKinds();
        scene_ = std::make_unique<CControlDemoScene>();
    }
    void TearDown() override {
        // The scene goes first, while the kinds its roster works with are still registered; then
        // the kinds are cleared, and the base fixture is torn down last.
        scene_.reset();
        for (int type : kSmallEnemyTypes) {
            CEnemyRoster::RegisterKind(type, nullptr);
        }
        SceneTest::TearDown();
    }

    // Reads a whole file from the test folder. A file that cannot be opened gives an empty vector
    // and no failure here.
    static std::vector<std::uint8_t> ReadFile(const std::string& name) {
        std::ifstream in(Folder() + "/" + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Hides the base fixture's Frame and hands it the scene's Run as the step, so the tests get
    // the scene's answer: its own id while it goes on, another id when it wants to leave.
    std::int32_t Frame() {
        return SceneTest::Frame([this] { return scene_->Run(); });
    }
    // Expects a scene in its load phase, either new or put back with SetPhase, and takes it to
    // play in one frame. That frame uses up no stream byte. A failed ASSERT leaves only this
    // helper, so the calling test still runs its next statement.
    void Load() {
        ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
        ASSERT_EQ(scene_->GetPhase(), CControlDemoScene::kPhasePlay);
    }
    // Frames until `done` holds; false when it does not within `limit` frames or the scene
    // leaves before.
    bool RunUntil(const std::function<bool()>& done, int limit = 5000) {
        // The condition is tested before each frame, so one that already holds costs no frame. On
        // the frame where the scene leaves, the answer is false without another test of the
        // condition.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            if (Frame() != SCENE_CONTROL_DEMO) {
                return false;
            }
        }
        return done();
    }
    bool InCaption() const { return scene_->GetPhase() == CControlDemoScene::kPhaseCaption; }
    // Frames from now until Run answers the logo.
    int FramesToLogo(int limit = 5000) {
        // The count includes the frame that answers the logo, so an answer on the very next frame
        // gives 1. Any other answer is ignored and counting goes on, up to -1 at the limit.
        for (int i = 1; i <= limit; ++i) {
            if (Frame() == SCENE_LOGO) {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<CControlDemoScene> scene_;
};

TEST_F(ControlDemo, SixCaptionsInOrderEachFollowedByItsSceneThenTheLogo) {
    Load();
    std::vector<std::string> shown;
    for (int caption = 1; caption <= CControlDemoScene::kCaptions; ++caption) {
        ASSERT_TRUE(RunUntil([&] { return InCaption(); })) << caption;
        // CaptionIndex is 0 after loading and counts up as captions open, so it matches the loop's
        // count from 1 while the names in kCaptionScripts are indexed from 0.
        ASSERT_EQ(scene_->CaptionIndex(), caption);
        shown.push_back(scene_->Scenario()->Current()->name);
        ASSERT_TRUE(RunUntil([&] { return !InCaption(); })) << caption;
        // Both lists are taken on the first frame outside the caption. What the caption's end has
        // set up is there, but still with its starting values: the enemies wait at y -32 and their
        // entry delays have not begun to run down.
        const auto enemies_c = Live<CEnemy01CKind>(*scene_, SPAWN_ENEMY01C);
        const auto enemies_d = Live<CEnemy01DKind>(*scene_, SPAWN_ENEMY01D);
        switch (caption) {
        case 1:
        case 2:
            EXPECT_EQ(scene_->GetPhase(), CControlDemoScene::kPhasePlay);
            EXPECT_TRUE(CObjectRegistry::List(KIND_ITEM).empty());
            EXPECT_TRUE(enemies_c.empty());
            break;
        case 3:
            ASSERT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 10u);
            for (int i = 0; i < CControlDemoScene::kItems; ++i) {
                const CItem* item = scene_->Item(i);
                EXPECT_EQ(item->kind, ITEM_POWER);
                EXPECT_FLOAT_EQ(item->position.x, 289.0f);
                EXPECT_FLOAT_EQ(item->position.y, 400.0f);
            }
            EXPECT_TRUE(enemies_c.empty());
            break;
        case 4:
            ASSERT_EQ(enemies_c.size(), 1u);
            EXPECT_FLOAT_EQ(enemies_c[0]->position.x, 289.0f);
            EXPECT_FLOAT_EQ(enemies_c[0]->position.y, -32.0f);
            EXPECT_FLOAT_EQ(enemies_c[0]->Target().y, 160.0f);
            EXPECT_FLOAT_EQ(enemies_c[0]->Exit().y, -32.0f);
            EXPECT_EQ(enemies_c[0]->entryDelay, 0);
            EXPECT_TRUE(enemies_d.empty());
            // The gauge is below its maximum here and at the maximum after the fifth caption, so
            // the two checks together show that it is filled between these points.
            EXPECT_LT(scene_->Player()->GetGauge(), CPlayer::kMaxGauge);
            break;
        case 5: {
            EXPECT_EQ(scene_->Player()->GetGauge(), CPlayer::kMaxGauge);
            ASSERT_EQ(enemies_d.size(), 3u);
            struct Expected {
                float x;
                int delay;
            };
            // One enemy in the middle and one 120 to each side: 289 - 120 = 169 and 289 + 120 =
            // 409. Each keeps its own x for start, target and exit, so it flies straight down and
            // back up. The order matters, as the delays grow with it.
            constexpr std::array<Expected, 3> kExpected = {{{289.0f, 0}, {169.0f, 30}, {409.0f, 60}}};
            for (std::size_t i = 0; i < kExpected.size(); ++i) {
                const CEnemy01& e = *enemies_d[i];
                EXPECT_FLOAT_EQ(e.position.x, kExpected[i].x) << i;
                EXPECT_FLOAT_EQ(e.Target().x, kExpected[i].x) << i;
                EXPECT_FLOAT_EQ(e.Exit().x, kExpected[i].x) << i;
                EXPECT_FLOAT_EQ(e.Target().y, 160.0f) << i;
                EXPECT_EQ(e.entryDelay, kExpected[i].delay) << i;
            }
            break;
        }
        default:
            EXPECT_EQ(scene_->GetPhase(), CControlDemoScene::kPhaseClosingFade);
            break;
        }
    }
    EXPECT_EQ(shown, std::vector<std::string>(CControlDemoScene::kCaptionScripts.begin(),
                                              CControlDemoScene::kCaptionScripts.end()));
    // The sixth mark is the last byte, so the whole stream has been read. For kStream that is 177
    // button bytes and 6 marks, 183 in all.
    EXPECT_EQ(scene_->Position(), scene_->DemoSize());
    EXPECT_EQ(FramesToLogo(), 64 + 1); // the fade, then the frame that leaves
    // The fade adds 4 in each of its 64 frames, and 64 * 4 = 256.
    EXPECT_EQ(scene_->FadeCounter(), 256);
}

TEST_F(ControlDemo, TheThreeEnemiesEnterThirtyFramesApart) {
    Load();
    ASSERT_TRUE(RunUntil([&] { return scene_->CaptionIndex() == 5 && !InCaption(); }));
    const auto enemies = Live<CEnemy01DKind>(*scene_, SPAWN_ENEMY01D);
    ASSERT_EQ(enemies.size(), 3u);
    // -1 stands for an enemy not yet seen in the registry. An enemy is live in the roster from the
    // caption's end, but the registry lists it only once its delay is over, and that listing is
    // what counts as entering here.
    std::array<int, 3> entered{-1, -1, -1};
    std::array<float, 3> entry_x{};
    for (int frame = 0; frame < 80; ++frame) {
        const auto& listed = CObjectRegistry::List(KIND_ENEMY);
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const bool in = std::find(listed.begin(), listed.end(), enemies[i]) != listed.end();
            if (in && entered[i] < 0) {
                entered[i] = frame;
                entry_x[i] = enemies[i]->position.x;
            }
        }
        // The last stretch is 101 bytes long, so the 80 frames watched here end before the sixth
        // caption can open and hold up the delays.
        ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
        ASSERT_FALSE(InCaption()) << frame;
    }
    // A delay counts down before it is tested, so delay 0 enters on the same first frame as
    // delay 1 would: the first gap is one frame shorter.
    EXPECT_EQ(entered[1] - entered[0], 29);
    // Delays of 0, 30 and 60 run out on the 1st, 30th and 60th countdown, which gives gaps of 29
    // and 30.
    EXPECT_EQ(entered[2] - entered[1], 30);
    EXPECT_EQ(entry_x, (std::array<float, 3>{289.0f, 169.0f, 409.0f}));
}

TEST_F(ControlDemo, AnyKeyEndsTheDemoThroughTheSixtyFourFrameFade) {
    struct Case {
        const char* when;
        std::function<bool()> ready;
    };
    // The three moments are before any stream byte is used, inside a caption, where a key could
    // also have advanced the text, and in play with items on the field. The first condition holds
    // at once, so its key comes in the frame right after loading.
    const std::vector<Case> cases = {
        {"the first frame of the demo", [] { return true; }},
        {"a caption", [this] { return InCaption() && scene_->CaptionIndex() == 2; }},
        {"the play after the items", [this] { return scene_->CaptionIndex() == 3 && !InCaption(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // The case before left the scene past its closing fade, so it has to be put back to
        // loading before Load can run.
        scene_->SetPhase(CControlDemoScene::kPhaseLoad);
        Load();
        ASSERT_TRUE(RunUntil(c.ready));
        // Kept to show that the fade reads no further into the stream: a mark met on the way out
        // would open another caption and raise the index.
        const int captions = scene_->CaptionIndex();
        Key('Z', true);
        // The key is seen in this frame, which still answers the demo's own id and only switches
        // to the fade. The 65 frames to the logo are counted after it.
        EXPECT_EQ(Frame(), SCENE_CONTROL_DEMO);
        ReleaseKeys();
        EXPECT_EQ(scene_->GetPhase(), CControlDemoScene::kPhaseClosingFade);
        EXPECT_EQ(FramesToLogo(), 64 + 1);
        EXPECT_EQ(scene_->CaptionIndex(), captions);
        scene_->Release();
    }
}

TEST_F(ControlDemo, TheClosingFadeDarkensTheWholeScreenFourStepsAFrameOverTheField) {
    Load();
    Key('Z', true);
    Frame();
    ReleaseKeys();
    ASSERT_EQ(scene_->GetPhase(), CControlDemoScene::kPhaseClosingFade);
    for (int frame = 0; frame < 64; ++frame) {
        // Emptied before each frame, so that the last draw in the record belongs to the frame
        // being checked.
        sorine::testing::ClearVideoRecord();
        ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
        const auto& draws = sorine::testing::GetVideoRecord().draws;
        // The field and the HUD first; the black filter last, stretched over 800 x 600.
        ASSERT_GT(draws.size(), 1u);
        const auto& quad = draws.back().vertices;
        ASSERT_EQ(quad.size(), 4u) << frame;
        // The alpha sits in the top byte over black. It is 0 in the first frame and 4 * 63 = 252
        // in the last, which gives 0xFC000000. The cast comes before the shift because from frame
        // 32 on the value, 128 << 24, no longer fits a signed int.
        EXPECT_EQ(quad[0].colour, static_cast<DWORD>(4 * frame) << 24) << frame;
        EXPECT_FLOAT_EQ(quad[0].x, 0.0f);
        EXPECT_FLOAT_EQ(quad[0].y, 0.0f);
        EXPECT_FLOAT_EQ(quad[2].x, 800.0f);
        EXPECT_FLOAT_EQ(quad[2].y, 600.0f);
    }
    // The 64 fade frames are over, but the scene has not answered the logo yet; the leave phase
    // does that in the next frame.
    EXPECT_EQ(scene_->GetPhase(), CControlDemoScene::kPhaseLeave);
}

TEST_F(ControlDemo, ACaptionNobodyAdvancesStaysHundredTwentyFramesThenGoesOn) {
    Load();
    ASSERT_TRUE(RunUntil([&] { return scene_->Scenario()->GetState() == SCENARIO_WAIT_KEY; }));
    ASSERT_TRUE(InCaption());
    int shown = 1; // the frame that printed the text
    // The bound of 1000 turns a caption that does not time out into a failed comparison below
    // instead of an endless loop.
    while (scene_->Scenario()->GetState() == SCENARIO_WAIT_KEY && shown < 1000) {
        ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
        ++shown;
    }
    EXPECT_EQ(shown, CControlDemoScene::kCaptionWaitFrames);
    EXPECT_EQ(scene_->CaptionWait(), 0);
    // The first caption pauses: play goes on with the next stretch.
    EXPECT_TRUE(RunUntil([&] { return !InCaption(); }, 5));
    EXPECT_EQ(scene_->GetPhase(), CControlDemoScene::kPhasePlay);
    EXPECT_EQ(scene_->CaptionIndex(), 1);
}

TEST_F(ControlDemo, EachByteHoldsDeviceThreeButtonsFromTheNextFrameOn) {
    // Compiled a second time from the same text as the scene's file, so each byte can be looked up
    // by the position the scene reports.
    const std::vector<std::uint8_t> stream = CompileStream(kStream, CControlDemoScene::kCaptions);
    Load();
    CInputDevice* pad = CInputSystem::GetDevice(3);
    constexpr std::array<std::pair<std::uint8_t, int>, 7> kBits = {{{1, BUTTON_RIGHT},
                                                                    {2, BUTTON_DOWN},
                                                                    {4, BUTTON_LEFT},
                                                                    {8, BUTTON_UP},
                                                                    {16, BUTTON_SHOT},
                                                                    {32, BUTTON_BOMB},
                                                                    {64, BUTTON_SPECIAL}}};
    int checked = 0;
    std::uint8_t handed = 0;
    bool handed_any = false;
    while (scene_->GetPhase() != CControlDemoScene::kPhaseClosingFade) {
        // Phase and position are read before Run, because Run moves the position on. Together they
        // tell which byte, if any, the coming frame will hand to the device.
        const bool playing = scene_->GetPhase() == CControlDemoScene::kPhasePlay;
        const std::size_t at = scene_->Position();
        // Input and scene are stepped separately here, because the buttons have to be looked at
        // between the two: the byte handed over in one frame shows as held only after the next
        // input update.
        UpdateInput();
        if (handed_any) {
            for (const auto& [bit, button] : kBits) {
                EXPECT_EQ(pad->Held(button), (handed & bit) != 0) << "byte " << int{handed};
            }
            ++checked;
        }
        ASSERT_EQ(scene_->Run(), SCENE_CONTROL_DEMO);
        // A frame in a caption hands over nothing, so the check after it is skipped. The frame
        // that meets a mark does count, with the byte 0, and then all seven buttons must be up.
        handed_any = playing && at < stream.size();
        handed = handed_any ? stream[at] : 0;
    }
    // Guards against a loop that compares next to nothing and passes for that reason. The stream
    // has 183 bytes, so 100 leaves a wide margin.
    EXPECT_GT(checked, 100);
}

TEST_F(ControlDemo, TheHeroineMovesOnlyFromTheFrameAfterHerByte) {
    WriteFile("ctrldemo.bin", CompileStream("- 60\nR 1\n- 5\ncaption\ncaption\ncaption\n"
                                            "caption\ncaption\ncaption\n",
                                            CControlDemoScene::kCaptions));
    Load();
    // Bytes 0 to 59 are idle, so at position 60 the single R byte is the next to be read. The idle
    // time also lets the heroine finish her entry, which would otherwise move her and blur the
    // comparison.
    ASSERT_TRUE(RunUntil([&] { return scene_->Position() == 60; }));
    ASSERT_EQ(scene_->Player()->state, CPlayer::kPlayingState);
    const float x0 = scene_->Player()->position.x;
    ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO); // hands the R byte
    EXPECT_FLOAT_EQ(scene_->Player()->position.x, x0);
    // The byte handed over in the frame before takes effect now, for this one frame. The next
    // frame works on the idle byte that followed it, so she stands still again at x1.
    ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
    const float x1 = scene_->Player()->position.x;
    EXPECT_GT(x1, x0);
    ASSERT_EQ(Frame(), SCENE_CONTROL_DEMO);
    EXPECT_FLOAT_EQ(scene_->Player()->position.x, x1);
}

TEST_F(ControlDemo, AStreamWithTooFewOrTooManyMarksStopsAtItsEndOrAtTheSixthCaption) {
    // These streams are put together by hand, without CompileControlDemo, so that the number of
    // marks can differ from the number of captions. An idle byte is a play frame with no button,
    // and a zero byte is a mark.
    const std::vector<std::uint8_t> idle(5, sorine::tools::kDemoIdle);
    const std::vector<std::uint8_t> mark(1, 0);
    const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& part : parts) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stream;
        char sixth_caption_end;
        int captions_shown;
    };
    // Both streams are 22 bytes long. The first ends in a stretch of ten "right" bytes after its
    // second caption. The second has six marks in a row and a sixth script that asks to go on,
    // with a seventh mark behind it that must not open a caption.
    const std::vector<Case> cases = {
        {"two captions, then the data ends in a stretch",
         join({idle, mark, idle, mark, std::vector<std::uint8_t>(10, 1)}), 'Q', 2},
        {"the sixth caption pauses and a seventh mark follows",
         join({idle, mark, mark, mark, mark, mark, mark, idle, mark, idle}), 'C', 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("ctrldemo.bin", c.stream);
        WriteFile("senario.pak", sorine::test::SenarioPak(Captions(c.sixth_caption_end)));
        scene_->SetPhase(CControlDemoScene::kPhaseLoad);
        Load();
        // The closing fade alone takes 65 frames, so a smaller count would mean it was cut short.
        // The -1 of a scene that does not end fails here too.
        EXPECT_GT(FramesToLogo(), 64);
        EXPECT_EQ(scene_->CaptionIndex(), c.captions_shown);
        EXPECT_EQ(scene_->Scenario()->Current()->name,
                  CControlDemoScene::kCaptionScripts[static_cast<std::size_t>(c.captions_shown - 1)]);
        // Not an equality, because the second stream is left at its sixth mark with bytes still
        // unread.
        EXPECT_LE(scene_->Position(), c.stream.size());
        scene_->Release();
    }
}

TEST_F(ControlDemo, AMissingFileOrKindFailsTheLoadAndEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // Each case breaks one input and then puts it back. The last one takes away a registration
    // instead of a file, and registering the small enemies again restores it.
    const std::vector<Case> cases = {
        {"no ctrldemo.bin", [] { RemoveFile("ctrldemo.bin"); },
         [] { WriteFile("ctrldemo.bin", CompileStream(kStream, CControlDemoScene::kCaptions)); }},
        {"an empty ctrldemo.bin", [] { WriteFile("ctrldemo.bin", {}); },
         [] { WriteFile("ctrldemo.bin", CompileStream(kStream, CControlDemoScene::kCaptions)); }},
        {"no senario.pak", [] { RemoveFile("senario.pak"); },
         [] { WriteFile("senario.pak", sorine::test::SenarioPak(Captions())); }},
        {"no gameover.bmp", [] { RemoveFile("gameover.bmp"); },
         [] { WritePicture("gameover.bmp"); }},
        {"no enemy sheet", [] { RemoveFile("Enemy01.bmp"); },
         [] { WritePicture("Enemy01.bmp", 256, 256); }},
        {"no enemy kind", [] { CEnemyRoster::RegisterKind(SPAWN_ENEMY01D, nullptr); },
         [] { sorine::cast::RegisterSmallEnemyKinds(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        scene_->SetPhase(CControlDemoScene::kPhaseLoad);
        // The failing load still answers the demo's own id and only sets the failed phase; the
        // frame after it answers quit.
        EXPECT_EQ(Frame(), SCENE_CONTROL_DEMO);
        EXPECT_EQ(scene_->GetPhase(), PHASE_FAILED);
        EXPECT_EQ(Frame(), SCENE_QUIT);
        // As at a scene switch: nothing loaded survives into the next case.
        CResourceCache::ReleaseAll();
        scene_->Release();
        c.mend();
        scene_->SetPhase(CControlDemoScene::kPhaseLoad);
        // With the input restored the same scene has to load, which shows that the broken input
        // alone caused the failure and that a failed load does not block a later one.
        Load();
        scene_->Release();
        // The good load has filled the cache. Without this, a picture removed by the next case
        // could still be found there and the load would not fail.
        CResourceCache::ReleaseAll();
    }
}

TEST_F(ControlDemo, ReleaseLeavesNothingListedAndTheNextRunStartsOver) {
    Load();
    // Waits for a listed enemy, so that the release has more than the player to clear away.
    ASSERT_TRUE(RunUntil([&] { return !CObjectRegistry::List(KIND_ENEMY).empty(); }));
    scene_->Release();
    for (int kind : {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY, KIND_ENEMY_BULLET, KIND_ITEM}) {
        EXPECT_TRUE(CObjectRegistry::List(kind).empty()) << kind;
    }
    scene_->SetPhase(CControlDemoScene::kPhaseLoad);
    Load();
    EXPECT_EQ(scene_->Position(), 0u);
    EXPECT_EQ(scene_->CaptionIndex(), 0);
    EXPECT_EQ(CObjectRegistry::List(KIND_PLAYER).size(), 1u);
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
    EXPECT_TRUE(RunUntil([&] { return InCaption(); }));
}

// The demo's own stream and captions, from the generated sample data, play through to the end.
TEST_F(ControlDemo, TheSampleDataPlaysThroughAllSixCaptions) {
    sorine::testing::SetProgramFolder(SORINE_TEST_OUT_DIR);
    // The draws are not looked at in this test, so recording them is switched off for the long
    // run. The switch is static and is turned back on before the checks.
    sorine::testing::SetDrawRecording(false);
    Load();
    std::vector<std::string> shown;
    int frames = 0;
    std::int32_t next = SCENE_CONTROL_DEMO;
    while (next == SCENE_CONTROL_DEMO && frames < 20000) {
        const bool was_caption = InCaption();
        next = Frame();
        ++frames;
        // Counts a caption only on the frame it opens, so each name is noted once however long the
        // caption stays.
        if (!was_caption && InCaption()) {
            shown.push_back(scene_->Scenario()->Current()->name);
        }
    }
    sorine::testing::SetDrawRecording(true);
    EXPECT_EQ(next, SCENE_LOGO);
    EXPECT_EQ(shown, std::vector<std::string>(CControlDemoScene::kCaptionScripts.begin(),
                                              CControlDemoScene::kCaptionScripts.end()));
    EXPECT_EQ(scene_->Position(), scene_->DemoSize());
}

// The sample demo kills its enemies. Each showing counts from zero, whatever the last game
// left, never touches the high score, and gives the game its counters back when released.
TEST_F(ControlDemo, EachShowingCountsFromZeroAndLeavesTheGameCountersAsItFoundThem) {
    sorine::testing::SetProgramFolder(SORINE_TEST_OUT_DIR);
    sorine::testing::SetDrawRecording(false);
    // So low that any score made in the demo would beat it, which makes a write to the high score
    // show up.
    CSystemSettings::SetHighScore(1);
    ResetGameScore();
    ResetStageScore();
    // Together with the kills below, this leaves the game's counters away from zero, so that a
    // demo that does not reset them, or a release that does not restore them, is noticed.
    AddScore(123456);
    for (int i = 0; i < 4; ++i) {
        AddKillScore(10);
    }
    const ScoreCounters game = SaveScoreCounters();
    const auto same = [](const ScoreCounters& a, const ScoreCounters& b) {
        return a.score == b.score && a.stage_score == b.stage_score && a.chain == b.chain &&
               a.chain_timer == b.chain_timer && a.max_chain == b.max_chain &&
               a.stage_max_chain == b.stage_max_chain &&
               a.kills_this_frame == b.kills_this_frame;
    };
    std::vector<std::uint32_t> demo_scores;
    for (int showing = 0; showing < 2; ++showing) {
        scene_->SetPhase(CControlDemoScene::kPhaseLoad);
        Load();
        EXPECT_EQ(GetScore(), 0u) << showing;
        EXPECT_EQ(GetMaxChain(), 0) << showing;
        EXPECT_EQ(GetChain(), 0) << showing;
        std::int32_t next = SCENE_CONTROL_DEMO;
        for (int frames = 0; next == SCENE_CONTROL_DEMO && frames < 20000; ++frames) {
            next = Frame();
        }
        EXPECT_EQ(next, SCENE_LOGO);
        // Read before Release, which puts the game's own score back in place of the demo's.
        demo_scores.push_back(GetScore());
        EXPECT_EQ(CSystemSettings::GetHighScore(), 1) << showing;
        scene_->Release();
        CResourceCache::ReleaseAll();
        EXPECT_TRUE(same(SaveScoreCounters(), game)) << showing;
    }
    sorine::testing::SetDrawRecording(true);
    EXPECT_GT(demo_scores[0], 0u);
    EXPECT_EQ(demo_scores[1], demo_scores[0]); // not added to the showing before
}

} // namespace
