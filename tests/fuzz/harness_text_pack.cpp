// Text packs: every text id the scenes ask for read from the pack under test, then the scene
// that reads it (SORINE_TEXT_SCENE: 0 prologue, 1 staff roll, 2 ending) run for a bounded number
// of frames for both heroines, with the shot button held now and then to page on.
#include <memory>
#include <string>

#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "game/scenes/ending.h"
#include "game/scenes/prologue_scene.h"
#include "game/scenes/scene_phase.h"
#include "game/scenes/staff_roll_scene.h"
#include "game/scenes/text_pack.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kFrames = 700;
constexpr const char* kPacks[] = {"prologue.pak", "staff.pak", "ending.pak"};

template <class Scene> void RunScene(Scene& scene, std::int32_t own_id) {
    scene.SetPhase(0);
    for (int frame = 0; frame < kFrames; ++frame) {
        sorine::fuzz::UpdateInput(frame % 50 < 10);
        const std::int32_t next = scene.Run();
        sorine::testing::ClearVideoRecord();
        if (next != own_id || scene.GetPhase() == PHASE_FAILED) {
            break;
        }
    }
    scene.Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorine::fuzz::LinkSampleData({"cg.pak", "cg2.pak", "sound.pak"});
    sorine::fuzz::StartDevices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string pack = kPacks[SORINE_TEXT_SCENE];
    sorine::fuzz::WriteFile(pack, data, size);
    std::string text;
    for (const std::int32_t id : {0, 1, 2, TextPack::kLastEntry}) {
        TextPack::ReadText(sorine::fuzz::GamePath(pack), id, text);
    }
    for (int character = 0; character < 2; ++character) {
        CSystemSettings::SetCharacter(character);
#if SORINE_TEXT_SCENE == 0
        CPrologueScene scene;
        RunScene(scene, SCENE_PROLOGUE);
#elif SORINE_TEXT_SCENE == 1
        CStaffRollScene scene;
        RunScene(scene, SCENE_STAFF_ROLL);
#else
        CEnding ending;
        ending.Reset();
        for (int frame = 0; frame < kFrames; ++frame) {
            sorine::fuzz::UpdateInput(frame % 50 < 10);
            const std::int32_t result = ending.Run();
            sorine::testing::ClearVideoRecord();
            if (result != 1) {
                break;
            }
        }
        ending.FreeText();
#endif
        CResourceCache::ReleaseAll();
    }
    return 0;
}
