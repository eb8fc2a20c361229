// The tool's own set of input devices: six devices without the mouse part, each in mode 17
// (a joystick-only mode, where the game's use 18). The settings dialog keeps them alive; the
// tool reads nothing from them.
#pragma once

#include "game/engine/input_device.h"

class CToolInputSystem {
public:
    static constexpr int kDevices = 6;
    static constexpr std::int32_t kMode = 17;

    // The first handle makes the devices, the last frees them.
    CToolInputSystem();
    ~CToolInputSystem();
    CToolInputSystem(const CToolInputSystem&) = delete;
    CToolInputSystem& operator=(const CToolInputSystem&) = delete;

    // Empty for an index outside 0..5 and while no handle exists.
    static CInputDevice* GetDevice(int index);
    static int References();
};
