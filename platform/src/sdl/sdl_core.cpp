#include "platform/src/sdl/sdl_core.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/src/window_host.h"

namespace sorine::platform {
namespace {
std::mutex g_sdl_mutex;
bool g_atexit_registered = false;

// SDL falls back to drivers that show nothing (offscreen, dummy) when no display answers; a
// game started that way would run unseen until killed. Unless SDL_VIDEODRIVER names a driver,
// only the ones that put a window on a screen are tried.
void OfferOnlyVisibleVideoDrivers() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        return;
    }
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (!ShowsAWindow(name)) {
            continue;
        }
        list += list.empty() ? name : "," + name;
    }
    // An empty hint would mean "any driver"; a name that matches none fails the start instead.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.empty() ? "none" : list.c_str());
}
}  // namespace

bool ShowsAWindow(const std::string& driver) {
    return SDL_strcasecmp(driver.c_str(), "offscreen") != 0 && SDL_strcasecmp(driver.c_str(), "dummy") != 0 &&
           SDL_strcasecmp(driver.c_str(), "evdev") != 0;
}

bool EnsureSdl(std::uint32_t flags) {
    std::lock_guard<std::mutex> lock(g_sdl_mutex);
    if (SDL_WasInit(flags) == flags) {
        return true;
    }
    // Signals become SDL_QUIT events that the message queue turns into WM_CLOSE. A dialog
    // program reads no SDL events, so there SDL leaves the signals alone and they end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, Foreign() != nullptr ? "1" : "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if ((flags & SDL_INIT_VIDEO) != 0 && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        OfferOnlyVisibleVideoDrivers();
    }
    if (SDL_InitSubSystem(flags) != 0) {
        return false;
    }
    if (!g_atexit_registered) {
        g_atexit_registered = true;
        std::atexit(ShutdownSdl);
    }
    return true;
}

void ShutdownSdl() {
    std::lock_guard<std::mutex> lock(g_sdl_mutex);
    if (SDL_WasInit(0) != 0) {
        SDL_Quit();
    }
}

}  // namespace sorine::platform
