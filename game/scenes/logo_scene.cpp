/*
 * Shows one full-screen picture by fading it from black, holding it and fading it back, one step
 * per Run call. Run answers its own scene number until the leave phase names the title; a failed
 * load names quit instead. Brightness is the state shared by the steps and DrawLogo.
 */
#include "game/scenes/logo_scene.h"

#include <algorithm>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/scenes/scene_phase.h"

std::int32_t CLogoScene::Run() {
    switch (phase_) {
    case PHASE_FAILED:
        return SCENE_QUIT;
    case kPhaseLeave:
        return SCENE_TITLE;
    case kPhaseLoad:
        phase_ = Load();
        break;
    case kPhaseFadeIn:
        // Steps of 8 reach 248 after 31 frames; the 32nd is capped at 255, which the equality test
        // below relies on.
        brightness_ = std::min(brightness_ + 8, 255);
        DrawLogo();
        if (brightness_ == 255) {
            phase_ = kPhaseHold;
        }
        break;
    case kPhaseHold:
        DrawLogo();
        if (input_ != nullptr && input_->AnyPressed()) {
            // Set to 1, so the decrement below ends the hold in this same frame.
            hold_ = 1;
        }
        if (--hold_ <= 0) {
            brightness_ = 255;
            phase_ = kPhaseFadeOut;
        }
        break;
    case kPhaseFadeOut:
        brightness_ = std::max(brightness_ - 8, 0);
        DrawLogo();
        if (brightness_ == 0) {
            phase_ = kPhaseLeave;
        }
        break;
    default:
        break;
    }
    return SCENE_LOGO;
}

std::int32_t CLogoScene::Load() {
    logo_ = CResourceCache::GetTexture(CModulePath().Join("\\logo.bmp"), 0, false, false);
    if (logo_ == nullptr) {
        return PHASE_FAILED;
    }
    brightness_ = 0;
    hold_ = 120;
    input_ = CInputSystem::GetDevice(0);
    return kPhaseFadeIn;
}

void CLogoScene::DrawLogo() {
    if (logo_ == nullptr) {
        return;
    }
    const RECT source{0, 0, 800, 600};
    const auto b = static_cast<DWORD>(brightness_);
    logo_->Draw(0, 0, &source, 0xFF000000u | b << 16 | b << 8 | b);
    logo_->Flush();
}
