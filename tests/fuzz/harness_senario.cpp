// senario.pak and the scenario window: the pack is parsed, its first script and one caption
// script of the control demo are selected and run for a bounded number of frames, the shot
// button pressed every few frames so that every wait ends, and drawn each frame.
#include <cstring>
#include <memory>
#include <string>

#include "game/engine/resource_cache.h"
#include "game/scenes/scenario_window.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
constexpr int kFrames = 400;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::fuzz::LinkSampleData({"cg.pak", "cg2.pak"});
    sorine::fuzz::StartDevices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorine::fuzz::WriteFile("senario.pak", data, size);
    auto window = std::make_unique<CScenarioWindow>();
    if (!window->Load(sorine::fuzz::GamePath("senario.pak"))) {
        return 0;
    }
    std::string first;
    if (size >= 8 + 4 + 260) {
        const char* name = reinterpret_cast<const char*>(data + 12);
        first.assign(name, strnlen(name, 259));
    }
    for (const std::string& name : {first, std::string("ctrldemo1_1.txt")}) {
        window->Select(name, 0);
        for (int frame = 0; frame < kFrames && window->GetState() != SCENARIO_ENDED; ++frame) {
            sorine::fuzz::UpdateInput(frame % 4 == 0);
            if (window->Step() == 1) {
                window->Resume();
            }
            window->Draw();
            sorine::testing::ClearVideoRecord();
        }
    }
    window->ReleasePortraits();
    window.reset();
    CResourceCache::ReleaseAll();
    return 0;
}
