// gamecfg.dat as the game reads it at start-up: the record, then both pad maps put on input
// devices reading an injected pad with every button and direction held in turn.
#include <cstring>

#include "game/engine/game_config.h"
#include "game/engine/input_device.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::fuzz::StartDevices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorine::fuzz::WriteFile("gamecfg.dat", data, size);
    GameConfig config = DefaultGameConfig();
    ReadGameConfig(sorine::fuzz::GamePath("gamecfg.dat"), config);
    for (int device = 0; device < 2; ++device) {
        ButtonMap map{};
        std::memcpy(map.data(), device == 0 ? config.padMap1 : config.padMap2, map.size());
        CInputDevice* input = CInputSystem::GetDevice(2);
        input->Configure(nullptr, device);
        input->SetButtonMap(map);
        for (UINT held = 0; held < 12; ++held) {
            sorine::testing::InjectedPad pad;
            pad.buttons = held < 8 ? 1u << held : 0u;
            pad.x = held == 8 ? 0 : (held == 9 ? 65535 : 32767);
            pad.y = held == 10 ? 0 : (held == 11 ? 65535 : 32767);
            sorine::testing::SetPad(static_cast<UINT>(device), pad);
            input->Update();
            for (int button = 0; button < 12; ++button) {
                input->Held(button);
                input->Pressed(button);
            }
        }
    }
    sorine::testing::ClearInjectedInput();
    return 0;
}
