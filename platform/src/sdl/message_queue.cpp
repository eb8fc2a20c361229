/*
 * Runs a Win32 message loop on SDL's events. PeekMessageA drains SDL's queue into an input list,
 * then hands out one message in a fixed order: posted ones, the quit request, input, and last a
 * WM_PAINT made from a window's needs_paint flag. GetMessageA repeats this until something
 * matches, and DispatchMessageA calls the procedure in the window's record. The lists and the quit
 * state share one mutex. SendMessageA, PostMessageA, InvalidateRect and BeginPaint first pass on
 * windows that belong to the foreign layer.
 */
#include <SDL.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/src/sdl/keyboard.h"
#include "platform/src/sdl/window_internal.h"
#include "platform/src/window_host.h"
#include "platform/testing_video.h"

namespace sorine::platform {
namespace {

// Two lists, so that posted messages can overtake input. Quit is a flag and not an entry: repeated
// requests merge, and the last exit code counts.
struct Queue {
    std::mutex lock;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quit_code = 0;
};

Queue& GetQueue() {
    static Queue queue;
    return queue;
}

DWORD Now() { return SDL_WasInit(SDL_INIT_TIMER) != 0 ? SDL_GetTicks() : 0; }

// Takes the queue's lock itself, so callers must not hold it. Input without a window is dropped,
// such as an SDL_QUIT that comes before there is a main window.
void PushInput(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window == nullptr) {
        return;
    }
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.input.push_back(MSG{window, message, wparam, lparam, Now(), POINT{0, 0}});
}

// Keys from a window SDL knows but this layer does not go to the main window.
HWND TargetOf(Uint32 sdl_window_id) {
    HWND window = WindowOfSdlId(sdl_window_id);
    return window != nullptr ? window : MainWindow();
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Also what SIGINT and SIGTERM become: the program closes as by its close box.
        PushInput(MainWindow(), WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        // No fallback to the main window here: closing an unknown window must not close the
        // program.
        const HWND window = WindowOfSdlId(event.window.windowID);
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PushInput(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The application is told before the window on gaining focus, and after it on losing
            // focus.
            PushInput(window, WM_ACTIVATEAPP, 1, 0);
            PushInput(window, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PushInput(window, WM_ACTIVATE, WA_INACTIVE, 0);
            PushInput(window, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Only a flag is set, so several exposures before the next paint give one WM_PAINT.
            if (WindowRecord* record = FindWindowRecord(window)) {
                record->needs_paint = true;
            }
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto vk = static_cast<WPARAM>(VirtualKeyFromScancode(event.key.keysym.scancode));
        if (vk == 0) {
            break;
        }
        const bool down = event.type == SDL_KEYDOWN;
        // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 23 the low byte of SDL's scancode.
        // Escape, scancode 41, gives 0x00290001 when pressed and 0xC0290001 when released.
        LPARAM lparam = 1 | (static_cast<LPARAM>(event.key.keysym.scancode & 0xFF) << 16);
        if (!down) {
            lparam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
        } else if (event.key.repeat != 0) {
            // Bit 30 says the key was already down, which lets a window tell auto-repeat from a
            // first press.
            lparam |= LPARAM{1} << 30;
        }
        PushInput(TargetOf(event.key.windowID), down ? WM_KEYDOWN : WM_KEYUP, vk, lparam);
        break;
    }
    default:
        break;
    }
}

void PumpHostEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_Event event;
    // Empties SDL's queue each time; events TranslateEvent has no case for are discarded here.
    while (SDL_PollEvent(&event) != 0) {
        TranslateEvent(event);
    }
}

// A null window accepts messages for any window, and a filter of 0 to 0 accepts every message.
// Otherwise both ends of the range are included.
bool Matches(const MSG& msg, HWND window, UINT min, UINT max) {
    if (window != nullptr && msg.hwnd != window) {
        return false;
    }
    return (min == 0 && max == 0) || (msg.message >= min && msg.message <= max);
}

// Messages for destroyed windows are dropped as they come up.
bool TakeFrom(std::deque<MSG>& list, MSG* out, HWND window, UINT min, UINT max, bool remove) {
    // Finds the oldest match and leaves those before it in place. Messages posted without a window
    // are kept, as they have no record to check. The caller must hold the queue's lock.
    for (auto it = list.begin(); it != list.end();) {
        if (it->hwnd != nullptr && FindWindowRecord(it->hwnd) == nullptr) {
            it = list.erase(it);
            continue;
        }
        if (Matches(*it, window, min, max)) {
            *out = *it;
            if (remove) {
                list.erase(it);
            }
            return true;
        }
        ++it;
    }
    return false;
}

}  // namespace

// Clears both lists when a window goes; otherwise a later window given the same handle value could
// receive its messages. It locks the queue, so it must not be called with that lock held.
void ForgetWindowMessages(HWND window) {
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    for (std::deque<MSG>* list : {&queue.posted, &queue.input}) {
        for (auto it = list->begin(); it != list->end();) {
            it = it->hwnd == window ? list->erase(it) : it + 1;
        }
    }
}

}  // namespace sorine::platform

