// Private to platform/src: the key and pad states that tests inject (testing_kernel.h), read
// by the keyboard and joystick functions in place of the devices while an injection is active.
#pragma once

#include <optional>

#include "platform/testing_kernel.h"

namespace sorine::platform {

// No value: keys are not injected, read the real keyboard.
std::optional<bool> InjectedKeyDown(int virtual_key);

struct InjectedPadState {
    sorine::testing::InjectedPad pad;
    bool position_fails = false;
};
// Outer empty: pads are not injected. Inner empty: this pad was never injected (absent).
std::optional<std::optional<InjectedPadState>> InjectedPadFor(unsigned id);

}  // namespace sorine::platform
