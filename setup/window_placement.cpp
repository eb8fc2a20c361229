/*
 * Grows the wanted client size by the frame of the window's own styles and centres the result, so
 * a window larger than the screen gets a negative corner.
 */
#include "setup/window_placement.h"

void FitClientCentred(HWND dialog, int width, int height) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int outer_width = outer.right - outer.left;
    const int outer_height = outer.bottom - outer.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - outer_width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - outer_height) / 2, outer_width, outer_height, SWP_SHOWWINDOW);
}
