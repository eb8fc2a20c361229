/*
 * Holds one process-wide record of injected key and pad states, written by the testing functions
 * and read by the two lookups, all under one mutex. The first SetKeyDown or SetPad call switches
 * that whole kind of input to injection, so keys or pads not set since then read as up or absent.
 * ClearInjectedInput ends both kinds and wipes the stored states, so nothing carries over into the
 * next injection.
 */
#include "platform/src/input_injection.h"

#include <array>
#include <mutex>

namespace sorine::platform {
namespace {

struct Injection {
    std::mutex mutex;
    bool keys_active = false;
    std::array<bool, 256> keys{};
    bool pads_active = false;
    std::array<std::optional<InjectedPadState>, 16> pads{};
};

Injection& State() {
    static Injection state;
    return state;
}

}  // namespace

std::optional<bool> InjectedKeyDown(int virtual_key) {
    Injection& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.keys_active) {
        return std::nullopt;
    }
    // A code outside 0 to 255 reads as up rather than as no value, which would send the caller to
    // the real keyboard.
    return virtual_key >= 0 && virtual_key < 256 && s.keys[static_cast<std::size_t>(virtual_key)];
}

std::optional<std::optional<InjectedPadState>> InjectedPadFor(unsigned id) {
    Injection& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.pads_active) {
        return std::nullopt;
    }
    if (id >= s.pads.size()) {
        // The outer optional is filled and the inner one empty: id 16 or above is an absent pad,
        // while injection still counts as active.
        return std::optional<InjectedPadState>{};
    }
    return s.pads[id];
}

}  // namespace sorine::platform

namespace sorine::testing {

void SetKeyDown(int virtual_key, bool down) {
    auto& s = sorine::platform::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.keys_active = true;
    if (virtual_key >= 0 && virtual_key < 256) {
        s.keys[static_cast<std::size_t>(virtual_key)] = down;
    }
}

void SetPad(UINT id, const InjectedPad& pad) {
    auto& s = sorine::platform::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pads_active = true;
    if (id < s.pads.size()) {
        // A new pad state keeps the failure flag set earlier by SetPadPositionFails, which itself
        // ignores a pad that has no state yet.
        bool fails = s.pads[id] && s.pads[id]->position_fails;
        s.pads[id] = sorine::platform::InjectedPadState{pad, fails};
    }
}

void SetPadPositionFails(UINT id, bool fails) {
    auto& s = sorine::platform::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (id < s.pads.size() && s.pads[id]) {
        s.pads[id]->position_fails = fails;
    }
}

void ClearInjectedInput() {
    auto& s = sorine::platform::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.keys_active = false;
    s.keys.fill(false);
    s.pads_active = false;
    s.pads.fill(std::nullopt);
}

}  // namespace sorine::testing
