/*
 * Plays small scripts, built in memory and packed into a file, through the scenario window and
 * checks its state after each frame. LoadScripts writes and selects a script, Step runs one frame
 * of input, logic and drawing, and FramesIn counts the frames a state lasts. Step returns 2 while
 * the script runs, 1 once it is paused and 0 once it has ended. The last tests feed damaged
 * scripts and packs, which must end or be refused.
 */
#include "game/scenes/scenario_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/engine/input_device.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using sorine::test::NamedScript;
using sorine::test::ScriptBuilder;
using sorine::test::SenarioPak;

class ScenarioWindow : public sorine::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        WritePicture("face.bmp", 200, 300);
        WritePicture("plate.bmp", 120, 30);
    }
    // Loads a pack of the given scripts and selects the first.
    void LoadScripts(const std::vector<NamedScript>& scripts) {
        WriteFile("senario.pak", SenarioPak(scripts));
        ASSERT_TRUE(window_->Load(Folder() + "/senario.pak"));
        // Selecting by the first script's name starts the window on it with parsing.
        window_->Select(scripts.front().name, 0);
    }
    // Transitions end in the drawing, which comes after the logic, so the next Step is the first
    // to notice. Leaving out Draw would keep a portrait from moving on.
    int Step(bool shot = false) {
        Key('Z', shot);
        UpdateInput();
        const int result = window_->Step();
        window_->Draw();
        return result;
    }
    // Frames until the state leaves `state`, at most `limit`.
    int FramesIn(int state, int limit = 1000) {
        int frames = 0;
        // The limit stops a state that does not end by itself from hanging the test; the result
        // then equals the limit.
        while (window_->GetState() == state && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    // Held by pointer so that a test with several cases can put a fresh window in place for each.
    std::unique_ptr<CScenarioWindow> window_ = std::make_unique<CScenarioWindow>();
};

TEST_F(ScenarioWindow, PortraitFadesInOverSixtyOneFramesBeforeTheText) {
    LoadScripts({{"a", ScriptBuilder()
                           .Picture('G', 0, "face.bmp")
                           .Show('D', 0, PORTRAIT_FADE_IN)
                           .Text("hello")
                           .Op('Q')
                           .Bytes()}});
    EXPECT_EQ(Step(), 2); // parse: G, then D
    EXPECT_EQ(window_->GetState(), SCENARIO_WAIT_PORTRAITS);
    EXPECT_EQ(window_->Portrait(0).alpha, 0); // first frame: t = 0
    EXPECT_EQ(FramesIn(SCENARIO_WAIT_PORTRAITS), 61);
    EXPECT_EQ(window_->Portrait(0).alpha, 255);
    Step(); // parse: T
    EXPECT_EQ(window_->GetState(), SCENARIO_WAIT_KEY);
    EXPECT_EQ(window_->Text().Text(), "hello");
    EXPECT_EQ(FramesIn(SCENARIO_WAIT_KEY, 30), 30); // no key: waits
    Step(true);
    EXPECT_EQ(window_->GetState(), SCENARIO_PARSE);
    EXPECT_EQ(window_->Text().Text(), "");
    // This frame parses 'Q' and the next one reports the end with 0. A pause is likewise reported
    // one frame after its 'C'.
    Step();
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(window_->Portrait(0).visible);
}

TEST_F(ScenarioWindow, AKeyEndsATransitionAtOnce) {
    LoadScripts({{"a", ScriptBuilder()
                           .Picture('G', 0, "face.bmp")
                           .Show('D', 0, PORTRAIT_SLIDE_IN_RIGHT)
                           .Text("x")
                           .Op('C')
                           .Bytes()}});
    Step();
    Step();
    Step(true); // skip set, the slide ends in this frame's drawing
    // The portrait stops with its right edge at 559, and the picture is 200 wide.
    EXPECT_EQ(window_->Portrait(0).x, 559.0f - 200.0f);
    EXPECT_EQ(window_->Portrait(0).mode, PORTRAIT_NONE);
    // This frame notices that the slide is over and goes back to parsing; the one after it parses
    // the text.
    Step(false);
    Step();
    EXPECT_EQ(window_->GetState(), SCENARIO_WAIT_KEY);
}

// Frames each transition takes and its final values.
TEST_F(ScenarioWindow, TransitionLengthsAndEnds) {
    struct Case {
        int in_mode;
        int out_mode;
        int in_frames;
        float in_x;
        int out_frames;
        float out_x;
    };
    const Case cases[] = {
        {PORTRAIT_FADE_IN, PORTRAIT_FADE_OUT, 61, 0.0f, 61, 0.0f},
        {PORTRAIT_SLIDE_IN_LEFT, PORTRAIT_SLIDE_OUT_LEFT, 8, 20.0f, 8, -800.0f},
        {PORTRAIT_SLIDE_IN_RIGHT, PORTRAIT_SLIDE_OUT_RIGHT, 8, 359.0f, 8, 800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_mode);
        window_ = std::make_unique<CScenarioWindow>();
        LoadScripts({{"a", ScriptBuilder()
                               .Picture('G', 3, "face.bmp")
                               .Show('D', 3, static_cast<std::uint32_t>(c.in_mode))
                               .Show('E', 3, static_cast<std::uint32_t>(c.out_mode))
                               .Op('Q')
                               .Bytes()}});
        Step();
        EXPECT_EQ(window_->Speaker(), 3);
        EXPECT_EQ(FramesIn(SCENARIO_WAIT_PORTRAITS) - 1, c.in_frames - 1);
        EXPECT_EQ(window_->Portrait(3).x, c.in_x);
        EXPECT_TRUE(window_->Portrait(3).visible);
        Step(); // parse: E
        // Starting to leave greys the portrait at once, before it has faded or moved away.
        EXPECT_EQ(window_->Portrait(3).colour, 0x808080u);
        EXPECT_EQ(FramesIn(SCENARIO_WAIT_PORTRAITS) - 1, c.out_frames - 1);
        EXPECT_EQ(window_->Portrait(3).x, c.out_x);
        EXPECT_FALSE(window_->Portrait(3).visible);
    }
}

TEST_F(ScenarioWindow, EraseWithModeZeroHidesAtOnceAndStillSpeaks) {
    LoadScripts({{"a", ScriptBuilder()
                           .Picture('G', 1, "face.bmp")
                           .Show('D', 1, PORTRAIT_NONE)
                           .Show('E', 1, PORTRAIT_NONE)
                           .Op('C')
                           .Bytes()}});
    Step();
    EXPECT_TRUE(window_->Portrait(1).visible);
    Step(); // nothing moves: back to parsing
    Step(); // E
    EXPECT_FALSE(window_->Portrait(1).visible);
    EXPECT_EQ(window_->Speaker(), 1);
    Step();               // nothing moves
    EXPECT_EQ(Step(), 2); // parse: C
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(window_->GetState(), SCENARIO_PAUSED);
}

TEST_F(ScenarioWindow, FilterFadeTakesThirtyTwoFrames) {
    LoadScripts({{"a", ScriptBuilder().Op('W').Op('Q').Bytes()}});
    Step();
    EXPECT_EQ(window_->GetState(), SCENARIO_FADE);
    // The fade ends by itself without a key, and the next frame parses 'Q'.
    EXPECT_EQ(FramesIn(SCENARIO_FADE), 32);
    EXPECT_EQ(window_->FilterAlpha(), 255);
    Step();
    EXPECT_EQ(window_->GetState(), SCENARIO_ENDED);
}

TEST_F(ScenarioWindow, PlatesAndUnknownNames) {
    LoadScripts({{"a", ScriptBuilder()
                           .Picture('F', 2, "plate.bmp")
                           .Picture('F', 4, "missing.bmp")
                           .Plate(2)
                           .Op('C')
                           .Bytes()},
                 {"b", ScriptBuilder().Plate(4).Op('Q').Bytes()}});
    Step();
    EXPECT_TRUE(window_->Plate(2).visible);
    EXPECT_EQ(window_->Plate(2).x, 49.0f);
    EXPECT_EQ(window_->Plate(2).source.right, 120);
    // A missing picture file does not fail the load; the slot just stays without a picture.
    EXPECT_FALSE(window_->Plate(4).HasPicture());
    EXPECT_EQ(window_->GetState(), SCENARIO_PAUSED);
    // An unknown name restarts parsing where the current script stands: on its 'C'.
    window_->Select("nope", 0);
    EXPECT_EQ(window_->Current()->name, "a");
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Step(), 1);
    // A plate without a picture hides every plate and shows none that draws.
    window_->Select("b", 0);
    Step();
    EXPECT_FALSE(window_->Plate(2).visible);
    EXPECT_EQ(window_->GetState(), SCENARIO_ENDED);
}

