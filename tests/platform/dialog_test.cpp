// The dialogs of the tools on GTK (under xvfb-run): templates in dialog units, the messages a
// procedure gets, keys, timers, controls, and the pixels a window keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/testing.h"
#include "platform/testing_dialogs.h"
#include "platform/win32.h"
#include "platform/win_dialog.h"

namespace {

using sorine::testing::DialogKey;

// The resource id that BaseTemplate gives its dialog and that the tests pass to DialogBoxParamA.
constexpr WORD kDialog = 900;

// The LPARAM is not recorded. Tests that need it, such as those for WM_INITDIALOG and WM_NOTIFY,
// read it in g_react while the message is being handled.
struct Seen {
    UINT message;
    WPARAM wparam;
};

// One procedure for every test: it records what comes and lets the test react.
std::vector<Seen> g_seen;
// Called for each message, WM_PAINT included, before the procedure returns. It often captures
// locals of a test by reference, so it must be emptied before they go out of scope and a later
// dialog runs.
std::function<void(HWND, UINT, WPARAM, LPARAM)> g_react;

INT_PTR RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The number and moment of paints depend on exposures. Leaving them out keeps positions such
    // as g_seen[1] predictable.
    if (message != WM_PAINT) {
        g_seen.push_back(Seen{message, wparam});
    }
    if (g_react) {
        g_react(window, message, wparam, lparam);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // The paint is completed here even if the reaction has already done so, because a window
        // that stays invalid would keep being sent WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    // Zero tells the dialog that the message was not handled, so its default handling goes on.
    return 0;
}

// Gives the WPARAMs of the recorded WM_COMMAND messages in order of arrival, each with the
// control's id in the low word and the notification code in the high word.
std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const Seen& s : g_seen) {
        if (s.message == WM_COMMAND) {
            out.push_back(s.wparam);
        }
    }
    return out;
}

// The common frame of these tests: 200 by 100 dialog units with a 9-point font. Tests that check
// sizes or styles repeat these numbers and flags, so a change here has to be made there too.
DialogTemplate BaseTemplate(std::vector<DialogControlTemplate> controls) {
    return DialogTemplate{kDialog, "試験", "ＭＳ ゴシック", 9, 0, 0, 200, 100,
                          DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, std::move(controls)};
}

class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is global, so what an earlier test left has to be cleared first.
        g_seen.clear();
        g_react = nullptr;
    }
    void TearDown() override {
        // The hook and the reaction hold references to locals of the test that has just ended.
        // Left in place, they would be called by the next dialog.
        sorine::testing::OnDialogShown(nullptr);
        g_react = nullptr;
    }
    // Shows the template; `body` runs once the dialog is up. Ends it with 77 unless the body did.
    INT_PTR Run(const DialogTemplate& tmpl, std::function<void(HWND)> body) {
        // Several tests call this more than once with the same id and count on the newest template
        // being used.
        sorine::RegisterProgramResources(sorine::ProgramResources{{tmpl}, {}, {}});
        sorine::testing::OnDialogShown([body](HWND dialog, int) {
            body(dialog);
            // This call also follows a body that has ended the dialog itself. The first result
            // stands: the timer test ends with 0 and gets 0 back, not 77.
            EndDialog(dialog, 77);
        });
        // Blocks until the dialog has ended. The 1234 is the init parameter that the first test
        // expects to find in WM_INITDIALOG.
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, &RecordingProc, 1234);
    }
};

