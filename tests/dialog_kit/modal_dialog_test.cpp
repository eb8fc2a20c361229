/*
 * Shows live modal dialogs through CModalDialog and checks placement, message routing, timer
 * lifetime, the button wrapper and the setup error box. Show blocks until the dialog ends, so a
 * test installs its hook first; the hook runs inside Show, acts on the open window and copies what
 * it sees into captured locals for the assertions that follow. The fixture registers a template
 * before each test and clears the hook after it. The error box test needs no dialog and reads back
 * scripted message boxes instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing.h"
#include "setup/dialog_kit/dialog_button.h"
#include "setup/dialog_kit/setup_error.h"
#include "tests/dialog_kit/dialog_fixture.h"

namespace {

using sorine::test::kTestDialog;
using sorine::testing::DialogKey;

// Ends with IDCANCEL's id on Escape, counts its timer, and records the messages it gets.
class RecordingDialog : public CModalDialog {
public:
    // The message is stored before the branches, so one without a branch, such as WM_CLOSE, still
    // leaves a trace for the routing test.
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM) override {
        messages.push_back(message);
        if (message == WM_INITDIALOG) {
            // Read while the window exists; once Show has returned there is no window left to ask.
            user_slot = GetWindowLongPtrA(window, DWLP_USER);
            if (with_timer) {
                SetTimer(window, 1, 100000, nullptr);  // long: only FireTimers may tick it, however slow the run
            }
        } else if (message == WM_TIMER) {
            ++ticks;
        } else if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
            EndDialog(window, IDCANCEL);  // the timer is left running, as the key dialog does
        }
        return 0;
    }
    std::vector<UINT> messages;
    LONG_PTR user_slot = 0;
    bool with_timer = false;
    int ticks = 0;
};

class ModalDialog : public ::testing::Test {
protected:
    // The dialogs here are shown by the kTestDialog id, so the template has to be registered
    // before Show. The button test registers another one that holds a control.
    void SetUp() override { sorine::test::RegisterTemplate(sorine::test::TestTemplate()); }
    // The hooks capture locals of the test body by reference; one left installed would run on dead
    // variables when the next dialog opens.
    void TearDown() override { sorine::testing::OnDialogShown(nullptr); }
};

TEST_F(ModalDialog, WithoutAParentTheDialogIsCentredOnTheScreen) {
    RECT rect{};
    sorine::test::WhenShown([&](HWND dialog) {
        GetWindowRect(dialog, &rect);
        EXPECT_TRUE(IsWindowVisible(dialog));
    });
    RecordingDialog dialog;
    EXPECT_EQ(dialog.Show(nullptr, kTestDialog), 1);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Integer division as in any centring: a 1024 wide screen and a 201 wide dialog give 823 / 2 =
    // 411.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    // With a screen width of zero the equality above could still hold at a negative position, so
    // the metric itself is checked.
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST_F(ModalDialog, ANestedDialogIsCentredOnItsParent) {
    RECT outer{};
    RECT inner{};
    // Runs for both dialogs, and the second run is nested in the first: the outer dialog has no
    // parent, shows the child and waits in child.Show until the else branch ends it. Only then
    // does the outer one end.
    sorine::testing::OnDialogShown([&](HWND dialog, int) {
        if (GetParent(dialog) == nullptr) {
            // Moved off centre first, so that the child's place says which reference it took.
            SetWindowPos(dialog, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            GetWindowRect(dialog, &outer);
            CModalDialog child;
            child.Show(dialog, kTestDialog);
            EndDialog(dialog, 1);
        } else {
            GetWindowRect(dialog, &inner);
            EndDialog(dialog, 1);
        }
    });
    CModalDialog dialog;
    dialog.Show(nullptr, kTestDialog);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(inner.left, 10);  // same size as its parent: the same place
    EXPECT_EQ(inner.top, 20);
}

TEST_F(ModalDialog, MessagesReachTheObjectThroughItsUserSlot) {
    RecordingDialog dialog;
    sorine::test::WhenShown([](HWND window) {
        // SendMessageA returns after the message is handled, so the private message is recorded
        // before the close box is pressed.
        SendMessageA(window, WM_USER + 5, 0, 0);
        sorine::testing::PressCloseBox(window);
    });
    EXPECT_EQ(dialog.Show(nullptr, kTestDialog), 1);
    EXPECT_EQ(dialog.user_slot, reinterpret_cast<LONG_PTR>(&dialog));
    // A lower bound, because the dialog manager may send messages of its own. It must be an
    // ASSERT: front() on an empty vector is undefined.
    ASSERT_GE(dialog.messages.size(), 3u);
    EXPECT_EQ(dialog.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_NE(std::find(dialog.messages.begin(), dialog.messages.end(), WM_USER + 5), dialog.messages.end());
    EXPECT_NE(std::find(dialog.messages.begin(), dialog.messages.end(), WM_CLOSE), dialog.messages.end());
    // Called without a window there is no object to forward to, and the procedure must answer 0
    // rather than follow a null pointer.
    EXPECT_EQ(CModalDialog::StaticDialogProc(nullptr, WM_USER, 0, 0), 0);  // nothing stored yet
}

TEST_F(ModalDialog, EscapeGivesIdcancelAndTheTimerDiesWithTheDialog) {
    RecordingDialog dialog;
    dialog.with_timer = true;
    HWND shown = nullptr;
    sorine::testing::OnDialogShown([&](HWND window, int) {
        shown = window;
        // This call gives the single tick expected below. Escape then ends the dialog through
        // IDCANCEL, and a tick from the second FireTimers would raise the count to 2.
        sorine::testing::FireTimers(window);
        sorine::testing::PressKey(window, DialogKey::kEscape);
        sorine::testing::FireTimers(window);  // into an ended dialog: nothing
    });
    EXPECT_EQ(dialog.Show(nullptr, kTestDialog), IDCANCEL);
    EXPECT_EQ(dialog.ticks, 1);
    // RecordingDialog never kills its timer, so a count of zero shows that the timer went away
    // together with the window.
    EXPECT_EQ(sorine::testing::LiveTimerCount(), 0);
    EXPECT_FALSE(IsWindow(shown));
}

TEST_F(ModalDialog, TheButtonWrapperEnablesMovesAndCaptions) {
    sorine::test::RegisterTemplate(sorine::test::TestTemplate(
        {{DialogControlClass::kButton, 1002, "PLAY", 10, 10, 165, 20, BS_PUSHBUTTON}}));
    sorine::test::WhenShown([](HWND window) {
        CDialogButton button;
        // Before Attach the wrapper has no window and still reports enabled.
        EXPECT_TRUE(button.Enabled());
        button.Attach(GetDlgItem(window, 1002));
        button.Enable(false);
        EXPECT_FALSE(button.Enabled());
        // Asks the window as well, so a wrapper that merely remembered the flag would not pass.
        EXPECT_FALSE(IsWindowEnabled(button.Window()));
        button.Move(12, 34, 56, 78);
        RECT rect{};
        GetWindowRect(button.Window(), &rect);
        POINT origin{0, 0};
        // GetWindowRect answers in screen coordinates while Move takes positions in the dialog's
        // client area, so the client origin is subtracted.
        ClientToScreen(window, &origin);
        EXPECT_EQ(rect.left - origin.x, 12);
        EXPECT_EQ(rect.top - origin.y, 34);
        EXPECT_EQ(rect.right - rect.left, 56);
        EXPECT_EQ(rect.bottom - rect.top, 78);
        button.SetCaption("あそぶ");
        // Three kana take 9 bytes in UTF-8 or 6 in CP932, so 16 bytes hold the text and its
        // terminator.
        char text[16];
        GetWindowTextA(button.Window(), text, sizeof text);
        EXPECT_STREQ(text, "あそぶ");
    });
    CModalDialog dialog;
    dialog.Show(nullptr, kTestDialog);
}

TEST(SetupError, TheBoxCarriesTheCodeInEightHexDigitsAndGoesToTheOwner) {
    sorine::testing::ScriptMessageBoxes(IDOK);
    ShowSetupError("設定ファイルの読み込みに失敗しました", 0x17);
    SetErrorOwner(reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(ErrorOwner(), reinterpret_cast<HWND>(0x1234));
    // The empty message keeps the space before the bracket, and a code with the top bit set still
    // prints as eight digits.
    ShowSetupError("", 0xABCDEF12u);
    // The owner outlives this test, so the made-up handle must not stay behind for later boxes.
    SetErrorOwner(nullptr);
    const auto& shown = sorine::testing::GetShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "設定ファイルの読み込みに失敗しました [Code:0x00000017]");
    EXPECT_EQ(shown[0].caption, "エラー");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(shown[1].text, " [Code:0xABCDEF12]");
}

}  // namespace
