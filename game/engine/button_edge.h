// The edge rule every input source shares: "pressed" is set only in the update in which the
// source went down and lives for that one update (or until a query consumes it); "held"
// follows the source.
#pragma once

#include <array>
#include <cstdint>

constexpr int kInputButtons = 12;

struct ButtonEdges {
    std::array<std::int32_t, kInputButtons> pressed{};
    std::array<std::int32_t, kInputButtons> held{};

    void Update(int button, bool down) {
        if (!down) {
            pressed[button] = 0;
            held[button] = 0;
            return;
        }
        if (pressed[button] != 0) {
            pressed[button] = 0;
        }
        if (held[button] == 0) {
            pressed[button] = 1;
        }
        held[button] = 1;
    }
    // Returns the pressed flag and consumes it.
    bool TakePressed(int button) {
        bool was = pressed[button] != 0;
        pressed[button] = 0;
        return was;
    }
    bool Held(int button) const { return held[button] != 0; }
    bool AnyHeld() const {
        for (std::int32_t h : held) {
            if (h != 0) {
                return true;
            }
        }
        return false;
    }
    // Reads and consumes every pressed flag.
    bool TakeAnyPressed() {
        bool any = false;
        for (std::int32_t& p : pressed) {
            any = any || p != 0;
            p = 0;
        }
        return any;
    }
    void Clear() {
        pressed.fill(0);
        held.fill(0);
    }
};
