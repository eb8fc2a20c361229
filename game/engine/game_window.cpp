/*
 * Makes the game window and passes its messages on. The listener list, the lock and the class
 * registration sit in file-wide state: the first CGameWindow sets up the lock and the last one
 * tears everything down. Creation registers the class, opens the window and then stores a pointer
 * in the window's user data, which is the sign for WindowProc to start dispatching.
 */
#include "game/engine/game_window.h"

#include <algorithm>

HWND GameWindowHandle = nullptr;
WPARAM WindowActive = 0;

namespace {

constexpr const char* kClassName = "GameWindow";
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT kIconResource = 101;
constexpr UINT kTitleResource = 1;

struct WindowState {
    std::vector<CMessageListener*> listeners;
    CRITICAL_SECTION lock{};
    int references = 0;
    bool class_registered = false;
};

WindowState g_window;

// Holds the shared lock for one scope. The lock exists only while a CGameWindow does, so a guard
// needs a live handle. Because the lock is re-entrant, a listener may add or remove listeners from
// inside a dispatch on the same thread.
class LockGuard {
public:
    LockGuard() { EnterCriticalSection(&g_window.lock); }
    ~LockGuard() { LeaveCriticalSection(&g_window.lock); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};

}  // namespace

CGameWindow::CGameWindow() {
    // The count changes outside the lock, since the lock does not exist before the first handle.
    if (g_window.references++ == 0) {
        GameWindowHandle = nullptr;
        InitializeCriticalSection(&g_window.lock);
        g_window.listeners.clear();
    }
}

CGameWindow::~CGameWindow() {
    if (--g_window.references != 0) {
        return;
    }
    ClearListeners();
    if (GameWindowHandle != nullptr && IsWindow(GameWindowHandle)) {
        // DestroyWindow sends messages straight into WindowProc. With the user data at 0 they go
        // to the default handling alone and no longer reach the dispatcher during teardown.
        SetWindowLongPtrA(GameWindowHandle, GWLP_USERDATA, 0);
        DestroyWindow(GameWindowHandle);
    }
    // Windows refuses to unregister a class that still has a window, so this follows
    // DestroyWindow.
    if (g_window.class_registered) {
        UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
        g_window.class_registered = false;
    }
    GameWindowHandle = nullptr;
    g_window.listeners.shrink_to_fit();
    // Goes last because ClearListeners above still takes the lock.
    DeleteCriticalSection(&g_window.lock);
}

void CGameWindow::AddListener(CMessageListener* listener) {
    LockGuard guard;
    g_window.listeners.push_back(listener);
}

void CGameWindow::RemoveListener(CMessageListener* listener) {
    LockGuard guard;
    auto& list = g_window.listeners;
    // Takes out every entry equal to the listener, so one that was added twice is gone after one
    // call; an unknown listener changes nothing.
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void CGameWindow::ClearListeners() {
    LockGuard guard;
    g_window.listeners.clear();
}

bool CGameWindow::Create(int width, int height, int windowed) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    char title[256] = {};
    // If the string resource is missing, the zeroed buffer gives an empty title.
    LoadStringA(instance, kTitleResource, title, sizeof title);
    return CreateWindowForMode(title, width, height, windowed, icon, nullptr);
}

bool CGameWindow::CreateWindowForMode(const char* title, int width, int height, int windowed, HICON icon,
                                      HMENU menu) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = &CGameWindow::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    // Registering a name that is already registered fails, so a second creation while the class
    // stands returns false here and leaves GameWindowHandle alone.
    if (RegisterClassA(&wc) == 0) {
        return false;
    }
    g_window.class_registered = true;

    HWND window = nullptr;
    if (windowed != 0) {
        RECT rect{0, 0, width, height};
        // Grows the wanted client area to the outer size with caption and borders. If that makes
        // 806x628 on a 1920x1080 screen, the window is centred at x 557, y 226.
        AdjustWindowRect(&rect, kWindowedStyle, menu != nullptr ? TRUE : FALSE);
        const int w = rect.right - rect.left;
        const int h = rect.bottom - rect.top;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        window = CreateWindowExA(0, kClassName, title != nullptr ? title : "", kWindowedStyle, x, y, w, h,
                                 nullptr, nullptr, instance, nullptr);
        if (window != nullptr) {
            SetMenu(window, menu);
        }
    } else {
        window = CreateWindowExA(0, kClassName, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 instance, nullptr);
    }
    GameWindowHandle = window;
    // A window that could not be made is a failed start, not a success without a window.
    if (window == nullptr) {
        return false;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    // Set after ShowWindow, so the messages sent while showing are not dispatched. The posted
    // WM_ACTIVATE brings the activation to the listeners once the queue is pumped, and
    // WindowActive is set by hand to cover the time until then.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    PostMessageA(window, WM_ACTIVATE, 1, 0);
    WindowActive = 1;
    width_ = width;
    height_ = height;
    windowed_ = windowed;
    menu_ = menu;
    return true;
}

LRESULT CGameWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages sent while the window is being made come before the user data is set.
    if (GetWindowLongPtrA(window, GWLP_USERDATA) == 0) {
        return DefWindowProcA(window, message, wparam, lparam);
    }
    {
        LockGuard guard;
        OnMessage(window, message, wparam, lparam);
        // Re-read the size each time: a listener may add or remove listeners.
        for (std::size_t i = 0; i < g_window.listeners.size(); ++i) {
            g_window.listeners[i]->OnMessage(window, message, wparam, lparam);
        }
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LONG CGameWindow::OnMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP) {
        WindowActive = wparam;
    }
    return 0;
}