using namespace sorine::platform;

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
    if (msg == nullptr) {
        return FALSE;
    }
    // Has to run before the lock below: PushInput takes the same non-recursive mutex.
    PumpHostEvents();
    Queue& queue = GetQueue();
    const bool take = (remove & PM_REMOVE) != 0;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (TakeFrom(queue.posted, msg, window, filter_min, filter_max, take)) {
            return TRUE;
        }
        // Tested against a null window, so a window filter does not hold quit back, though a
        // message range can. It waits until no posted message matches.
        if (queue.quit && Matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {}}, nullptr, filter_min, filter_max)) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, Now(), POINT{0, 0}};
            // A peek without PM_REMOVE leaves the request standing for the next call.
            if (take) {
                queue.quit = false;
            }
            return TRUE;
        }
        if (TakeFrom(queue.input, msg, window, filter_min, filter_max, take)) {
            return TRUE;
        }
    }
    // WM_PAINT is made up while a window needs painting; it is never queued.
    const HWND painted = WindowNeedingPaint();
    if (painted != nullptr && Matches(MSG{painted, WM_PAINT, 0, 0, 0, {}}, window, filter_min, filter_max)) {
        *msg = MSG{painted, WM_PAINT, 0, 0, Now(), POINT{0, 0}};
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max) {
    while (PeekMessageA(msg, window, filter_min, filter_max, PM_REMOVE) == FALSE) {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            // With a null event SDL only waits and leaves the event queued for PeekMessageA. The
            // wait is short because PostMessageA does not wake SDL, so a message from another
            // thread is noticed within about 10 ms.
            SDL_WaitEventTimeout(nullptr, 10);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Reports key presses as translated but queues no WM_CHAR.
BOOL TranslateMessage(const MSG* msg) {
    return msg != nullptr && msg->message == WM_KEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    // Looked up again, because the window may have been destroyed after the message was taken.
    const WindowRecord* record = FindWindowRecord(msg->hwnd);
    if (record == nullptr) {
        return 0;
    }
    return record->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure directly on the caller's thread and returns its result; the queue is
// bypassed, so the message overtakes everything waiting.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->send(window, message, wparam, lparam);
    }
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    return record->procedure(window, message, wparam, lparam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->post(window, message, wparam, lparam);
    }
    // A null window is allowed: such a message can be read from the queue, but DispatchMessageA
    // ignores it.
    if (window != nullptr && FindWindowRecord(window) == nullptr) {
        return FALSE;
    }
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.posted.push_back(MSG{window, message, wparam, lparam, Now(), POINT{0, 0}});
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.quit = true;
    queue.quit_code = exit_code;
}

// The rectangle and the erase flag are ignored; the whole window is marked.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->invalidate(window);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    record->needs_paint = true;
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (const ForeignWindows* foreign = ForeignFor(window)) {
        return foreign->begin_paint(window, paint);
    }
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return nullptr;
    }
    // Reset before the drawing, so an InvalidateRect made while painting asks for another
    // WM_PAINT.
    record->needs_paint = false;
    HDC dc = GetDC(window);
    if (paint != nullptr) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(record->sdl, &w, &h);
        *paint = PAINTSTRUCT{dc, FALSE, RECT{0, 0, w, h}};
    }
    return dc;
}

// Releases the DC that BeginPaint stored in the structure. needs_paint is left alone, which
// preserves a request made during the painting.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint != nullptr) {
        ReleaseDC(window, paint->hdc);
    }
    return TRUE;
}

namespace sorine::testing {

// The resulting messages wait in the input list until the next PeekMessageA or GetMessageA.
void SimulateHostEvent(HostEvent event) {
    SDL_Event e{};
    const HWND main = MainWindow();
    SDL_Window* sdl = SdlWindowOf(main);
    switch (event) {
    case HostEvent::kQuit:
        e.type = SDL_QUIT;
        break;
    case HostEvent::kCloseBox:
    case HostEvent::kFocusLost:
    case HostEvent::kFocusGained:
        if (sdl == nullptr) {
            return;
        }
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdl);
        e.window.event = event == HostEvent::kCloseBox    ? SDL_WINDOWEVENT_CLOSE
                         : event == HostEvent::kFocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                          : SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case HostEvent::kEscapeDown:
        e.type = SDL_KEYDOWN;
        // Without an SDL window the id is 0, and TargetOf falls back to the main window.
        e.key.windowID = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.state = SDL_PRESSED;
        break;
    }
    // Straight into the translation, as if the event had just been polled: nothing else in
    // the host's queue is disturbed.
    TranslateEvent(e);
}

}  // namespace sorine::testing
