#include <SDL.h>

#include "platform/src/gdi/desktop.h"
#include "platform/src/sdl/sdl_core.h"
#include "platform/testing_video.h"

namespace sorine::platform {
namespace {
int g_bits_override = 0;
}

int DesktopBitsPerPixel() {
    if (g_bits_override != 0) {
        return g_bits_override;
    }
    SDL_DisplayMode mode;
    if (!EnsureSdl(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return 0;
    }
    const int bits = SDL_BITSPERPIXEL(mode.format);
    // A 24-bit colour kept in 32-bit pixels is what Windows calls a 32-bit desktop, and a
    // 15-bit one a 16-bit desktop.
    if (bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4) {
        return 32;
    }
    return bits == 15 ? 16 : bits;
}

void DesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (EnsureSdl(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        width = 0;
        height = 0;
    }
}

}  // namespace sorine::platform

namespace sorine::testing {
void SetDesktopBitsPerPixel(int bits) { sorine::platform::g_bits_override = bits; }
}  // namespace sorine::testing
