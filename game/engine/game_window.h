// The game's one top-level window (class "GameWindow"), 800x600 with a caption or as a full
// screen popup. Its state is process-wide; CGameWindow objects are counted handles to it. The
// window procedure hands every message to the window's own handler, then to each listener in
// registration order, all under one re-entrant lock.
#pragma once

#include <vector>

#include "platform/win32.h"

class CMessageListener {
public:
    virtual ~CMessageListener() = default;
    // The result is ignored by the dispatcher.
    virtual LONG OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

// Empty before creation and after the last handle went.
extern HWND GameWindowHandle;
// The wparam of the last WM_ACTIVATE or WM_ACTIVATEAPP; non-zero means active.
extern WPARAM WindowActive;

class CGameWindow {
public:
    CGameWindow();
    // The last handle clears the listeners and, when the window still exists (a start that
    // failed after it was made), destroys it, so no window outlives the state it points to.
    ~CGameWindow();
    CGameWindow(const CGameWindow&) = delete;
    CGameWindow& operator=(const CGameWindow&) = delete;

    void AddListener(CMessageListener* listener);
    void RemoveListener(CMessageListener* listener);
    void ClearListeners();

    bool Create(int width, int height, int windowed);
    bool CreateWindowForMode(const char* title, int width, int height, int windowed, HICON icon, HMENU menu);

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LONG OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Windowed() const { return windowed_; }

private:
    int width_ = 0;
    int height_ = 0;
    int windowed_ = 0;
    HMENU menu_ = nullptr;
};