TEST_F(Dialog, InitDialogComesFirstWithTheInitParameterAndEndDialogGivesTheResult) {
    LPARAM init = 0;
    g_react = [&](HWND, UINT message, WPARAM, LPARAM lparam) {
        if (message == WM_INITDIALOG) {
            init = lparam;
        }
    };
    EXPECT_EQ(Run(BaseTemplate({}), [](HWND) {}), 77);
    ASSERT_FALSE(g_seen.empty());
    // The first recorded message has to be WM_INITDIALOG, since programs set up their state there
    // before they handle anything else.
    EXPECT_EQ(g_seen.front().message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(init, 1234);
}

TEST_F(Dialog, UnknownTemplatesAndMissingProceduresFail) {
    sorine::RegisterProgramResources(sorine::ProgramResources{{BaseTemplate({})}, {}, {}});
    // An id without a template, a missing procedure and a missing template name each give -1. The
    // calls return without a dialog being shown, so no hook is needed to end one.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(12345), nullptr, &RecordingProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, nullptr, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, nullptr, nullptr, &RecordingProc, 0), -1);
}

TEST_F(Dialog, DialogUnitsBecomePixelsThroughTheTemplateFont) {
    const DialogControlTemplate button{DialogControlClass::kButton, 10, "OK", 10, 20, 40, 16, BS_PUSHBUTTON};
    Run(BaseTemplate({button}), [](HWND dialog) {
        // Four horizontal units make one base width and eight vertical units one base height, so
        // mapping this rectangle yields the two base units themselves.
        RECT units{0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        const int base_x = units.right;
        const int base_y = units.bottom;
        // A 9-point Gothic at the screen's resolution: about half an em wide, an em high.
        EXPECT_GE(base_x, 5);
        EXPECT_LE(base_x, 8);
        EXPECT_GE(base_y, 11);
        EXPECT_LE(base_y, 16);
        RECT client{};
        GetClientRect(dialog, &client);
        // Adding half the divisor rounds to the nearest pixel. With a base width of 7, a position
        // of 10 units is 70 / 4 = 17.5, and (70 + 2) / 4 gives 18.
        EXPECT_EQ(client.right, (200 * base_x + 2) / 4);
        EXPECT_EQ(client.bottom, (100 * base_y + 4) / 8);
        RECT outer{};
        RECT control{};
        GetWindowRect(dialog, &outer);
        GetWindowRect(GetDlgItem(dialog, 10), &control);
        POINT origin{0, 0};
        // GetWindowRect answers in screen coordinates, while the template places controls relative
        // to the client area. The client origin on the screen is therefore subtracted below.
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(control.left - origin.x, (10 * base_x + 2) / 4);
        EXPECT_EQ(control.top - origin.y, (20 * base_y + 4) / 8);
        EXPECT_EQ(control.right - control.left, (40 * base_x + 2) / 4);
        EXPECT_EQ(control.bottom - control.top, (16 * base_y + 4) / 8);
        // The frame around the client area is what AdjustWindowRectEx adds.
        RECT frame = client;
        AdjustWindowRectEx(&frame, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, 0);
        EXPECT_EQ(outer.right - outer.left, frame.right - frame.left);
        EXPECT_EQ(outer.bottom - outer.top, frame.bottom - frame.top);
    });
}

// One key press: the controls of the dialog, the key, and the exact list of WM_COMMAND values that
// must follow.
struct KeyCase {
    const char* name;
    std::vector<DialogControlTemplate> controls;
    DialogKey key;
    std::vector<WPARAM> commands;
};

TEST_F(Dialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    const DialogControlTemplate def{DialogControlClass::kButton, 5, "既定", 10, 10, 40, 14, BS_DEFPUSHBUTTON};
    const DialogControlTemplate plain{DialogControlClass::kButton, 6, "普通", 60, 10, 40, 14, BS_PUSHBUTTON};
    const DialogControlTemplate disabled{DialogControlClass::kButton, 5, "既定", 10, 10, 40, 14,
                                         BS_DEFPUSHBUTTON | WS_DISABLED};
    // Without a default button Enter reports IDOK, and Escape reports IDCANCEL, although no
    // control has either id. A disabled default button swallows Enter: there is no command and no
    // falling back to IDOK.
    const std::vector<KeyCase> cases = {
        {"enter, default button 5", {plain, def}, DialogKey::kEnter, {MAKELONG(5, BN_CLICKED)}},
        {"enter, no default button", {plain}, DialogKey::kEnter, {MAKELONG(IDOK, BN_CLICKED)}},
        {"enter, default button disabled", {disabled}, DialogKey::kEnter, {}},
        {"escape without a control 2", {def}, DialogKey::kEscape, {MAKELONG(IDCANCEL, BN_CLICKED)}},
    };
    for (const KeyCase& c : cases) {
        // The cases share one fixture, so the commands of the previous dialog have to be removed
        // before the next is shown.
        g_seen.clear();
        Run(BaseTemplate(c.controls), [&](HWND dialog) { sorine::testing::PressKey(dialog, c.key); });
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
}

TEST_F(Dialog, TheCloseBoxSendsWmClose) {
    Run(BaseTemplate({}), [](HWND dialog) { sorine::testing::PressCloseBox(dialog); });
    ASSERT_GE(g_seen.size(), 2u);
    // Index 0 holds WM_INITDIALOG and paints are not recorded, so the close message must be the
    // next entry. What follows it is left unchecked.
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(Dialog, TimersFireIntoTheirDialogAndDieWithIt) {
    int ticks = 0;
    g_react = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) {
        if (message == WM_INITDIALOG) {
            SetTimer(dialog, 1, 100000, nullptr);  // long: only FireTimers may tick it, however slow the run
            SetTimer(dialog, 2, 100000, nullptr);
        }
        if (message == WM_TIMER) {
            // Counts the ticks of both timers together, so one FireTimers call adds as many as
            // there are live timers.
            ++ticks;
            EXPECT_TRUE(wparam == 1 || wparam == 2);
        }
        // Escape ends the dialog without killing its timers.
        if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
    };
    const INT_PTR result = Run(BaseTemplate({}), [&](HWND dialog) {
        EXPECT_EQ(sorine::testing::LiveTimers(dialog).size(), 2u);
        // Two live timers bring the count to 2. After timer 2 is killed, the next round brings it
        // to 3. Escape then ends the dialog, and the last round must add nothing although timer 1
        // was not killed.
        sorine::testing::FireTimers(dialog);
        EXPECT_EQ(ticks, 2);
        EXPECT_TRUE(KillTimer(dialog, 2));
        // Killing the same timer again has to report failure.
        EXPECT_FALSE(KillTimer(dialog, 2));
        sorine::testing::FireTimers(dialog);
        EXPECT_EQ(ticks, 3);
        sorine::testing::PressKey(dialog, DialogKey::kEscape);
        sorine::testing::FireTimers(dialog);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ticks, 3);
    // The dialog has returned, so the timer it left running must be gone as well.
    EXPECT_EQ(sorine::testing::LiveTimerCount(), 0);
}

TEST_F(Dialog, ARealTimerTicksInsideTheLoop) {
    sorine::RegisterProgramResources(sorine::ProgramResources{{BaseTemplate({})}, {}, {}});
    int ticks = 0;
    // No hook is installed here, so the dialog ends only if the message loop itself delivers the
    // timer. A loop that did not would hang the test.
    g_react = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) {
            // Because && stops at the first false operand, the counter in the next branch grows
            // for WM_TIMER alone. The third tick ends the dialog, and the count of 3 afterwards
            // shows that no later tick reached it.
            SetTimer(dialog, 7, 5, nullptr);
        } else if (message == WM_TIMER && ++ticks == 3) {
            EndDialog(dialog, 3);
        }
    };
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, &RecordingProc, 0), 3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Dialog, ChecksRadiosAndTextsAsTheProgramsReadThem) {
    // Control 12 opens a radio group with WS_GROUP and 13 belongs to it, so checking one by click
    // clears the other. The check box 11 comes before the group and is toggled on its own.
    const std::vector<DialogControlTemplate> controls = {
        {DialogControlClass::kButton, 11, "フルスクリーン", 5, 5, 100, 10, BS_AUTOCHECKBOX},
        {DialogControlClass::kButton, 12, "16bit", 5, 20, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP},
        {DialogControlClass::kButton, 13, "32bit", 5, 30, 100, 10, BS_AUTORADIOBUTTON},
        {DialogControlClass::kStatic, 14, "ラベル", 5, 45, 100, 10, SS_LEFT},
        {DialogControlClass::kEdit, 15, "", 5, 60, 150, 30, ES_MULTILINE | ES_READONLY | WS_VSCROLL},
        {DialogControlClass::kEdit, 16, "C:\\ゲーム\\", 110, 5, 80, 12, ES_AUTOHSCROLL | WS_BORDER},
    };
    Run(BaseTemplate(controls), [](HWND dialog) {
        // Programmatic changes notify nobody; a user's click toggles and notifies.
        CheckDlgButton(dialog, 11, BST_CHECKED);
        CheckDlgButton(dialog, 13, BST_CHECKED);
        EXPECT_TRUE(Commands().empty());
        EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 12), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_CHECKED);
        EXPECT_TRUE(sorine::testing::ClickButton(dialog, 11));
        EXPECT_TRUE(sorine::testing::ClickButton(dialog, 12));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 12), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_UNCHECKED);
        // Two commands for two clicks, in click order. The calls to CheckDlgButton have added
        // none.
        EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKELONG(11, BN_CLICKED), MAKELONG(12, BN_CLICKED)}));

        char text[64];
        EXPECT_TRUE(SetDlgItemTextA(dialog, 14, "ボタン 3"));
        GetDlgItemTextA(dialog, 14, text, sizeof text);
        EXPECT_STREQ(text, "ボタン 3");
        // A cut never splits a two-byte character.
        EXPECT_EQ(GetDlgItemTextA(dialog, 14, text, 4), 2u);
        EXPECT_STREQ(text, "ボ");
        // The line ends are CR LF, and a multi-line edit control has to give them back unchanged.
        const char* report = "-OS-\r\nLinux\r\n-CPU-\r\n試験";
        SetDlgItemTextA(dialog, 15, report);
        GetDlgItemTextA(dialog, 15, text, sizeof text);
        EXPECT_STREQ(text, report);
        GetDlgItemTextA(dialog, 16, text, sizeof text);
        EXPECT_STREQ(text, "C:\\ゲーム\\");

        EnableWindow(GetDlgItem(dialog, 11), FALSE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 11)));
        // A disabled button cannot be clicked, and the count of commands stays at the two from
        // before.
        EXPECT_FALSE(sorine::testing::ClickButton(dialog, 11));
        EXPECT_EQ(Commands().size(), 2u);
    });
}

