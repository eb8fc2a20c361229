/*
 * Fades a large rotating picture in and out. FadeIn and FadeOut only set the state and restart the
 * counter; Update then steps the opacity and the angle once per call, and Draw uses both. Load
 * must come first, since it sets the spin and the texture.
 */
#include "game/play/background_emblem.h"

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "platform/win_types.h"

namespace {
constexpr int kFadeFrames = 60;
}

bool CBackgroundEmblem::Load(const std::string& name) {
    angle = 0;
    spin = -16;
    state = EMBLEM_HIDDEN;
    texture = CResourceCache::GetTexture(CModulePath().Join(name), 0, false, false);
    return texture != nullptr;
}

void CBackgroundEmblem::FadeIn() {
    state = EMBLEM_FADING_IN;
    counter = 0;
    alpha = 0;
    angle = 0;
}

void CBackgroundEmblem::FadeOut() {
    state = EMBLEM_FADING_OUT;
    counter = 0;
}

void CBackgroundEmblem::Update() {
    if (state == EMBLEM_HIDDEN) {
        return;
    }
    if (state == EMBLEM_FADING_IN) {
        ++counter;
        // 60 steps of 4.25 make exactly 255, so the fade ends fully opaque; changing kFadeFrames
        // means changing this factor too.
        alpha = static_cast<int>(static_cast<float>(counter) * 4.25f);
        if (counter == kFadeFrames) {
            counter = 0;
            state = EMBLEM_SHOWN;
        }
    } else if (state == EMBLEM_FADING_OUT) {
        ++counter;
        // Counts down from 255 whatever alpha was when FadeOut was called.
        alpha = static_cast<int>(255.0f - static_cast<float>(counter) * 4.25f);
        if (counter == kFadeFrames) {
            counter = 0;
            state = EMBLEM_HIDDEN;
        }
    }
    // 4096 units make a full turn and the mask wraps negative angles too: 0 - 16 becomes 4080.
    angle = (angle + spin) & 4095;
}

void CBackgroundEmblem::Draw() {
    // A stage without an emblem event has no texture.
    if (state == EMBLEM_HIDDEN || !texture) {
        return;
    }
    const RECT cell = {0, 0, 512, 512};
    const DWORD colour = static_cast<DWORD>(alpha & 0xFF) << 24 | 0x00FFFFFFu;
    texture->DrawRotatedScaled(289, 300, &cell, 1.75f, 1.75f, angle, colour);
    texture->Flush();
}

void CBackgroundEmblem::Release() {
    CResourceCache::ReleaseTexture(texture);
    texture = nullptr;
}
