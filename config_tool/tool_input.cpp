/*
 * Backs the handles with one array of devices and one count, so a pointer from GetDevice goes
 * stale when the last handle is destroyed.
 */
#include "config_tool/tool_input.h"

#include <array>
#include <memory>

namespace {

int g_references = 0;
std::unique_ptr<std::array<CInputDevice, CToolInputSystem::kDevices>> g_devices;

}  // namespace

CToolInputSystem::CToolInputSystem() {
    if (g_references++ == 0) {
        g_devices = std::make_unique<std::array<CInputDevice, kDevices>>();
        for (CInputDevice& device : *g_devices) {
            device.SetMode(kMode);
        }
    }
}

CToolInputSystem::~CToolInputSystem() {
    // With two handles alive, the first destructor takes the count to 1 and the devices stay.
    if (--g_references == 0) {
        g_devices.reset();
    }
}

CInputDevice* CToolInputSystem::GetDevice(int index) {
    if (g_devices == nullptr || index < 0 || index >= kDevices) {
        return nullptr;
    }
    return &(*g_devices)[static_cast<std::size_t>(index)];
}

int CToolInputSystem::References() { return g_references; }