TEST_F(Dialog, ThePictureStaticNotifiesClicksAndTakesItsBitmapsSize) {
    // A 3 x 2 24-bit BMP: rows bottom-up, padded to 4 bytes.
    std::vector<unsigned char> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,
                                      1, 0, 24, 0};
    // The 14-byte file header and the 40-byte info header make 54 bytes, which is also the pixel
    // offset stored above. The header fields not listed are zero.
    bmp.resize(54, 0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 3; ++x) {
            // Pixels are stored blue, green, red, so these are reds: 0xFF in the file's first row
            // and 0x80 in its second. Three pixels take 9 bytes, and the 3 zeros after them fill
            // the row to 12.
            bmp.insert(bmp.end(), {0x00, 0x00, static_cast<unsigned char>(row == 0 ? 0xFF : 0x80)});
        }
        bmp.insert(bmp.end(), {0, 0, 0});
    }
    const DialogControlTemplate picture{DialogControlClass::kStatic, 18, nullptr, 10, 10, 133, 27,
                                        SS_BITMAP | SS_NOTIFY, 0, 105};
    // Run registers resources again with just the template, so the test relies on this bitmap
    // staying registered. It passes a pointer to `bmp`, which lives until the dialog has ended.
    sorine::RegisterProgramResources(sorine::ProgramResources{{}, {}, {{105, bmp.data(), bmp.size()}}});
    Run(BaseTemplate({picture}), [](HWND dialog) {
        RECT r{};
        GetClientRect(GetDlgItem(dialog, 18), &r);
        // The template asks for 133 by 27 units, but the bitmap's 3 by 2 pixels decide the size.
        EXPECT_EQ(r.right, 3);
        EXPECT_EQ(r.bottom, 2);
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(sorine::testing::CaptureWindow(GetDlgItem(dialog, 18), pixels, w, h));
        ASSERT_EQ(w * h, 6);
        // The capture runs from the top row down with a width of 3, so index 0 starts the top row
        // and index 3 the one below. The mask ignores the highest byte.
        EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x800000u);  // the top row is the file's last
        EXPECT_EQ(pixels[3] & 0xFFFFFF, 0xFF0000u);
        EXPECT_TRUE(sorine::testing::ClickButton(dialog, 18));
    });
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKELONG(18, STN_CLICKED)}));
}