TEST_F(ScenarioWindow, HeldBombRunsThroughTextsEverySecondFrame) {
    LoadScripts({{"a", ScriptBuilder().Text("1").Text("2").Text("3").Op('Q').Bytes()}});
    Key('X', true);
    int frames = 0;
    // Each text takes one frame to parse and one to be passed by the held key, so three texts make
    // six and 'Q' the seventh. No portrait moves here, so the loop can do without drawing.
    while (window_->GetState() != SCENARIO_ENDED && frames < 20) {
        UpdateInput();
        window_->Step();
        ++frames;
    }
    EXPECT_EQ(frames, 7);
}

// Damaged scripts end, and never read past their bytes (the sanitizers watch).
TEST_F(ScenarioWindow, DamagedScriptsEndCleanly) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int state;
    };
    std::vector<std::uint8_t> long_text =
        ScriptBuilder().Text(std::string(2047, 'a')).Op('C').Bytes();
    std::vector<std::uint8_t> cut_text = ScriptBuilder().Text("abcdef").Bytes();
    // The stored length now claims more text than there are bytes left.
    cut_text.resize(cut_text.size() - 3);
    std::vector<std::uint8_t> cut_picture = ScriptBuilder().Picture('G', 0, "face.bmp").Bytes();
    cut_picture.resize(60);
    // A length this large would wrap a 32-bit sum of position and length, so it has to be compared
    // with the bytes that remain.
    const std::vector<std::uint8_t> huge_text = {'T', 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    const Case cases[] = {
        {"overlong text is skipped", long_text, SCENARIO_PAUSED},
        {"truncated text", cut_text, SCENARIO_ENDED},
        {"truncated picture", cut_picture, SCENARIO_ENDED},
        {"text length past the end", huge_text, SCENARIO_ENDED},
        {"truncated show", {'D', 0, 0}, SCENARIO_ENDED},
        {"unknown bytes are stepped over", {'?', 0, 'z', 'C'}, SCENARIO_PAUSED},
        {"slots beyond 31 are skipped",
         ScriptBuilder().Show('D', 32, 1).Show('E', 99, 1).Plate(40).Op('C').Bytes(),
         SCENARIO_PAUSED},
        {"a script without an end stays parsing", ScriptBuilder().Op('W').Bytes(), SCENARIO_PARSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_ = std::make_unique<CScenarioWindow>();
        LoadScripts({{"a", c.bytes}});
        // Enough frames for the 32 of the fade in the last case to pass. No key is pressed, so an
        // overlong text that was shown would hold the window in SCENARIO_WAIT_KEY and the script
        // would not reach its pause.
        for (int i = 0; i < 40; ++i) {
            Step();
        }
        EXPECT_EQ(window_->GetState(), c.state);
    }
}

TEST_F(ScenarioWindow, UnknownTransitionModeDoesNotWaitForever) {
    LoadScripts(
        {{"a",
          ScriptBuilder().Picture('G', 0, "face.bmp").Show('D', 0, 7).Text("t").Op('Q').Bytes()}});
    // The first frame parses, the second finds nothing moving for mode 7, and the third reaches
    // the text.
    Step();
    Step();
    Step();
    EXPECT_EQ(window_->GetState(), SCENARIO_WAIT_KEY);
    EXPECT_TRUE(window_->Portrait(0).visible);
}

TEST_F(ScenarioWindow, HostilePacksFailWithoutReading) {
    std::vector<std::uint8_t> good = SenarioPak({{"a", {'Q'}}});
    std::vector<std::uint8_t> oversize = good;
    oversize[8] = 0xFF; // the entry claims more bytes than the file has
    std::vector<std::uint8_t> short_header(good.begin(), good.begin() + 6);
    std::vector<std::uint8_t> more_entries = good;
    // The pack holds one entry, so a count of three runs past its end.
    more_entries[0] = 3;
    std::vector<std::uint8_t> no_nul = good;
    // Fills the whole 260 byte name field, so the reader has to stop at its end by itself.
    std::fill(no_nul.begin() + 12, no_nul.begin() + 12 + 260, 'n');
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"size beyond the file", oversize, false},
        {"short header", short_header, false},
        {"count beyond the entries", more_entries, false},
        {"name without a NUL", no_nul, true},
        {"empty pack", SenarioPak({}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScenarioWindow window;
        WriteFile("hostile.pak", c.bytes);
        EXPECT_EQ(window.Load(Folder() + "/hostile.pak"), c.ok);
        if (c.ok) {
            // One byte of the 260 is kept for the NUL, which limits the name to 259 characters.
            EXPECT_LE(window.Current()->name.size(), 259u);
            // The script behind the unterminated name must still run: 'Q' is parsed first, then
            // the end is reported.
            EXPECT_EQ(window.Step(), 2);
            EXPECT_EQ(window.Step(), 0);
        }
    }
    CScenarioWindow window;
    EXPECT_FALSE(window.Load(Folder() + "/absent.pak"));
}

} // namespace
