/*
 * Runs the settings dialog against a real gamecfg.dat in a temporary folder and checks what ends
 * up on disk, on screen and in the programs it launches. DefaultBytes and With build the expected
 * file contents, and FileOnDisk reads back the actual ones. A test first sets up files, pads or
 * scripts, then hands Run or RunSettings a body that clicks inside the open dialog and has to end
 * it. Launched programs finish in their own time, so they are shell scripts that leave a file for
 * WaitForFile to pick up.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "config_tool/settings_dialog.h"
#include "tests/config_tool/tool_fixture.h"

namespace {

using sorine::testing::ClickButton;
using sorine::testing::DialogKey;
using namespace settings_ids;

using Bytes = std::string;

// Builds the 30 bytes saved for untouched settings: 0 and 1, then a run of 0 to 11 for each pad at
// offsets 2 to 13 and 14 to 25, then four zeros at 26 to 29. The tests below address bytes by
// these offsets, so a change of layout here has to be carried into them.
Bytes DefaultBytes() {
    Bytes b = {0, 1};
    for (int pad = 0; pad < 2; ++pad) {
        for (char k = 0; k < 12; ++k) {
            b += k;
        }
    }
    return b + Bytes(4, '\0');
}
// Takes the string by value, so the caller's bytes stay as they were. Offsets have to lie inside
// the string, since operator[] does not grow it: with the 30 default bytes, 29 is the last one
// allowed.
Bytes With(Bytes b, std::map<int, int> changes) {
    for (auto [offset, value] : changes) {
        b[static_cast<std::size_t>(offset)] = static_cast<char>(value);
    }
    return b;
}

// A program that copies gamecfg.dat as it finds it when it starts.
void WriteGameRecorder(const sorine::test::TempFolder& folder) {
    // The copy is made under another name and then renamed, so started exists only once it is
    // complete and WaitForFile cannot read half of it. The cd lets the script find gamecfg.dat
    // whatever folder it is launched from.
    folder.Write("corvane_sorine_stg",
                 "#!/bin/sh\ncd \"$(/usr/bin/dirname \"$0\")\" && /bin/cp gamecfg.dat started.part && /bin/mv started.part started\n");
    ::chmod((folder / "corvane_sorine_stg").c_str(), 0755);
}

// Polls up to 500 times at 10 ms, about five seconds, because the script runs as a separate
// process. If the file never appears, the stream fails to open and the result is an empty string,
// which fails the caller's comparison instead of hanging the test.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsDialogTest : public sorine::test::ToolDialogTest {
protected:
    // With key left empty, Run does nothing inside a key dialog, so a body that clicks an enabled
    // pad button also needs a key body that closes what it opens.
    INT_PTR RunSettings(sorine::test::DialogBody settings, sorine::test::DialogBody key = nullptr) {
        return Run([&] { return dialog_.Show(nullptr, IDD_SETTINGS); }, settings, key);
    }
    // Keeps a missing file apart from an empty one: nullopt means there is no file at all, as
    // after a cancelled first start.
    std::optional<Bytes> FileOnDisk() {
        if (!std::filesystem::exists(folder_ / "gamecfg.dat")) {
            return std::nullopt;
        }
        return folder_.Read("gamecfg.dat");
    }
    CSettingsDialog dialog_;
};

enum class Exit { kOk, kCancel, kEscape, kCloseBox, kStartThenCancel };

// The start click is followed by a cancel because a body must not return with its dialog still
// open.
void Leave(HWND dialog, Exit exit) {
    switch (exit) {
    case Exit::kOk: ClickButton(dialog, IDOK); break;
    case Exit::kCancel: ClickButton(dialog, IDCANCEL); break;
    case Exit::kEscape: sorine::testing::PressKey(dialog, DialogKey::kEscape); break;
    case Exit::kCloseBox: sorine::testing::PressCloseBox(dialog); break;
    case Exit::kStartThenCancel:
        ClickButton(dialog, kStartGame);
        ClickButton(dialog, IDCANCEL);
        break;
    }
}

// In the key dialog: select "ボム・キャンセル", press pad button 3, then Escape.
void AssignBombToButton3(HWND key) {
    ClickButton(key, 1010);
    // Both pads get the press, since this body serves the key dialogs of pad 1 and pad 2 alike.
    // Bit n is button n + 1, so bit 2 is button 3.
    sorine::testing::InjectedPad pad;
    pad.buttons = 1u << 2;
    sorine::testing::SetPad(0, pad);
    sorine::testing::SetPad(1, pad);
    // Comes after both SetPad calls, so the timer handlers find the button already held.
    sorine::testing::FireTimers(key);
    sorine::testing::PressKey(key, DialogKey::kEscape);
}

// Only OK and starting the game write the file. Cancel, Escape and the close box leave the disk as
// it was, even when a pad assignment was already made in the key dialog.
TEST_F(SettingsDialogTest, GameConfigOnDiskForEachFileActionAndWayOut) {
    const Bytes defaults = DefaultBytes();
    // Byte 26 = 2 reads as 32-bit in the game but shows the 16-bit radio; the reserved bytes
    // 0, 27 and 28 must survive.
    const Bytes odd = With(defaults, {{0, 0x55}, {1, 0}, {26, 2}, {27, 0x66}, {28, 0x77}, {29, 9}});
    // The length is given because the second byte is zero and would end a plain C string. On OK
    // these bytes overlay the defaults: offsets 0 to 4 come from the file, 5 to 29 from
    // DefaultBytes.
    const Bytes shorter("\x07\x00\x03\x02\x01", 5);
    // Byte 1 runs opposite to the check box: its default 1 becomes 0 when full screen is ticked.
    // The 32-bit radio puts 1 in byte 26.
    const auto fullscreen_32 = [](HWND d) {
        ClickButton(d, kFullScreen);
        ClickButton(d, kColour32);
    };
    const auto fps = [](HWND d) { ClickButton(d, kShowFps); };
    const auto pad1 = [](HWND d) { ClickButton(d, kPad1); };
    const auto pad2 = [](HWND d) { ClickButton(d, kPad2); };
    const sorine::test::DialogBody nothing = [](HWND) {};
    const struct {
        const char* name;
        std::optional<Bytes> initial;
        sorine::test::DialogBody act;
        Exit exit;
        // Here nullopt means no file afterwards. The bomb rows change offset 7 or 19 from 5 to 6,
        // while the next entry keeps its own 6, so two entries may hold the same number. Byte 29
        // is saved as a plain check, which turns the 9 of the odd file into 1.
        std::optional<Bytes> expected;
    } cases[] = {
        {"first start, OK", std::nullopt, nothing, Exit::kOk, defaults},
        {"first start, cancel", std::nullopt, nothing, Exit::kCancel, std::nullopt},
        {"full screen and 32-bit, OK", std::nullopt, fullscreen_32, Exit::kOk, With(defaults, {{1, 0}, {26, 1}})},
        {"full screen and 32-bit, close box", std::nullopt, fullscreen_32, Exit::kCloseBox, std::nullopt},
        {"full screen and 32-bit, Escape", defaults, fullscreen_32, Exit::kEscape, defaults},
        {"FPS, start the game", defaults, fps, Exit::kStartThenCancel, With(defaults, {{29, 1}})},
        {"byte 26 = 2, OK", odd, nothing, Exit::kOk, With(odd, {{26, 0}, {29, 1}})},
        {"byte 26 = 2, cancel", odd, nothing, Exit::kCancel, odd},
        {"byte 26 = 2, 32-bit, OK", odd, [](HWND d) { ClickButton(d, kColour32); }, Exit::kOk,
         With(odd, {{26, 1}, {29, 1}})},
        {"short file, OK", shorter, nothing, Exit::kOk, With(defaults, {{0, 7}, {1, 0}, {2, 3}, {3, 2}, {4, 1}})},
        {"short file, close box", shorter, fps, Exit::kCloseBox, shorter},
        {"pad 1 bomb on button 3, OK", defaults, pad1, Exit::kOk, With(defaults, {{2 + 5, 6}})},
        {"pad 2 bomb on button 3, start the game", defaults, pad2, Exit::kStartThenCancel, With(defaults, {{14 + 5, 6}})},
        {"pad 1 bomb on button 3, cancel", defaults, pad1, Exit::kCancel, defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one folder. A started file left by an earlier row would satisfy
        // WaitForFile at once with the wrong bytes.
        std::filesystem::remove(folder_ / "gamecfg.dat");
        std::filesystem::remove(folder_ / "started");
        if (c.initial) {
            folder_.Write("gamecfg.dat", *c.initial);
        }
        WriteGameRecorder(folder_);
        // Fresh pads also release button 3, which AssignBombToButton3 leaves held.
        SetPads(true, true);
        CSettingsDialog dialog;
        const INT_PTR result = Run([&] { return dialog.Show(nullptr, IDD_SETTINGS); },
                                   [&](HWND d) {
                                       c.act(d);
                                       Leave(d, c.exit);
                                   },
                                   AssignBombToButton3);
        // Starting the game saves but does not count as OK; the result then comes from the cancel
        // and is 0.
        EXPECT_EQ(result, c.exit == Exit::kOk ? 1 : 0);
        EXPECT_EQ(FileOnDisk(), c.expected);
        if (c.exit == Exit::kStartThenCancel) {
            // The game was started after the save, and found the new file.
            EXPECT_EQ(WaitForFile(folder_ / "started"), c.expected.value_or("?"));
        }
        EXPECT_FALSE(std::filesystem::exists(folder_ / "gamecfg.dat.tmp"));
    }
}

TEST_F(SettingsDialogTest, TheFileShowsAsTheChecksAndTheTemplatesTexts) {
    // 3 shows as 32-bit here, while 2 shows as 16-bit in the table above, so neither a test for
    // nonzero nor a comparison with 1 would read byte 26 correctly.
    folder_.Write("gamecfg.dat", With(DefaultBytes(), {{1, 0}, {26, 3}, {29, 1}}));
    RunSettings([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, kFullScreen), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kShowFps), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kColour32), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kColour16), BST_UNCHECKED);
        EXPECT_EQ(Text(d, kTitle), "星環乙女コルヴァ　そりね Ver.1.11");
        const std::string report = Text(d, kReport);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(report.rfind("-OS-\r\n", 0), 0u);
        EXPECT_NE(report.find("-VRAM-\r\nTest adapter(64 MB)"), std::string::npos);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kDoNotShow)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kForceFeedback)));
        char caption[64] = {};
        GetWindowTextA(d, caption, sizeof caption);
        EXPECT_STREQ(caption, "環境設定");
        ClickButton(d, IDCANCEL);
    });
}

TEST_F(SettingsDialogTest, PadButtonsFollowThePadsPresent) {
    const struct {
        bool first, second;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SetPads(c.first, c.second);
        CSettingsDialog dialog;
        // When the first pad is present, the click on kPad1 opens a key dialog, and the Escape in
        // the key body closes it so that the settings body can go on.
        Run([&] { return dialog.Show(nullptr, IDD_SETTINGS); },
            [&](HWND d) {
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kPad1)) != FALSE, c.first);
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kPad2)) != FALSE, c.second);
                // A disabled pad button opens nothing.
                EXPECT_EQ(ClickButton(d, kPad1), c.first);
                ClickButton(d, IDCANCEL);
            },
            [](HWND key) { sorine::testing::PressKey(key, DialogKey::kEscape); });
    }
}

TEST_F(SettingsDialogTest, AnSdlPadEnablesTheFirstPadButton) {
    // SetUp injects two absent pads; they are cleared so that the SDL pad can be found.
    sorine::testing::ClearInjectedInput();
    ASSERT_TRUE(sorine::testing::AttachSdlVirtualPad());
    bool enabled = false;
    RunSettings([&](HWND d) {
        enabled = IsWindowEnabled(GetDlgItem(d, kPad1)) != FALSE;
        ClickButton(d, IDCANCEL);
    });
    sorine::testing::DetachSdlVirtualPad();
    EXPECT_TRUE(enabled);
}

TEST_F(SettingsDialogTest, AFailedSaveSaysSoKeepsTheDialogOpenAndTheOldFile) {
    const Bytes old = With(DefaultBytes(), {{29, 1}});
    folder_.Write("gamecfg.dat", old);
    // A folder where the new file would be written first: the save cannot complete.
    std::filesystem::create_directory(folder_ / "gamecfg.dat.tmp");
    WriteGameRecorder(folder_);
    bool open_after_ok = false;
    const INT_PTR result = RunSettings([&](HWND d) {
        // Makes the settings differ from the old file: a save that went through would turn byte 1
        // from 1 to 0, and the comparison below would notice.
        ClickButton(d, kFullScreen);
        ClickButton(d, IDOK);
        open_after_ok = IsWindowVisible(d) != FALSE;
        ClickButton(d, kStartGame);  // still starts the game, on the old file
        ClickButton(d, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(folder_.Read("gamecfg.dat"), old);
    EXPECT_EQ(WaitForFile(folder_ / "started"), old);
    const auto& boxes = sorine::testing::GetShownMessageBoxes();
    // OK and the start click each try to save and each report the failure. The assertion also
    // keeps size() - 2 from wrapping around below.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, kSaveFailedText);
    EXPECT_EQ(boxes.back().text, kSaveFailedText);
    EXPECT_EQ(boxes.back().type, MB_OK | MB_ICONERROR);
}

TEST_F(SettingsDialogTest, TheBannerOpensTheSupportAddress) {
    sorine::test::TempFolder bin;
    // PATH will hold only this folder, so the script calls mv by its full path. It writes one
    // argument per line, which lets the final comparison show that the address arrived as a single
    // argument.
    bin.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && /bin/mv \"$0.part\" \"$0.out\"\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    // Copied into a string before setenv, because the pointer from getenv may not survive the
    // change.
    const std::string old_path = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
    ::setenv("PATH", bin.path().c_str(), 1);
    RunSettings([&](HWND d) {
        EXPECT_TRUE(ClickButton(d, kBanner));
        ClickButton(d, IDCANCEL);
    });
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(WaitForFile(bin / "xdg-open.out"), std::string(kSupportAddress) + "\n");
    EXPECT_EQ(std::string(kSupportAddress).find("https://www.example.com/"), 0u);
}

}  // namespace