// Fills a top-down 32-bit DIB section with one colour and blits it to `window`'s DC.
void BlitColour(HWND window, int width, int height, DWORD colour) {
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down. At 32 bits per pixel a row needs
    // no padding, so width * height values fill the whole bitmap.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    std::fill_n(static_cast<DWORD*>(bits), width * height, colour);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    HDC target = GetDC(window);
    EXPECT_TRUE(BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY));
    ReleaseDC(window, target);
    // The bitmap is taken out of the memory DC before both are deleted, since a bitmap that is
    // still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
}

TEST_F(Dialog, ABlitOutsidePaintStaysOnScreenThroughExposures) {
    const DialogControlTemplate monitor{DialogControlClass::kStatic, 29, nullptr, 10, 10, 100, 20, SS_BLACKFRAME};
    // The control is drawn from a timer and not in answer to WM_PAINT, so nothing redraws it on
    // exposure unless the window keeps its pixels.
    g_react = [](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) {
            SetTimer(dialog, 1, 30, nullptr);
        } else if (message == WM_TIMER) {
            RECT r{};
            GetClientRect(GetDlgItem(dialog, 29), &r);
            BlitColour(GetDlgItem(dialog, 29), r.right, r.bottom, 0xFF00C000u);
        }
    };
    Run(BaseTemplate({monitor}), [](HWND dialog) {
        HWND control = GetDlgItem(dialog, 29);
        // One tick is forced here, so the blit has happened before the surface is read, however
        // slowly the real 30 ms timer runs.
        sorine::testing::FireTimers(dialog);
        std::vector<std::uint32_t> kept;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(sorine::testing::ReadWindowSurface(control, kept, w, h));
        ASSERT_GT(w * h, 0);
        // Row h / 2 times the width, plus w / 2, is the pixel in the middle, well away from the
        // edges.
        EXPECT_EQ(kept[static_cast<std::size_t>(h / 2) * w + w / 2], 0xFF00C000u);
        // Hidden and shown again (an exposure): the kept pixels are drawn once more.
        ShowWindow(dialog, SW_HIDE);
        // The pending events are handled between hiding and showing, so that the hide takes effect
        // and the second call leads to a real exposure.
        sorine::testing::PumpDialogEvents();
        ShowWindow(dialog, SW_SHOW);
        std::vector<std::uint32_t> shown;
        ASSERT_TRUE(sorine::testing::CaptureWindow(control, shown, w, h));
        EXPECT_EQ(shown[static_cast<std::size_t>(h / 2) * w + w / 2], 0xFF00C000u);
    });
}

