// ctrldemo.bin: the control demo scene plays the stream under test (with the sample data's
// captions, stage and pictures) for a bounded number of frames.
#include "game/engine/resource_cache.h"
#include "game/play/object_registry.h"
#include "game/scenes/control_demo_scene.h"
#include "game/scenes/scene_phase.h"
#include "game/cast/boss_kinds.h"
#include "game/cast/small_enemy_kinds.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
// Ends the run when the stream itself never leaves the scene.
constexpr int kFrames = 900;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::fuzz::LinkSampleData({"cg.pak", "cg2.pak", "sound.pak", "stage.pak", "senario.pak"});
    sorine::fuzz::StartDevices();
    sorine::cast::RegisterSmallEnemyKinds();
    sorine::cast::RegisterBossKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Written before the scene exists, so the scene finds this input's stream and not the previous
    // one.
    sorine::fuzz::WriteFile("ctrldemo.bin", data, size);
    {
        CControlDemoScene scene;
        scene.SetPhase(0);
        for (int frame = 0; frame < kFrames; ++frame) {
            sorine::fuzz::UpdateInput(false);
            const std::int32_t next = scene.Run();
            // Emptied every frame, or up to 900 frames of draws would pile up in memory.
            sorine::testing::ClearVideoRecord();
            if (next != SCENE_CONTROL_DEMO || scene.GetPhase() == PHASE_FAILED) {
                break;
            }
        }
        scene.Release();
    }
    // The inner block has already destroyed the scene, so objects and cached resources are cleared
    // with no scene alive, and the next input starts without them.
    CObjectRegistry::ClearAll();
    CResourceCache::ReleaseAll();
    return 0;
}
