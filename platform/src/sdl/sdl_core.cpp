#include "platform/src/sdl/sdl_core.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>

#include "platform/src/window_host.h"

namespace sorine::platform {
namespace {
std::mutex g_sdl_mutex;
bool g_atexit_registered = false;
}  // namespace

bool EnsureSdl(std::uint32_t flags) {
    std::lock_guard<std::mutex> lock(g_sdl_mutex);
    if (SDL_WasInit(flags) == flags) {
        return true;
    }
    // Signals become SDL_QUIT events that the message queue turns into WM_CLOSE. A dialog
    // program reads no SDL events, so there SDL leaves the signals alone and they end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, Foreign() != nullptr ? "1" : "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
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
