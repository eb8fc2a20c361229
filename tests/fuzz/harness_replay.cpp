// Replay files: listed by the replay slot scene (the file under test is slot 1, slot 2 holds its
// first 412 bytes, the others are empty) and played back through the log: loaded, then read
// frame by frame to its end.
#include <algorithm>

#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/scenes/replay_slot_scene.h"
#include "game/scenes/scene_phase.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
constexpr int kFrames = 120;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::fuzz::LinkSampleData({"cg.pak", "cg2.pak", "sound.pak"});
    sorine::fuzz::StartDevices();
    CReplayLog::Allocate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorine::fuzz::WriteFile("replay0.dat", data, size);
    sorine::fuzz::WriteFile("replay1.dat", data, std::min<std::size_t>(size, sizeof(ReplayHeader)));
    {
        CReplaySlotScene scene;
        scene.SetPhase(CReplaySlotScene::kPhaseLoad);
        for (int frame = 0; frame < kFrames && scene.GetPhase() != PHASE_FAILED; ++frame) {
            sorine::fuzz::UpdateInput(false);
            scene.Run();
            sorine::testing::ClearVideoRecord();
            if (scene.GetPhase() == CReplaySlotScene::kPhaseSelect) {
                break;
            }
        }
        scene.Release();
    }
    CResourceCache::ReleaseAll();

    ReplayHeader header{};
    CReplayLog::ReadHeader(sorine::fuzz::GamePath("replay0.dat"), header);
    if (CReplayLog::Load(sorine::fuzz::GamePath("replay0.dat"))) {
        CReplayLog::SetEnabled(true);
        for (std::uint32_t frame = 0; frame <= CReplayLog::kSize && !CReplayLog::IsAtEnd(); ++frame) {
            CReplayLog::Next();
        }
        CReplayLog::SetEnabled(false);
    }
    CReplayLog::Reset(0);
    return 0;
}
