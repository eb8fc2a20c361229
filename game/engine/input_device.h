// Logical input devices: twelve buttons read, by the device's mode, from the keyboard, one
// joystick, or a pad the program drives itself. Seven devices exist process-wide while a
// CInputSystem handle does; device 0 is the player's and the menus', device 3 the control
// demo's.
#pragma once

#include <array>
#include <cstdint>

#include "game/engine/button_edge.h"
#include "game/engine/code_pad.h"
#include "game/engine/joystick_input.h"
#include "game/engine/keyboard_input.h"
#include "platform/win_types.h"

constexpr int BUTTON_UP = 0;
constexpr int BUTTON_DOWN = 1;
constexpr int BUTTON_LEFT = 2;
constexpr int BUTTON_RIGHT = 3;
constexpr int BUTTON_SHOT = 4;
constexpr int BUTTON_BOMB = 5;
constexpr int BUTTON_SPECIAL = 6;
constexpr int BUTTON_PAUSE = 8;

// Modes 0..15 read joystick n only.
constexpr std::int32_t INPUT_MODE_KEYBOARD = 16;
constexpr std::int32_t INPUT_MODE_KEYBOARD_PAD = 18;
constexpr std::int32_t INPUT_MODE_CODE_PAD_A = 19;
constexpr std::int32_t INPUT_MODE_CODE_PAD_B = 20;

using ButtonMap = std::array<BYTE, kInputButtons>;

class CInputDevice {
public:
    CInputDevice();

    // Takes the fixed keys, probes the joysticks (clearing their flags) and sets the mode.
    // The window handle is not used.
    bool Configure(HWND window, std::int32_t mode);
    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return mode_; }
    // Entry b is the physical joystick input read for logical button b; an entry of 12 or more
    // names no input and reads as never down.
    void SetButtonMap(const ButtonMap& map) { button_map_ = map; }
    const ButtonMap& GetButtonMap() const { return button_map_; }

    bool Update();
    // Went down in the latest update; the query consumes the flag.
    bool Pressed(int button);
    bool Held(int button) const;
    bool AnyHeld() const;
    // Consumes every pressed flag it reads.
    bool AnyPressed();
    // Code-pad modes only: the state the button takes at the next update.
    void SetPadButton(int button, std::int32_t state);

private:
    // The physical joystick input of a logical button, or -1.
    int Physical(int button) const;

    std::int32_t mode_ = INPUT_MODE_KEYBOARD_PAD;
    CKeyboardInput keyboard_;
    CJoystickInput joystick_;
    std::array<BYTE, kInputButtons> key_table_;
    ButtonMap button_map_;
    CCodePad code_pad_a_;
    CCodePad code_pad_b_;
};

// A handle to the seven devices (and, for the application, to the scene manager): the first
// handle creates the devices, the last deletes them.
class CInputSystem {
public:
    static constexpr int kDevices = 7;

    CInputSystem();
    ~CInputSystem();
    CInputSystem(const CInputSystem&) = delete;
    CInputSystem& operator=(const CInputSystem&) = delete;

    // Empty for an index outside 0..6 and while no handle exists.
    static CInputDevice* GetDevice(int index);
    static void UpdateAll();

    // The main loop's way to the scene manager.
    void SetScene(std::int32_t id);
    std::int32_t Tick();
};
