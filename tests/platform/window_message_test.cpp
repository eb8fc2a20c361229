/*
 * Exercises a Win32-style window, message and GDI layer through the plain API calls, from class
 * registration to glyph bitmaps. The fixture creates a window whose procedure notes each message
 * in g_seen and hands it to the default procedure, so the tests see both what arrived and what it
 * led to. SetUp drains the queue but keeps g_seen, so a test begins with the record of the
 * window's creation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// A global, because a window procedure is a plain function pointer and has no fixture to reach.
std::vector<UINT> g_seen;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Noted before the default procedure runs, since that can send further messages to this
    // window: WM_CLOSE has to stand ahead of the WM_DESTROY it causes.
    g_seen.push_back(message);
    return DefWindowProcA(window, message, wparam, lparam);
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "TestWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // The wanted client area. AdjustWindowRect grows it by caption and border and moves left
        // and top below zero, so the outer size is the difference of the edges.
        RECT rect{0, 0, 320, 200};
        ASSERT_TRUE(AdjustWindowRect(&rect, WS_CAPTION | WS_SYSMENU, FALSE));
        window_ = CreateWindowExA(0, "testwindow", "テスト", WS_CAPTION | WS_SYSMENU, 10, 10,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        Drain();
    }
    void TearDown() override {
        // The close test has already destroyed its window, so the result is not checked. The
        // window goes before its class, which cannot be unregistered while a window of it exists.
        DestroyWindow(window_);
        UnregisterClassA("TestWindow", nullptr);
        Drain();
    }
    // Empties the queue (a WM_PAINT goes away once handled by the default procedure).
    static void Drain() {
        MSG msg;
        int guard = 0;
        // PM_REMOVE does not take a WM_PAINT away, so a window that stays unpainted would keep
        // this loop going; the guard ends it after 99 dispatches.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && ++guard < 100) {
            DispatchMessageA(&msg);
        }
    }
    HWND window_ = nullptr;
};

TEST_F(Window, CreationSendsItsMessagesAndSizesTheClientArea) {
    // Sent during CreateWindowExA, before the caller could do anything.
    std::vector<UINT> seen = g_seen;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], WM_NCCREATE);
    EXPECT_EQ(seen[1], WM_CREATE);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    WNDCLASSA again{};
    again.lpfnWndProc = &RecordingProc;
    again.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClassA(&again), 0);  // class names ignore case
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Window, QueueOrderPostedQuitInputPaint) {
    // Paint and key come first and the quit sits between two posts, so the order of arrival
    // differs from the expected one: posted messages, quit, input, paint.
    InvalidateRect(window_, nullptr, FALSE);
    sorine::testing::SimulateHostEvent(sorine::testing::HostEvent::kEscapeDown);
    PostMessageA(window_, WM_USER + 1, 7, 0);
    PostQuitMessage(3);
    PostMessageA(window_, WM_USER + 2, 8, 0);
    MSG msg{};
    std::vector<UINT> order;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));  // not removed: seen again
    for (int i = 0; i < 4; ++i) {
        // GetMessageA returns 0 for WM_QUIT, which would fail the assertion in the third round
        // without the second operand.
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0) || msg.message == WM_QUIT);
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
        }
        if (msg.message == WM_KEYDOWN) {
            EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
            EXPECT_EQ(msg.hwnd, window_);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_KEYDOWN}));
    // WM_PAINT comes last and stays until the window is painted.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    PAINTSTRUCT paint{};
    // BeginPaint validates the update region, and that is what ends the WM_PAINT.
    BeginPaint(window_, &paint);
    EndPaint(window_, &paint);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Window, HostEventsBecomeWindowMessages) {
    struct Row {
        sorine::testing::HostEvent event;
        std::vector<std::pair<UINT, WPARAM>> messages;
    };
    using sorine::testing::HostEvent;
    const Row rows[] = {
        {HostEvent::kQuit, {{WM_CLOSE, 0}}},
        {HostEvent::kCloseBox, {{WM_CLOSE, 0}}},
        {HostEvent::kFocusLost, {{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, 0}}},
        {HostEvent::kFocusGained, {{WM_ACTIVATEAPP, 1}, {WM_ACTIVATE, WA_ACTIVE}}},
    };
    for (const Row& row : rows) {
        sorine::testing::SimulateHostEvent(row.event);
        std::vector<std::pair<UINT, WPARAM>> got;
        MSG msg;
        // The range takes in WM_CLOSE, which lies between the two activation messages. Messages
        // are removed but not dispatched, so the WM_CLOSE of the first rows does not destroy the
        // window the later rows need.
        while (PeekMessageA(&msg, nullptr, WM_ACTIVATE, WM_ACTIVATEAPP, PM_REMOVE)) {
            got.emplace_back(msg.message, msg.wParam);
        }
        EXPECT_EQ(got, row.messages);
    }
}

TEST_F(Window, DefaultCloseDestroysAndDropsWhatWasQueued) {
    PostMessageA(window_, WM_USER, 0, 0);
    g_seen.clear();
    // SendMessageA calls the procedure directly, so the whole chain down to WM_NCDESTROY is
    // recorded on return. The queued WM_USER was never dispatched and must not show up.
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(window_, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(window_, WM_USER, 0, 0), 0);
}

TEST_F(Window, UserDataAndResources) {
    EXPECT_EQ(GetWindowLongPtrA(window_, GWLP_USERDATA), 0);
    int anchor = 0;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&anchor));
    EXPECT_EQ(GetWindowLongPtrA(window_, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&anchor));
    sorine::RegisterStringResource(77, "星環乙女");
    // Room for four bytes and the terminator. The cut is counted in bytes, not characters, and the
    // returned length leaves the terminator out.
    char buffer[5];
    EXPECT_EQ(LoadStringA(nullptr, 77, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), std::string("星環乙女").substr(0, 4));
    EXPECT_EQ(LoadStringA(nullptr, 78, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(4242)), nullptr);
    const DWORD pixels[4] = {0xFFFF0000u, 0, 0, 0xFF00FF00u};
    sorine::RegisterIconResource(4242, 2, 2, pixels);
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(4242)), nullptr);
}

TEST(Gdi, DesktopDepthAndGlyphs) {
    sorine::testing::SetDesktopBitsPerPixel(16);
    HDC screen = GetDC(nullptr);
    // The depth is looked up at the time of the call: the same screen DC reports 16 here and 32
    // after the override is set to 0.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    sorine::testing::SetDesktopBitsPerPixel(0);
    // The dummy desktop keeps 24-bit colour in 32-bit pixels: that is a 32-bit desktop.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);

    HFONT normal = CreateFontA(24, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                               FF_MODERN, "ＭＳ ゴシック");
    HFONT bold = CreateFontA(24, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                             FF_MODERN, "ＭＳ ゴシック");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(bold, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, normal);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_NEAR(tm.tmHeight, 24, 1);
    EXPECT_GE(tm.tmMaxCharWidth, 24);
    // Each FIXED holds its fraction first and then its whole part, so {0, 1} is 1.0.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const UINT a = 0x82A0;  // "あ"
    // With no buffer the call returns the size needed and fills in the metrics.
    const DWORD size = GetGlyphOutlineA(dc, a, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity);
    // Rows are padded to four bytes: a box 21 wide takes (21 + 3) & ~3 = 24.
    const DWORD pitch = (gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(size, pitch * gm.gmBlackBoxY);
    EXPECT_GT(gm.gmBlackBoxX, 10u);
    EXPECT_GT(gm.gmptGlyphOrigin.y, 0);
    std::vector<BYTE> levels(size);
    EXPECT_EQ(GetGlyphOutlineA(dc, a, GGO_GRAY4_BITMAP, &gm, size, levels.data(), &identity), size);
    BYTE top = 0;
    for (BYTE level : levels) {
        EXPECT_LE(level, 16);
        top = std::max(top, level);
    }
    EXPECT_EQ(top, 16);
    EXPECT_EQ(GetGlyphOutlineA(dc, a, GGO_GRAY4_BITMAP, &gm, size - 1, levels.data(), &identity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(dc, ' ', GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity), 0u);
    // The space was the last glyph measured into gm, so the metrics are fetched again before the
    // width is read.
    GetGlyphOutlineA(dc, a, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity);
    const UINT regular = gm.gmBlackBoxX;
    SelectObject(dc, bold);
    GetGlyphOutlineA(dc, a, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity);
    EXPECT_GT(gm.gmBlackBoxX, regular);  // synthetic bold
    // Puts the first font back so that neither test font is still selected when it is deleted.
    SelectObject(dc, previous);
    DeleteObject(normal);
    DeleteObject(bold);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
