// The keyboard part of an input device: twelve keys read with GetAsyncKeyState.
#pragma once

#include <array>

#include "game/engine/button_edge.h"
#include "platform/win_types.h"

class CKeyboardInput {
public:
    // Virtual-key codes in button order; 0 reads as never down.
    void SetKeys(const std::array<BYTE, kInputButtons>& codes) { codes_ = codes; }
    void Update();

    bool Pressed(int button) { return edges_.TakePressed(button); }
    bool Held(int button) const { return edges_.Held(button); }
    bool AnyHeld() const { return edges_.AnyHeld(); }
    bool AnyPressed() { return edges_.TakeAnyPressed(); }

private:
    ButtonEdges edges_;
    std::array<BYTE, kInputButtons> codes_{};
};
