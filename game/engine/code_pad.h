// A pad whose buttons the program sets itself (the control demo plays recorded input through
// one); a requested state takes effect at the next update.
#pragma once

#include <array>
#include <cstdint>

#include "game/engine/button_edge.h"

class CCodePad {
public:
    void SetButton(int button, std::int32_t state) {
        if (button >= 0 && button < kInputButtons) {
            requested_[button] = state;
        }
    }
    void Update() {
        for (int b = 0; b < kInputButtons; ++b) {
            edges_.Update(b, requested_[b] != 0);
        }
    }
    bool Pressed(int button) { return edges_.TakePressed(button); }
    bool Held(int button) const { return edges_.Held(button); }
    bool AnyHeld() const { return edges_.AnyHeld(); }
    bool AnyPressed() { return edges_.TakeAnyPressed(); }

private:
    ButtonEdges edges_;
    std::array<std::int32_t, kInputButtons> requested_{};
};
