// The joystick part of an input device: pads 0 and 1, twelve physical inputs each (0 up,
// 1 down, 2 left, 3 right from the axes, 4..11 the buttons 1..8). Only the selected pad is
// read. Also used alone to learn which pads exist.
#pragma once

#include <array>
#include <cstdint>

#include "game/engine/button_edge.h"

class CJoystickInput {
public:
    static constexpr int kPads = 2;

    // Asks each pad for its capabilities: a pad that answers is present and gets thresholds at
    // one third and two thirds of its axis ranges. Clears every flag of both pads.
    void Probe();
    void Update();

    // A pad other than 0 or 1 reads as absent.
    void SelectPad(int pad) { selected_ = pad; }
    int SelectedPad() const { return selected_; }
    bool IsPresent(int pad) const { return ValidPad(pad) && present_[pad] != 0; }

    // Physical indices 0..11 of the selected pad; anything else reads as never down.
    bool Pressed(int index);
    bool Held(int index) const;
    bool AnyHeld() const;
    bool AnyPressed();

private:
    struct Thresholds {
        std::int32_t x_low = 0;
        std::int32_t y_low = 0;
        std::int32_t x_high = 0;
        std::int32_t y_high = 0;
    };
    static bool ValidPad(int pad) { return pad >= 0 && pad < kPads; }
    bool ReadsSelected() const { return ValidPad(selected_); }

    std::array<Thresholds, kPads> thresholds_{};
    std::array<std::int32_t, kPads> present_{};
    std::array<ButtonEdges, kPads> edges_{};
    int selected_ = 0;
};
