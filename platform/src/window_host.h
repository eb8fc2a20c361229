// Private to platform/src: windows that are not SDL windows. The tools' dialogs, controls and
// folder chooser are GTK windows; the window functions of win_user.h hand their handles to
// this table. It is installed by the dialog side when a tool registers its resources, so the
// game never starts or links anything of it.
#pragma once

#include <cstdint>

#include "platform/win_user.h"

namespace sorine::platform {

struct ForeignWindows {
    bool (*owns)(HWND window);
    BOOL (*destroy)(HWND window);
    BOOL (*show)(HWND window, int command);
    BOOL (*update)(HWND window);
    BOOL (*set_text)(HWND window, LPCSTR text);
    BOOL (*client_rect)(HWND window, RECT* rect);
    LONG_PTR (*set_long)(HWND window, int index, LONG_PTR value);
    LONG_PTR (*get_long)(HWND window, int index);
    LRESULT (*send)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    BOOL (*post)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    BOOL (*invalidate)(HWND window);
    HDC (*begin_paint)(HWND window, PAINTSTRUCT* paint);
    // The screen's size; false when there is no display for the dialogs.
    bool (*screen_size)(int& width, int& height);
    // The pixels the window keeps (0xAARRGGBB, rows top-down, alpha 0 where nothing was
    // drawn), null when it keeps none; `changed` shows them again after a write.
    std::uint32_t* (*kept_pixels)(HWND window, int& width, int& height);
    void (*kept_pixels_changed)(HWND window);
    // -1 when the box cannot be shown (no display): the caller falls back.
    int (*message_box)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
};

// Null until the dialog side installs itself.
const ForeignWindows* Foreign();
void SetForeign(const ForeignWindows* table);

// The table when `window` is one of its windows, else null.
inline const ForeignWindows* ForeignFor(HWND window) {
    const ForeignWindows* table = Foreign();
    return table != nullptr && window != nullptr && table->owns(window) ? table : nullptr;
}

}  // namespace sorine::platform