TEST_F(Dialog, WmPaintComesAfterShowingAndItsBlitsLandUnderTheControls) {
    int paints = 0;
    // Blits after EndPaint through a DC of its own. RecordingProc then begins and ends a paint
    // once more, and the colour has to survive that.
    auto paint = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(dialog, &ps);
            EXPECT_EQ(ps.rcPaint.left, 0);
            EndPaint(dialog, &ps);
            (void)dc;
            RECT r{};
            GetClientRect(dialog, &r);
            BlitColour(dialog, r.right, r.bottom, 0xFF2040FFu);
        }
    };
    g_react = paint;
    Run(BaseTemplate({}), [&](HWND dialog) {
        // The first paint must already have come by the time the hook runs, otherwise the capture
        // below would find an empty dialog.
        EXPECT_GE(paints, 1);
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(sorine::testing::CaptureWindow(dialog, pixels, w, h));
        EXPECT_EQ(pixels[static_cast<std::size_t>(h / 2) * w + w / 2], 0xFF2040FFu);
    });
}

TEST_F(Dialog, TheListViewReportsClicksOnItsRows) {
    const DialogControlTemplate list{DialogControlClass::kListView, 7, nullptr, 5, 5, 180, 80,
                                     LVS_REPORT | LVS_SINGLESEL, WS_EX_CLIENTEDGE};
    // The value -2 stands for no notification yet. It differs from the row numbers and from -1,
    // which means a click beside the rows.
    int clicked = -2;
    int hit = -2;
    g_react = [&](HWND dialog, UINT message, WPARAM, LPARAM lparam) {
        if (message != WM_NOTIFY) {
            return;
        }
        const auto* notice = reinterpret_cast<const NMITEMACTIVATE*>(lparam);
        ASSERT_EQ(notice->hdr.code, NM_CLICK);
        ASSERT_EQ(notice->hdr.idFrom, 7u);
        clicked = notice->iItem;
        LVHITTESTINFO info{};
        // Finds the row a second way, from the cursor position instead of the notification. The
        // simulated click must therefore move the cursor too, and both ways have to agree on point
        // and row.
        GetCursorPos(&info.pt);
        ScreenToClient(GetDlgItem(dialog, 7), &info.pt);
        EXPECT_EQ(info.pt.x, notice->ptAction.x);
        EXPECT_EQ(info.pt.y, notice->ptAction.y);
        hit = ListView_HitTest(GetDlgItem(dialog, 7), &info);
    };
    Run(BaseTemplate({list}), [&](HWND dialog) {
        HWND view = GetDlgItem(dialog, 7);
        // The new flag is added to the styles already set. That the result equals this flag alone
        // shows that the list starts with none.
        ListView_SetExtendedListViewStyle(view, ListView_GetExtendedListViewStyle(view) | LVS_EX_FULLROWSELECT);
        EXPECT_EQ(ListView_GetExtendedListViewStyle(view), LVS_EX_FULLROWSELECT);
        char drive[] = "ドライブ";
        char free_space[] = "空き容量";
        // The 80 is the width in pixels and `drive` the heading. The same structure serves for the
        // second column with its text and width replaced, and each insertion returns the new
        // column's index.
        LVCOLUMNA column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, LVCFMT_LEFT, 80, drive, 0, 0};
        EXPECT_EQ(ListView_InsertColumn(view, 0, &column), 0);
        column.pszText = free_space;
        column.cx = 90;
        EXPECT_EQ(ListView_InsertColumn(view, 1, &column), 1);
        for (const char* root : {"C:\\", "D:\\"}) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = ListView_GetItemCount(view);
            item.pszText = const_cast<char*>(root);
            const int row = ListView_InsertItem(view, &item);
            char size[] = "60 MB";
            // Column 0 is the item's own text, so the second cell is set as subitem 1 of the row
            // that the insertion returned.
            ListView_SetItemText(view, row, 1, size);
        }
        EXPECT_EQ(sorine::testing::ListColumns(view), (std::vector<std::string>{"ドライブ", "空き容量"}));
        EXPECT_EQ(sorine::testing::ListColumnWidths(view), (std::vector<int>{80, 90}));
        EXPECT_EQ(sorine::testing::ListRows(view),
                  (std::vector<std::vector<std::string>>{{"C:\\", "60 MB"}, {"D:\\", "60 MB"}}));
        char cell[16];
        ListView_GetItemText(view, 1, 0, cell, sizeof cell);
        EXPECT_STREQ(cell, "D:\\");

        ASSERT_TRUE(sorine::testing::ClickListRow(dialog, 7, 1));
        EXPECT_EQ(clicked, 1);
        EXPECT_EQ(hit, 1);
        // There are two rows, so row 5 lies in the empty part of the list. The click is still
        // reported, with -1 from both the notification and the hit test.
        ASSERT_TRUE(sorine::testing::ClickListRow(dialog, 7, 5));
        EXPECT_EQ(clicked, -1);
        EXPECT_EQ(hit, -1);
    });
}

