/*
 * Supplies the shared page scene with its pack, line limit and entry.
 */
#include "game/scenes/staff_roll_scene.h"

#include "game/scenes/text_pack.h"

CStaffRollScene::CStaffRollScene()
    : CTextPageScene(SCENE_STAFF_ROLL, SCENE_LOGO, "staff.pak", 12) {}

std::int32_t CStaffRollScene::EntryId() const {
    return TextPack::kLastEntry;
}
