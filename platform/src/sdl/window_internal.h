// Private to platform/src: what the message queue and the Direct3D backend need of the
// windows made by CreateWindowExA.
#pragma once

#include <SDL.h>

#include "platform/win_user.h"

namespace sorine::platform {

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    WNDPROC procedure = nullptr;
    LONG_PTR user_data = 0;
    DWORD style = 0;
    bool needs_paint = false;
};

// Null for a window that does not exist (never made, or destroyed).
WindowRecord* FindWindowRecord(HWND window);
HWND WindowOfSdlId(Uint32 sdl_window_id);
SDL_Window* SdlWindowOf(HWND window);
// The first live top-level window (the one a quit request closes).
HWND MainWindow();
HWND WindowNeedingPaint();

}  // namespace sorine::platform
