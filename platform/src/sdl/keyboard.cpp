// GetAsyncKeyState on SDL's keyboard state (or the tests' injected keys).
#include "platform/src/sdl/keyboard.h"

#include <SDL.h>

#include "platform/src/input_injection.h"
#include "platform/win_input.h"

namespace sorine::platform {
namespace {

struct KeyPair {
    int vk;
    SDL_Scancode scancode;
};

// Keys outside the letter and digit runs, searched in both directions. Each code and each scancode
// appears once, so the two lookups undo each other.
constexpr KeyPair kNamedKeys[] = {
    {VK_ESCAPE, SDL_SCANCODE_ESCAPE},     {VK_LEFT, SDL_SCANCODE_LEFT},
    {VK_UP, SDL_SCANCODE_UP},             {VK_RIGHT, SDL_SCANCODE_RIGHT},
    {VK_DOWN, SDL_SCANCODE_DOWN},         {VK_NUMPAD0, SDL_SCANCODE_KP_0},
    {VK_NUMPAD1, SDL_SCANCODE_KP_1},      {VK_NUMPAD2, SDL_SCANCODE_KP_2},
    {VK_NUMPAD3, SDL_SCANCODE_KP_3},      {VK_NUMPAD4, SDL_SCANCODE_KP_4},
    {VK_NUMPAD5, SDL_SCANCODE_KP_5},      {VK_NUMPAD6, SDL_SCANCODE_KP_6},
    {VK_ADD, SDL_SCANCODE_KP_PLUS},       {VK_SUBTRACT, SDL_SCANCODE_KP_MINUS},
};

}  // namespace

// Letters are consecutive in both sets, so an offset is enough: 'C' is SDL_SCANCODE_A + 2.
// Scancodes name key positions, not the characters of the user's layout.
int ScancodeFromVirtualKey(int vk) {
    if (vk >= 'A' && vk <= 'Z') {
        return SDL_SCANCODE_A + (vk - 'A');
    }
    // SDL places the 0 key after 9, so it cannot share the offset rule of 1 to 9.
    if (vk == '0') {
        return SDL_SCANCODE_0;
    }
    if (vk >= '1' && vk <= '9') {
        return SDL_SCANCODE_1 + (vk - '1');
    }
    for (const KeyPair& key : kNamedKeys) {
        if (key.vk == vk) {
            return key.scancode;
        }
    }
    return 0;
}

int VirtualKeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    for (const KeyPair& key : kNamedKeys) {
        if (key.scancode == scancode) {
            return key.vk;
        }
    }
    return 0;
}

}  // namespace sorine::platform

SHORT GetAsyncKeyState(int virtual_key) {
    // The high bit means the key is down now. The low bit, which Win32 uses for a press since the
    // last call, is not reported.
    constexpr SHORT kDown = static_cast<SHORT>(0x8000);
    if (auto injected = sorine::platform::InjectedKeyDown(virtual_key)) {
        return *injected ? kDown : 0;
    }
    // The keyboard state exists only once the window side has started SDL's video.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    int scancode = sorine::platform::ScancodeFromVirtualKey(virtual_key);
    int count = 0;
    // SDL owns this array and refreshes it as events are pumped; reading it pumps nothing, so a
    // loop that only polls keys would see no change.
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Scancode 0 stands for a key with no mapping; the upper bound keeps the index inside SDL's
    // array.
    if (scancode <= 0 || scancode >= count || state == nullptr) {
        return 0;
    }
    return state[scancode] != 0 ? kDown : 0;
}