TEST_F(Dialog, MessageBoxesOfADialogProgramStayScriptable) {
    // The answer is set before the box appears, so MessageBoxA returns IDYES without waiting for a
    // user. The box is still logged, with the caption checked below.
    sorine::testing::ScriptMessageBoxes(IDYES);
    Run(BaseTemplate({}), [](HWND dialog) {
        EXPECT_EQ(MessageBoxA(dialog, "作成しますか？", "確認", MB_YESNO | MB_ICONQUESTION), IDYES);
    });
    ASSERT_EQ(sorine::testing::GetShownMessageBoxes().size(), 1u);
    EXPECT_EQ(sorine::testing::GetShownMessageBoxes()[0].caption, "確認");
}

TEST_F(Dialog, NestedDialogsRunTheirOwnLoopAndHook) {
    std::vector<int> shown;
    sorine::RegisterProgramResources(sorine::ProgramResources{{BaseTemplate({})}, {}, {}});
    // The hook runs for both dialogs and tells them apart by how many it has seen. The first call
    // opens the inner dialog and waits inside it, the second ends that one with 5, and then the
    // first ends the outer one with 6.
    sorine::testing::OnDialogShown([&](HWND dialog, int id) {
        shown.push_back(id);
        if (shown.size() == 1) {
            const INT_PTR inner = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), dialog, &RecordingProc, 0);
            EXPECT_EQ(inner, 5);
            EndDialog(dialog, 6);
        } else {
            // The inner dialog was opened with the outer one as its owner, and GetParent has to
            // report one.
            EXPECT_EQ(GetParent(dialog) != nullptr, true);
            EndDialog(dialog, 5);
        }
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, &RecordingProc, 0), 6);
    EXPECT_EQ(shown, (std::vector<int>{kDialog, kDialog}));
}

