// Stage scripts: stage.pak looked up by the name of its first entry and by a missing one
// (SORINE_STAGE_TEXT unset), or stage.bin (set); then every category is selected as the roster
// and the game scene select them.
#include <cstring>
#include <string>
#include <vector>

#include "game/play/stage_script.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
#ifdef SORINE_STAGE_TEXT
    sorine::fuzz::WriteFile("stage.bin", data, size);
    names.emplace_back();
#else
    sorine::fuzz::WriteFile("stage.pak", data, size);
    if (size >= 8 + 32) {
        const char* name = reinterpret_cast<const char*>(data + 8);
        names.emplace_back(name, strnlen(name, 31));
    }
    names.emplace_back("no such stage");
#endif
    for (const std::string& name : names) {
        CStageScript script;
        script.Load(name);
        std::vector<StageEvent*> selected;
        for (const std::uint32_t category :
             {STAGE_CAT_N, STAGE_CAT_ENEMY, STAGE_CAT_TRIGGER, STAGE_CAT_CLOUDS, STAGE_CAT_LAYER, STAGE_CAT_END}) {
            script.Select(category, selected);
        }
        for (const StageEvent* event : selected) {
            // What the readers of the events touch: every field.
            volatile float sum = 0.0f;
            for (int i = 0; i < 16; ++i) {
                sum = sum + event->value[static_cast<std::size_t>(i)] +
                      static_cast<float>(event->text[static_cast<std::size_t>(i)].size());
            }
        }
    }
    return 0;
}
