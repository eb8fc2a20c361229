/*
 * Turns the Windows joystick API's raw axis positions and button bits into on/off states for
 * twelve inputs. Probe has to run first, since it marks the pads that answer and sets the
 * thresholds Update compares against. Update then passes each input's state to the selected pad's
 * edge flags, and the query methods answer from those flags without touching the device.
 */
#include "game/engine/joystick_input.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32.h"

namespace {

// (max - min) / 3 in signed arithmetic truncating toward zero, without overflow.
std::int64_t Third(UINT min, UINT max) { return (static_cast<std::int64_t>(max) - min) / 3; }

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void CJoystickInput::Probe() {
    for (int pad = 0; pad < kPads; ++pad) {
        JOYCAPSA caps;
        if (joyGetDevCapsA(static_cast<UINT>(pad), &caps, 404) != JOYERR_NOERROR) {
            present_[pad] = 0;  // keeps its thresholds
            continue;
        }
        present_[pad] = 1;
        // A range of 0 to 65535 gives a third of 21845, so the thresholds are 21845 and 43690.
        std::int64_t d = Third(caps.wXmin, caps.wXmax);
        std::int64_t e = Third(caps.wYmin, caps.wYmax);
        thresholds_[pad].x_low = Clamp32(caps.wXmin + d);
        thresholds_[pad].x_high = Clamp32(caps.wXmax - d);
        thresholds_[pad].y_low = Clamp32(caps.wYmin + e);
        thresholds_[pad].y_high = Clamp32(caps.wYmax - e);
    }
    for (ButtonEdges& edges : edges_) {
        edges.Clear();
    }
}

void CJoystickInput::Update() {
    if (!IsPresent(selected_)) {
        return;  // an absent pad's flags stay as they are
    }
    const Thresholds& t = thresholds_[selected_];
    for (int index = 0; index < kInputButtons; ++index) {
        JOYINFO info;
        bool down = false;
        // The device is read anew for each input, and a failed read counts that input as released.
        if (joyGetPos(static_cast<UINT>(selected_), &info) == JOYERR_NOERROR) {
            std::int64_t x = info.wXpos;
            std::int64_t y = info.wYpos;
            switch (index) {
            // Comparisons are strict, so a stick exactly on a threshold is still centred.
            case 0: down = y < t.y_low; break;
            case 1: down = y > t.y_high; break;
            case 2: down = x < t.x_low; break;
            case 3: down = x > t.x_high; break;
            // Index 4 tests bit 0 and index 11 tests bit 7.
            default: down = (info.wButtons >> (index - 4)) & 1u; break;
            }
        }
        edges_[selected_].Update(index, down);
    }
}

bool CJoystickInput::Pressed(int index) {
    // This checks the pad number, not its presence, so an absent pad answers from its last flags.
    if (!ReadsSelected() || index < 0 || index >= kInputButtons) {
        return false;
    }
    return edges_[selected_].TakePressed(index);
}

bool CJoystickInput::Held(int index) const {
    if (!ReadsSelected() || index < 0 || index >= kInputButtons) {
        return false;
    }
    return edges_[selected_].Held(index);
}

bool CJoystickInput::AnyHeld() const { return ReadsSelected() && edges_[selected_].AnyHeld(); }

bool CJoystickInput::AnyPressed() {
    return ReadsSelected() && edges_[selected_].TakeAnyPressed();
}
