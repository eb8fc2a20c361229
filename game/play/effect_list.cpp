/*
 * Keeps one shared vector of raw object pointers: UpdateAll drops the objects that have ended and
 * updates the rest, and DrawAll draws what is listed in the order it was added. An object must
 * stay alive while it is listed, since even the check for an ended one reads it.
 */
#include "game/play/effect_list.h"

#include <cstddef>
#include <vector>

#include "game/engine/sprite.h"
#include "game/play/game_object.h"
#include "game/play/play_resources.h"

namespace {

// Enough room for every burst of a crowded stage, so that adding never allocates in play.
constexpr std::size_t kReservedEffects = 1024;

std::vector<CGameObject*>& Effects() {
    static std::vector<CGameObject*> effects = [] {
        std::vector<CGameObject*> v;
        v.reserve(kReservedEffects);
        return v;
    }();
    return effects;
}

struct EffectTexture {
    const char* name;
    bool alpha_from_red;
    int blend_mode;
};

constexpr std::array<EffectTexture, 3> kEffectTextures = {{
    {"burst01.bmp", false, BLEND_ALPHA},
    {"focusline.bmp", false, BLEND_ALPHA},
    {"particle01.bmp", true, BLEND_ADD},
}};

} // namespace

bool CEffectList::LoadTextures(Textures& textures) {
    Clear();
    for (std::size_t i = 0; i < kEffectTextures.size(); ++i) {
        textures[i] = sorine::play::LoadPicture(kEffectTextures[i].name, false,
                                                kEffectTextures[i].alpha_from_red);
        // On failure the earlier entries stay loaded, this one is null and the later ones keep
        // what the caller had in them.
        if (textures[i] == nullptr) {
            return false;
        }
        textures[i]->blendMode = kEffectTextures[i].blend_mode;
    }
    return true;
}

void CEffectList::Clear() {
    Effects().clear();
}

void CEffectList::Add(CGameObject* object) {
    Effects().push_back(object);
}

void CEffectList::UpdateAll() {
    std::vector<CGameObject*>& effects = Effects();
    std::size_t i = 0;
    // The size is read again on each pass and objects are reached by index, so an Update may add
    // effects; those get their first update in this same call.
    while (i < effects.size()) {
        CGameObject* object = effects[i];
        if (object->IsActive()) {
            object->Update();
            ++i;
        } else {
            // The next object moves into this place, so i stays put. Erasing rather than swapping
            // with the last keeps the drawing order.
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CEffectList::DrawAll(const Textures& textures) {
    for (CGameObject* object : Effects()) {
        object->Draw();
    }
    for (CSprite* texture : textures) {
        if (texture != nullptr) {
            texture->Flush();
        }
    }
}

int CEffectList::GetCount() {
    return static_cast<int>(Effects().size());
}

CGameObject* CEffectList::GetAt(int index) {
    const std::vector<CGameObject*>& effects = Effects();
    if (index < 0 || static_cast<std::size_t>(index) >= effects.size()) {
        return nullptr;
    }
    return effects[static_cast<std::size_t>(index)];
}
