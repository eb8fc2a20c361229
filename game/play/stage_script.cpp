#include "game/play/stage_script.h"

#include "game/play/stage_script_format.h"

StageEvent::StageEvent() : category(STAGE_CAT_UNSET), isText{}, value{}, text{} {
    for (int i = 0; i < 4; ++i) {
        isText[i] = 255;
    }
}

void CStageScript::Release() {
    events_.clear();
}

void CStageScript::Select(std::uint32_t category, std::vector<StageEvent*>& out) const {
    // The end marker of a pack entry is kept in the list but is never an event to select.
    if (category == STAGE_CAT_END) {
        return;
    }
    for (const auto& e : events_) {
        if (e->category == category) {
            out.push_back(e.get());
        }
    }
}
