#include "game/scenes/prologue_scene.h"

#include "game/engine/system_settings.h"

CPrologueScene::CPrologueScene() : CTextPageScene(SCENE_PROLOGUE, SCENE_GAME, "prologue.pak", 4) {}

std::int32_t CPrologueScene::EntryId() const {
    return CSystemSettings::GetCharacter();
}

// Stage-reached flag 0 doubles as "the prologue has been seen".
void CPrologueScene::OnTextEnd() {
    CSystemSettings::SetStageReached(0);
}

bool CPrologueScene::MaySkip() const {
    return CSystemSettings::IsStageReached(0);
}
