/*
 * Each device owns a keyboard, a joystick and two code pads, and its mode decides which of them
 * answers a query. Update refreshes the sources first, then Pressed and Held report on the new
 * state, with the button map applied to the joystick alone. The devices sit in one process-wide
 * array whose lifetime is counted by CInputSystem handles, so a handle must exist before a device
 * is fetched.
 */
#include "game/engine/input_device.h"

#include <memory>

#include "game/engine/scene_manager.h"
#include "platform/win32.h"

namespace {

// The position is the logical button: 'Z' at index 4 is BUTTON_SHOT and 'A' at index 8 is
// BUTTON_PAUSE.
constexpr std::array<BYTE, kInputButtons> kKeyTable = {
    VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

int g_references = 0;
std::array<std::unique_ptr<CInputDevice>, CInputSystem::kDevices> g_devices;

bool ValidButton(int button) { return button >= 0 && button < kInputButtons; }

}  // namespace

CInputDevice::CInputDevice() : key_table_(kKeyTable) {
    // Start with the identity map, so logical button b reads physical input b until SetButtonMap
    // replaces it.
    for (int b = 0; b < kInputButtons; ++b) {
        button_map_[b] = static_cast<BYTE>(b);
    }
}

bool CInputDevice::Configure(HWND /*window*/, std::int32_t mode) {
    // The constructor only stores the keys; the keyboard itself receives them here.
    keyboard_.SetKeys(key_table_);
    joystick_.Probe();
    SetMode(mode);
    return true;
}

// Mode 3 selects pad 3 and the combined mode selects pad 0. Other modes leave the pad selection as
// it was.
void CInputDevice::SetMode(std::int32_t mode) {
    if (mode < 16) {
        joystick_.SelectPad(mode);
    } else if (mode == INPUT_MODE_KEYBOARD_PAD) {
        joystick_.SelectPad(0);
    }
    mode_ = mode;
}

// All sources advance whatever the mode, so a mode change does not meet a source that missed
// updates.
bool CInputDevice::Update() {
    keyboard_.Update();
    joystick_.Update();
    code_pad_a_.Update();
    code_pad_b_.Update();
    return true;
}

// The caller must have checked the button, because it indexes the map directly. A map entry of
// 255, for example, gives -1.
int CInputDevice::Physical(int button) const {
    BYTE p = button_map_[button];
    return p < kInputButtons ? p : -1;
}

bool CInputDevice::Pressed(int button) {
    if (!ValidButton(button)) {
        return false;
    }
    switch (mode_) {
    case INPUT_MODE_KEYBOARD: return keyboard_.Pressed(button);
    case INPUT_MODE_KEYBOARD_PAD: {
        // Both sources are read, so both flags are consumed whichever is set.
        bool key = keyboard_.Pressed(button);
        bool pad = joystick_.Pressed(Physical(button));
        return key || pad;
    }
    case INPUT_MODE_CODE_PAD_A: return code_pad_a_.Pressed(button);
    case INPUT_MODE_CODE_PAD_B: return code_pad_b_.Pressed(button);
    default: return joystick_.Pressed(Physical(button));
    }
}

bool CInputDevice::Held(int button) const {
    if (!ValidButton(button)) {
        return false;
    }
    switch (mode_) {
    case INPUT_MODE_KEYBOARD: return keyboard_.Held(button);
    // Stopping at the first source that is down is harmless here, because Held consumes no flag.
    case INPUT_MODE_KEYBOARD_PAD: return keyboard_.Held(button) || joystick_.Held(Physical(button));
    case INPUT_MODE_CODE_PAD_A: return code_pad_a_.Held(button);
    case INPUT_MODE_CODE_PAD_B: return code_pad_b_.Held(button);
    default: return joystick_.Held(Physical(button));
    }
}

bool CInputDevice::AnyHeld() const {
    switch (mode_) {
    case INPUT_MODE_KEYBOARD: return keyboard_.AnyHeld();
    case INPUT_MODE_KEYBOARD_PAD: return keyboard_.AnyHeld() || joystick_.AnyHeld();
    case INPUT_MODE_CODE_PAD_A: return code_pad_a_.AnyHeld();
    case INPUT_MODE_CODE_PAD_B: return code_pad_b_.AnyHeld();
    default: return joystick_.AnyHeld();
    }
}

bool CInputDevice::AnyPressed() {
    switch (mode_) {
    case INPUT_MODE_KEYBOARD: return keyboard_.AnyPressed();
    case INPUT_MODE_KEYBOARD_PAD: {
        // Joining the two calls directly with || would skip the joystick when a key was pressed,
        // leaving its flag to report a second press on the next query.
        bool key = keyboard_.AnyPressed();
        bool pad = joystick_.AnyPressed();
        return key || pad;
    }
    case INPUT_MODE_CODE_PAD_A: return code_pad_a_.AnyPressed();
    case INPUT_MODE_CODE_PAD_B: return code_pad_b_.AnyPressed();
    default: return joystick_.AnyPressed();
    }
}

// In the other modes the state is dropped, not kept for a later switch to a code pad.
void CInputDevice::SetPadButton(int button, std::int32_t state) {
    if (mode_ == INPUT_MODE_CODE_PAD_A) {
        code_pad_a_.SetButton(button, state);
    } else if (mode_ == INPUT_MODE_CODE_PAD_B) {
        code_pad_b_.SetButton(button, state);
    }
}

CInputSystem::CInputSystem() {
    if (g_references++ == 0) {
        for (auto& device : g_devices) {
            device = std::make_unique<CInputDevice>();
        }
    }
}

CInputSystem::~CInputSystem() {
    // Pointers obtained from GetDevice dangle once the last handle goes. A later first handle
    // builds new devices with the default mode and map.
    if (--g_references == 0) {
        for (auto& device : g_devices) {
            device.reset();
        }
    }
}

CInputDevice* CInputSystem::GetDevice(int index) {
    if (index < 0 || index >= kDevices) {
        return nullptr;
    }
    return g_devices[static_cast<std::size_t>(index)].get();
}

void CInputSystem::UpdateAll() {
    for (auto& device : g_devices) {
        // The array is empty while no handle exists, and this static call can still be made then.
        if (device) {
            device->Update();
        }
    }
}

void CInputSystem::SetScene(std::int32_t id) { CSceneManager::SetScene(id); }

std::int32_t CInputSystem::Tick() { return CSceneManager::Tick(); }
