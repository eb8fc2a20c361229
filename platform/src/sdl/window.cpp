/*
 * Implements a part of the Win32 window API on top of SDL: window classes, windows, and the icon
 * and string resources they load. Tables built on first use hold the state, keyed by lower-cased
 * class name, window handle or resource id. Classes must be registered before a window can be
 * created from them, and icons before a class can load them. Many of the window calls first ask
 * ForeignFor whether another window system owns the handle, and turn to the SDL window in the
 * table only when it does not.
 */
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/src/gdi/desktop.h"
#include "platform/src/sdl/sdl_core.h"
#include "platform/src/sdl/window_internal.h"
#include "platform/src/text_codec.h"
#include "platform/src/window_host.h"

namespace sorine::platform {

void ForgetWindowMessages(HWND window);  // message_queue.cpp

namespace {

// The frame that AdjustWindowRect adds around a captioned client area; the host draws its own
// decorations, so CreateWindowExA takes them off again.
constexpr int kFrame = 3;
constexpr int kCaption = 19;
constexpr int kMenuBar = 19;

struct ClassRecord {
    WNDCLASSA wc;
    std::string name;
};

struct IconResource {
    int width;
    int height;
    std::vector<DWORD> pixels;
};

// Folds ASCII letters only, independent of the locale, so class names match regardless of case.
// Null gives an empty string.
std::string Lower(const char* text) {
    std::string s = text != nullptr ? text : "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// A static inside the function is built at the first call, so a registration made during another
// file's static initialisation still finds a ready table. The three tables below follow the same
// pattern.
std::map<std::string, ClassRecord>& Classes() {
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

std::map<HWND, WindowRecord>& Windows() {
    static std::map<HWND, WindowRecord> windows;
    return windows;
}

std::map<UINT, std::string>& Strings() {
    static std::map<UINT, std::string> strings;
    return strings;
}

std::map<UINT, IconResource>& Icons() {
    static std::map<UINT, IconResource> icons;
    return icons;
}

std::uintptr_t g_last_window_id = 0;
const ForeignWindows* g_foreign = nullptr;

// Win32 passes small integer ids in the place of name pointers; a value below 0x10000 is such an
// id and must not be read as text.
bool IsIntResource(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

void SetIcon(SDL_Window* window, HICON icon) {
    if (icon == nullptr) {
        return;
    }
    auto* resource = reinterpret_cast<IconResource*>(icon);
    // The surface borrows the resource's pixels rather than copying them. That is enough, as SDL
    // takes its own copy of the icon in SDL_SetWindowIcon and the surface is freed straight after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        resource->pixels.data(), resource->width, resource->height, 32, resource->width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

// The pointer stays valid while other windows are added or removed, since map nodes do not move,
// but not past the erase of this window in DestroyWindow.
WindowRecord* FindWindowRecord(HWND window) {
    auto it = Windows().find(window);
    return it != Windows().end() ? &it->second : nullptr;
}

HWND WindowOfSdlId(Uint32 sdl_window_id) {
    for (auto& [handle, record] : Windows()) {
        if (SDL_GetWindowID(record.sdl) == sdl_window_id) {
            return handle;
        }
    }
    return nullptr;
}

SDL_Window* SdlWindowOf(HWND window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr ? record->sdl : nullptr;
}

// Handles count upwards and the map is ordered by handle, so the first entry is the oldest window
// still alive.
HWND MainWindow() { return Windows().empty() ? nullptr : Windows().begin()->first; }

const ForeignWindows* Foreign() { return g_foreign; }
void SetForeign(const ForeignWindows* table) { g_foreign = table; }

HWND WindowNeedingPaint() {
    for (auto& [handle, record] : Windows()) {
        if (record.needs_paint) {
            return handle;
        }
    }
    return nullptr;
}

}  // namespace sorine::platform

using namespace sorine::platform;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || IsIntResource(wc->lpszClassName) ||
        wc->lpfnWndProc == nullptr) {
        return 0;
    }
    const std::string key = Lower(wc->lpszClassName);
    if (Classes().count(key) != 0) {
        return 0;  // as on Windows: a class is registered once
    }
    ClassRecord record{*wc, wc->lpszClassName};
    // The caller's name string may not outlive this call, so the pointer is dropped and the text
    // kept in `name`.
    record.wc.lpszClassName = nullptr;
    Classes()[key] = record;
    // The size is read after the insertion, so the first class registered gets 0xC001; 0 is left
    // to mean failure.
    return static_cast<ATOM>(0xC000 + Classes().size());
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE) {
    // Windows already created are unaffected, as each copied the procedure into its own record.
    return Classes().erase(Lower(class_name)) != 0 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, LPVOID) {
    if (class_name == nullptr || IsIntResource(class_name)) {
        return nullptr;
    }
    auto cls = Classes().find(Lower(class_name));
    if (cls == Classes().end() || !sorine::platform::EnsureSdl(SDL_INIT_VIDEO)) {
        return nullptr;
    }
    int client_x = x;
    int client_y = y;
    int client_w = width;
    int client_h = height;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // WS_CAPTION is made of two style bits, so both have to be set; a plain border alone does not
    // count as a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int menu_bar = menu != nullptr ? kMenuBar : 0;
        client_x += kFrame;
        client_y += kFrame + kCaption + menu_bar;
        client_w -= 2 * kFrame;
        // Undoes AdjustWindowRect. A 640x480 client area with caption and menu grows there to
        // 646x524; here 646 - 6 gives 640 again and 524 - (6 + 19 + 19) gives 480.
        client_h -= 2 * kFrame + kCaption + menu_bar;
    } else {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((style & WS_THICKFRAME) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (client_w < 1 || client_h < 1) {
        return nullptr;
    }
    const std::string utf8_title = Cp932ToUtf8(title != nullptr ? title : "");
    SDL_Window* sdl = SDL_CreateWindow(utf8_title.c_str(), client_x, client_y, client_w, client_h, flags);
    if (sdl == nullptr) {
        return nullptr;
    }
    SetIcon(sdl, cls->second.wc.hIcon);
    // Incremented before use, so the first handle is 1 and never null, and the handle of a
    // destroyed window is not handed out again.
    HWND handle = reinterpret_cast<HWND>(++g_last_window_id);
    WindowRecord record;
    record.sdl = sdl;
    record.procedure = cls->second.wc.lpfnWndProc;
    record.style = style;
    // The record has to be in the table before the creation messages go out, so that calls the
    // procedure makes with this handle, such as SetWindowLongPtrA, find the window.
    Windows()[handle] = record;
    // Sent during creation, before the caller could store anything in the user data.
    SendMessageA(handle, WM_NCCREATE, 0, 0);
    SendMessageA(handle, WM_CREATE, 0, 0);
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->destroy(window);
    }
    if (FindWindowRecord(window) == nullptr) {
        return FALSE;
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    // Looked up again because the window procedure has run since the first check and may have
    // changed the table.
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr) {
        SDL_DestroyWindow(record->sdl);
        Windows().erase(window);
    }
    ForgetWindowMessages(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    if (ForeignFor(window) != nullptr) {
        return TRUE;
    } return FindWindowRecord(window) != nullptr ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->show(window, command);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // Read before the change, because the result reports whether the window was visible earlier,
    // not whether the call succeeded.
    const bool was_visible = (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(record->sdl);
    } else {
        SDL_ShowWindow(record->sdl);
        SDL_RaiseWindow(record->sdl);
        // Marks the window for WindowNeedingPaint. Every command other than SW_HIDE ends up here,
        // even if the window was already showing.
        record->needs_paint = true;
    }
    return was_visible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->update(window);
    }
    return IsWindow(window);
}

BOOL SetMenu(HWND window, HMENU) { return IsWindow(window); }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->set_text(window, text);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    SDL_SetWindowTitle(record->sdl, Cp932ToUtf8(text != nullptr ? text : "").c_str());
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->client_rect(window, rect);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    int w = 0;
    int h = 0;
    // SDL's window size leaves out the decorations, so it is already the client size.
    SDL_GetWindowSize(record->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (rect == nullptr) {
        return FALSE;
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        rect->left -= kFrame;
        rect->right += kFrame;
        // The menu bar adds height above the client area only: with a menu the top moves up by 3 +
        // 19 + 19 = 41, without one by 22.
        rect->top -= kFrame + kCaption + (menu ? kMenuBar : 0);
        rect->bottom += kFrame;
    }
    return TRUE;
}

int GetSystemMetrics(int index) {
    int width = 0;
    int height = 0;
    // The foreign window system's screen size takes precedence; the desktop size is used when
    // there is no such table or it gives no answer.
    if (g_foreign == nullptr || !g_foreign->screen_size(width, height)) {
        DesktopSize(width, height);
    }
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->set_long(window, index, value);
    }
    WindowRecord* record = FindWindowRecord(window);
    // The user data is the one slot kept. A result of 0 can mean a failure or simply that the
    // previous value was 0.
    if (record == nullptr || index != GWLP_USERDATA) {
        return 0;
    }
    const LONG_PTR previous = record->user_data;
    record->user_data = value;
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->get_long(window, index);
    }
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && index == GWLP_USERDATA ? record->user_data : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        if (WindowRecord* record = FindWindowRecord(window)) {
            // Without this, WindowNeedingPaint would go on returning the window after its paint
            // was handled.
            record->needs_paint = false;
        }
        return 0;
    case WM_NCCREATE:
        return TRUE;
    default:
        return 0;
    }
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    if (!IsIntResource(name)) {
        return nullptr;
    }
    auto it = Icons().find(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    // The handle is the address of the table entry itself, which SetIcon casts back. Map nodes
    // stay in place, so it survives later registrations; registering the same id again replaces
    // the image behind it.
    return it != Icons().end() ? reinterpret_cast<HICON>(&it->second) : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // The host's own arrow is the only cursor; any non-null handle stands for it.
    static int arrow;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    auto it = Strings().find(id);
    if (it == Strings().end() || buffer == nullptr || size < 1) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    // Leaves room for the terminator: a 20-byte string read into a buffer of 8 copies 7 bytes,
    // puts the zero at index 7 and returns 7.
    const int n = std::min(static_cast<int>(it->second.size()), size - 1);
    std::memcpy(buffer, it->second.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

namespace sorine {

void RegisterStringResource(UINT id, const char* text) { Strings()[id] = text != nullptr ? text : ""; }

void RegisterIconResource(UINT id, int width, int height, const DWORD* argb) {
    if (width < 1 || height < 1 || argb == nullptr) {
        return;
    }
    // Copies the pixels, so the caller's array need not outlive the call. The cast comes before
    // the multiplication so that the product is computed as size_t rather than int.
    Icons()[id] = IconResource{width, height,
                               std::vector<DWORD>(argb, argb + static_cast<std::size_t>(width) * height)};
}

bool DisplayAvailable() { return sorine::platform::EnsureSdl(SDL_INIT_VIDEO); }

}  // namespace sorine