// Columns that hold dark pixels of a capture.
std::pair<int, int> InkColumns(const std::vector<std::uint32_t>& pixels, int w, int h) {
    // These starting values lie outside the image. Without a dark pixel the result is {w, -1},
    // whose right edge is smaller than its left, and callers recognise a blank capture by that.
    int left = w;
    int right = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
            // A pixel counts as ink when red, green and blue are each below 100, which leaves out
            // a light background and the paler edges of smoothed letters.
            if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST_F(Dialog, StaticTextsAreDrawnWhereTheirAlignmentSays) {
    const std::vector<DialogControlTemplate> controls = {
        {DialogControlClass::kStatic, 1, "設定", 0, 0, 150, 12, SS_LEFT},
        {DialogControlClass::kStatic, 2, "設定", 0, 15, 150, 12, SS_CENTER},
        {DialogControlClass::kStatic, 3, "設定", 0, 30, 150, 12, SS_RIGHT},
    };
    Run(BaseTemplate(controls), [](HWND dialog) {
        std::vector<std::pair<int, int>> ink;
        int width = 0;
        for (int id : {1, 2, 3}) {
            std::vector<std::uint32_t> pixels;
            int w = 0;
            int h = 0;
            ASSERT_TRUE(sorine::testing::CaptureWindow(GetDlgItem(dialog, id), pixels, w, h));
            ink.push_back(InkColumns(pixels, w, h));
            width = w;
            // A capture without text would give meaningless edges, so it stops the test here
            // before the alignments are compared.
            ASSERT_GE(ink.back().second, ink.back().first) << "no text drawn in " << id;
        }
        // The tolerances allow for the blank margin around the glyphs: under 4 pixels at the left
        // and right edges, and 3 around the middle. Ink from 90 to 110 in a width of 200 has its
        // middle at 100 and passes.
        EXPECT_LT(ink[0].first, 4);
        EXPECT_NEAR((ink[1].first + ink[1].second) / 2.0, width / 2.0, 3.0);
        EXPECT_GT(ink[2].second, width - 4);
    });
}

TEST_F(Dialog, ControlsMoveResizeHideAndGoAway) {
    const std::vector<DialogControlTemplate> controls = {
        {DialogControlClass::kListView, 7, nullptr, 5, 5, 100, 50, LVS_REPORT, WS_EX_CLIENTEDGE},
        {DialogControlClass::kStatic, 14, nullptr, 5, 60, 50, 20, SS_BLACKFRAME},
    };
    Run(BaseTemplate(controls), [](HWND dialog) {
        HWND list = GetDlgItem(dialog, 7);
        // Unlike the template, SetWindowPos takes pixels, and for a control they count from the
        // dialog's client area. The size includes the control's border.
        ASSERT_TRUE(SetWindowPos(list, nullptr, 40, 30, 120, 80, SWP_NOZORDER));
        RECT client{};
        GetClientRect(list, &client);
        EXPECT_EQ(client.right, 116);  // the sunken edge takes two pixels on each side
        EXPECT_EQ(client.bottom, 76);
        RECT outer{};
        GetWindowRect(list, &outer);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(outer.left - origin.x, 40);
        EXPECT_EQ(outer.top - origin.y, 30);
        // SWP_NOMOVE makes the two zeros count for nothing: the left edge stays at 40 while the
        // width becomes 10. `origin` can be used again because the dialog itself has not moved.
        SetWindowPos(list, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(list, &outer);
        EXPECT_EQ(outer.left - origin.x, 40);
        EXPECT_EQ(outer.right - outer.left, 10);

        ShowWindow(list, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(list));
        ShowWindow(list, SW_SHOW);
        EXPECT_TRUE(IsWindowVisible(list));

        HWND frame = GetDlgItem(dialog, 14);
        EXPECT_TRUE(DestroyWindow(frame));
        // Once destroyed, the control is gone from lookup by id, and its old handle is no longer a
        // window. Its neighbour keeps its parent.
        EXPECT_EQ(GetDlgItem(dialog, 14), nullptr);
        EXPECT_FALSE(IsWindow(frame));
        EXPECT_EQ(GetParent(list), dialog);

        ShowWindow(dialog, SW_MAXIMIZE);
        RECT whole{};
        GetWindowRect(dialog, &whole);
        // A maximised dialog has to cover the whole screen, measured by its outer rectangle.
        EXPECT_EQ(whole.left, 0);
        EXPECT_EQ(whole.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(whole.bottom, GetSystemMetrics(SM_CYSCREEN));
    });
}

TEST_F(Dialog, StylesAndTheUserSlotAreKeptPerDialog) {
    Run(BaseTemplate({}), [](HWND dialog) {
        // WS_POPUP is the highest bit, so the style comes back as a negative LONG. The cast makes
        // it comparable with the unsigned flags.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)),
                  DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // The call returns the previous value, so 0 shows that the slot starts empty. DWLP_USER
        // and GWLP_USERDATA are separate places: the 42 must not appear in the second.
        EXPECT_EQ(SetWindowLongPtrA(dialog, DWLP_USER, 42), 0);
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 42);
        EXPECT_EQ(GetWindowLongPtrA(dialog, GWLP_USERDATA), 0);
        char caption[32];
        GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, "試験");
        // Replaces the caption taken from the template, and reading it back must give the new
        // text.
        SetWindowTextA(dialog, "新しい題");
        GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, "新しい題");
    });
}

}  // namespace
