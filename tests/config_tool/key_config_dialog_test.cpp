/*
 * Drives the joypad key dialog the way a user would: it opens the dialog, clicks controls, holds
 * pad buttons and fires the poll timer by hand. Run shows the dialog and calls the given body
 * inside it, and the body has to close it again; results that outlive the dialog are read from its
 * Map() afterwards. A map has 12 bytes, of which entries 4 to 11 belong to the eight actions, and
 * the values 4 to 11 stand for the pad's buttons 1 to 8. Held buttons take effect only when a
 * timer fires, so each HoldButtons needs a FireTimers after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "config_tool/key_config_dialog.h"
#include "tests/config_tool/tool_fixture.h"
#include "tools/bmp_writer.h"

namespace {

using sorine::testing::ClickButton;
using sorine::testing::DialogKey;
using sorine::testing::FireTimers;

// Colours are 32 bits with alpha on top, then red, green and blue.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The generated res_btn.bmp: cell i solid, pressed (top row) and released (bottom row).
std::uint32_t Pressed(int i) { return 0xFF200000u | static_cast<std::uint32_t>(i) << 8 | 0x10u; }
// The cell index sits in red here and in green for Pressed, so a pixel tells both the cell and its
// state: cell 3 is 0xFF032020 released and 0xFF200310 pressed.
std::uint32_t Released(int i) { return 0xFF002000u | static_cast<std::uint32_t>(i) << 16 | 0x20u; }

// The default map, where each entry holds its own index.
std::array<BYTE, 12> Identity() {
    std::array<BYTE, 12> map{};
    for (BYTE k = 0; k < 12; ++k) {
        map[k] = k;
    }
    return map;
}

class KeyConfigDialogTest : public sorine::test::ToolDialogTest {
protected:
    void SetUp() override {
        ToolDialogTest::SetUp();
        // Eight cells of 24 by 24 pixels in two rows.
        sorine::tools::Picture buttons(192, 48);
        for (int i = 0; i < 8; ++i) {
            for (int y = 0; y < 48; ++y) {
                for (int x = 24 * i; x < 24 * i + 24; ++x) {
                    buttons.at(x, y) = y < 24 ? Pressed(i) : Released(i);
                }
            }
        }
        sorine::tools::Bytes bmp;
        ASSERT_TRUE(sorine::tools::EncodeBmp(buttons, 24, bmp));
        folder_.Write("res_btn.bmp", std::string(bmp.begin(), bmp.end()));
        // Both pads start with nothing held, so that no press left by an earlier test is seen.
        HoldButtons(0, 0);
        HoldButtons(1, 0);
    }

    // Shows the key dialog for `pad` on `map` with `body` inside it (which must end it).
    INT_PTR RunKey(int pad, const std::array<BYTE, 12>& map, sorine::test::DialogBody body) {
        // Returns the dialog's result, 1 for OK and 0 for the other ways out. dialog_ belongs to
        // the fixture, so its map can still be read after this returns.
        return Run([&] { return dialog_.ShowForPad(nullptr, pad, map.data()); }, nullptr, body);
    }
    std::vector<std::string> Labels(HWND d) {
        std::vector<std::string> labels;
        for (int id : kActionLabelIds) {
            labels.push_back(Text(d, id));
        }
        return labels;
    }
    // In action order, like Labels, so both can be compared with a list written in the order of
    // the map.
    std::vector<bool> Enabled(HWND d) {
        std::vector<bool> enabled;
        for (int id : kActionButtonIds) {
            enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)) != FALSE);
        }
        return enabled;
    }
    BYTE MapEntry(int k) const { return dialog_.Map()[k]; }

    CKeyConfigDialog dialog_;
};

// In a monitor of 400 by 32, y = 4 centres a cell of 24 in the height. A step of 48 leaves a gap
// as wide as a cell, and the last one ends at 17 + 336 + 24 = 377, inside the width.
TEST(KeyConfigCells, StepAndFirstCellFollowTheMonitorSize) {
    const std::array<POINT, 8> cells = ButtonCellPositions(400, 32);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cells[i].x, 17 + 48 * i);
        EXPECT_EQ(cells[i].y, 4);
    }
}

// The number shown is the value less 3. Values below 4 or above 11 give the question mark instead
// of a number that no button has.
TEST(KeyConfigLabels, OnlyMapValuesOfTheButtonsHaveNames) {
    EXPECT_STREQ(ButtonName(4), "Button 1");
    EXPECT_STREQ(ButtonName(11), "Button 8");
    for (int v : {0, 3, 12, 200, 255}) {
        EXPECT_STREQ(ButtonName(static_cast<BYTE>(v)), "Button ?") << v;
    }
}

TEST_F(KeyConfigDialogTest, TheDefaultMapReadsButton1To8InActionOrder) {
    const INT_PTR result = RunKey(0, Identity(), [&](HWND d) {
        EXPECT_EQ(Labels(d), (std::vector<std::string>{"Button 1", "Button 2", "Button 3", "Button 4", "Button 5",
                                                        "Button 6", "Button 7", "Button 8"}));
        for (int i = 0; i < kKeyActions; ++i) {
            EXPECT_EQ(Text(d, kActionButtonIds[i]), KEY_ACTION_NAMES[i]);
        }
        EXPECT_EQ(Text(d, key_config_ids::kPrompt), "設定したボタンをクリックしてください");
        char caption[32] = {};
        GetWindowTextA(d, caption, sizeof caption);
        EXPECT_STREQ(caption, "キー設定");
        ClickButton(d, IDOK);
    });
    EXPECT_EQ(result, 1);
}

// Follows the selection through its steps: a click on an action disables the other seven, and the
// next newly pressed button is stored and enables them again. The map changes at that poll, before
// OK is clicked.
TEST_F(KeyConfigDialogTest, SelectingThenANewPressAssignsTheLowestButton) {
    RunKey(1, Identity(), [&](HWND d) {
        ClickButton(d, 1010);  // "ボム・キャンセル"
        EXPECT_EQ(Enabled(d), (std::vector<bool>{false, true, false, false, false, false, false, false}));
        EXPECT_EQ(Text(d, key_config_ids::kPrompt), "JOYPAD2キー設定\n\"ボム・キャンセル\"で使用するボタンを押してください");
        FireTimers(d);  // no press yet: nothing changes
        EXPECT_EQ(MapEntry(5), 5);
        // Bit 2 is the third button, stored as 4 + 2 = 6.
        HoldButtons(1, 1u << 2);
        FireTimers(d);
        EXPECT_EQ(MapEntry(5), 6);
        EXPECT_EQ(Text(d, 1005), "Button 3");
        EXPECT_EQ(Enabled(d), std::vector<bool>(8, true));
        EXPECT_EQ(Text(d, key_config_ids::kPrompt), "設定したボタンをクリックしてください");

        // Buttons 2 and 5 in the same poll: button 2.
        HoldButtons(1, 0);
        // This poll has to see the release; without it, a button held from before would not count
        // as newly pressed.
        FireTimers(d);
        ClickButton(d, 1009);
        HoldButtons(1, (1u << 1) | (1u << 4));
        FireTimers(d);
        // The lowest bit wins: bit 1 gives 4 + 1 = 5, bit 4 would have given 8.
        EXPECT_EQ(MapEntry(4), 5);

        // A button held while the action is chosen does not count; the next new press does.
        FireTimers(d);
        ClickButton(d, 1017);
        FireTimers(d);
        EXPECT_EQ(MapEntry(11), 11);
        // Letting go of button 2 while button 5 stays down is a change but not a press.
        HoldButtons(1, 1u << 4);
        FireTimers(d);
        EXPECT_EQ(MapEntry(11), 11);
        HoldButtons(1, 0);
        FireTimers(d);
        HoldButtons(1, 1u << 7);
        FireTimers(d);
        EXPECT_EQ(MapEntry(11), 11);
        ClickButton(d, IDOK);
    });
    // The directions are never touched; two actions may share a button.
    std::array<BYTE, 12> expected = Identity();
    // Entry 5 now holds 6, the same as entry 6: assigning a button doesn't take it away from the
    // action that had it.
    expected[4] = 5;
    expected[5] = 6;
    EXPECT_EQ(std::vector<BYTE>(dialog_.Map(), dialog_.Map() + 12), std::vector<BYTE>(expected.begin(), expected.end()));
}

TEST_F(KeyConfigDialogTest, APressForTheOtherPadOrNoPadAssignsNothing) {
    // The first pad, the one being set, is absent and only the second is connected.
    SetPads(false, true);
    RunKey(0, Identity(), [&](HWND d) {
        ClickButton(d, 1009);
        HoldButtons(1, 0xFF);  // the second pad, not the one being set
        FireTimers(d);
        EXPECT_EQ(MapEntry(4), 4);
        // The selection is still pending, so the other actions remain disabled.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1010)));
        sorine::testing::PressCloseBox(d);
    });
}

// Values outside 4 to 11, on either side of the range, are shown as unknown but not corrected.
// Assigning a button to one action must leave them in the map as they were.
TEST_F(KeyConfigDialogTest, HandEditedValuesShowAsUnknownAndStayAsTheyAre) {
    std::array<BYTE, 12> map = Identity();
    map[4] = 200;
    map[6] = 3;
    map[7] = 12;
    RunKey(0, map, [&](HWND d) {
        EXPECT_EQ(Text(d, 1004), "Button ?");
        EXPECT_EQ(Text(d, 1006), "Button ?");
        EXPECT_EQ(Text(d, 1007), "Button ?");
        EXPECT_EQ(Text(d, 1005), "Button 2");
        ClickButton(d, 1010);
        HoldButtons(0, 1u << 0);
        FireTimers(d);
        ClickButton(d, IDOK);
    });
    map[5] = 4;
    EXPECT_EQ(std::vector<BYTE>(dialog_.Map(), dialog_.Map() + 12), std::vector<BYTE>(map.begin(), map.end()));
}

// Leaves through OK, Escape and the close box, each time with a selection pending. The poll timer
// must be the only live timer while the dialog is open and must be gone as soon as it is left, not
// only after Run returns.
TEST_F(KeyConfigDialogTest, EveryWayOutEndsThePollTimer) {
    const struct {
        const char* name;
        void (*leave)(HWND);
        INT_PTR result;
    } cases[] = {
        {"OK", [](HWND d) { ClickButton(d, IDOK); }, 1},
        {"Escape", [](HWND d) { sorine::testing::PressKey(d, DialogKey::kEscape); }, 0},
        {"close box", [](HWND d) { sorine::testing::PressCloseBox(d); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled inside the dialog and declared out here so that they can be checked after it has
        // closed.
        std::vector<UINT_PTR> live;
        std::vector<UINT_PTR> after;
        CKeyConfigDialog dialog;
        const INT_PTR result = Run([&] { return dialog.ShowForPad(nullptr, 0, Identity().data()); }, nullptr,
                                   [&](HWND d) {
                                       live = sorine::testing::LiveTimers(d);
                                       ClickButton(d, 1009);  // a pending selection is dropped
                                       c.leave(d);
                                       after = sorine::testing::LiveTimers(d);
                                       FireTimers(d);  // nothing may reach the ended dialog
                                   });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(live, std::vector<UINT_PTR>{kPollTimer});
        EXPECT_TRUE(after.empty());
        EXPECT_EQ(sorine::testing::LiveTimerCount(), 0);
    }
}

TEST_F(KeyConfigDialogTest, TheMonitorLightsTheHeldButtons) {
    RunKey(0, Identity(), [&](HWND d) {
        HWND monitor = GetDlgItem(d, key_config_ids::kMonitor);
        RECT client{};
        GetClientRect(monitor, &client);
        const std::array<POINT, 8> cells = ButtonCellPositions(client.right, client.bottom);
        const auto check = [&](UINT held) {
            std::vector<std::uint32_t> pixels;
            int w = 0;
            int h = 0;
            ASSERT_TRUE(sorine::testing::ReadWindowSurface(monitor, pixels, w, h));
            ASSERT_EQ(w, client.right);
            const auto at = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y) * w + x]; };
            EXPECT_EQ(at(0, 0), kWhite);
            EXPECT_EQ(at(w - 1, h - 1), kWhite);
            for (int i = 0; i < 8; ++i) {
                const std::uint32_t cell = (held >> i) & 1u ? Pressed(i) : Released(i);
                EXPECT_EQ(at(cells[i].x, cells[i].y), cell) << i;
                EXPECT_EQ(at(cells[i].x + 23, cells[i].y + 23), cell) << i;
                // Points just outside two corners must be white, which together with the two
                // corners inside pins the cell to exactly 24 by 24 pixels at its place.
                EXPECT_EQ(at(cells[i].x - 1, cells[i].y), kWhite) << i;
                EXPECT_EQ(at(cells[i].x + 24, cells[i].y + 24), kWhite) << i;
            }
        };
        // No timer has fired yet, so this picture comes from the opening alone.
        check(0);  // drawn released when the dialog opens
        HoldButtons(0, (1u << 2) | (1u << 7));
        FireTimers(d);
        check((1u << 2) | (1u << 7));
        HoldButtons(0, 0);
        FireTimers(d);
        check(0);
        ClickButton(d, IDOK);
    });
}

TEST_F(KeyConfigDialogTest, WithoutTheButtonPictureTheMonitorStaysWhite) {
    // Removed before the dialog opens, as SetUp has already written it.
    std::filesystem::remove(folder_ / "res_btn.bmp");
    RunKey(0, Identity(), [&](HWND d) {
        HoldButtons(0, 0xFF);
        FireTimers(d);
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(sorine::testing::ReadWindowSurface(GetDlgItem(d, key_config_ids::kMonitor), pixels, w, h));
        for (std::uint32_t p : pixels) {
            ASSERT_EQ(p, kWhite);
        }
        ClickButton(d, 1011);
        // All buttons were held at the last poll, so a release must be polled before button 1 can
        // count as a new press.
        HoldButtons(0, 0);
        FireTimers(d);
        HoldButtons(0, 1u << 0);
        FireTimers(d);
        EXPECT_EQ(MapEntry(6), 4);  // the dialog still works
        ClickButton(d, IDOK);
    });
}

TEST_F(KeyConfigDialogTest, AnSdlPadLightsTheMonitor) {
    // Drops the pad state the fixture injected, so that a lit cell can only come from the virtual
    // SDL pad.
    sorine::testing::ClearInjectedInput();
    ASSERT_TRUE(sorine::testing::AttachSdlVirtualPad());
    std::uint32_t lit = 0;
    RunKey(0, Identity(), [&](HWND d) {
        HWND monitor = GetDlgItem(d, key_config_ids::kMonitor);
        RECT client{};
        GetClientRect(monitor, &client);
        const POINT first = ButtonCellPositions(client.right, client.bottom)[0];
        sorine::testing::SetSdlVirtualPad(0, 0, 1u << 0);
        FireTimers(d);
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        sorine::testing::ReadWindowSurface(monitor, pixels, w, h);
        // An empty read gives 0, which no cell colour equals, so a failed capture fails the check
        // below instead of reading past the end.
        lit = pixels.empty() ? 0 : pixels[static_cast<std::size_t>(first.y) * w + first.x];
        ClickButton(d, IDOK);
    });
    sorine::testing::DetachSdlVirtualPad();
    EXPECT_EQ(lit, Pressed(0));
}

}  // namespace
