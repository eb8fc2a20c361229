/*
 * Passes each mapped key's current down state, the high bit, to the edge flags.
 */
#include "game/engine/keyboard_input.h"

#include "platform/win32.h"

void CKeyboardInput::Update() {
    for (int b = 0; b < kInputButtons; ++b) {
        bool down = codes_[b] != 0 && (GetAsyncKeyState(codes_[b]) & 0x8000) != 0;
        edges_.Update(b, down);
    }
}
