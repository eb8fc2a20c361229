/*
 * Show or SetMode starts a transition by setting the mode and zeroing frameCounter, and each
 * UpdateAndDraw then moves it one frame through Step before drawing. When a transition ends, Step
 * puts the mode back to PORTRAIT_NONE, which tells the owner that the picture has stopped moving.
 * The outgoing ones also clear visible.
 */
#include "game/scenes/scenario_portrait.h"

#include "game/engine/graphics_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"

namespace {

// Counts the frames 0 to 60, and 60 * 4.25 is 255, the full alpha.
constexpr int kFadeFrames = 61;
constexpr int kSlideFrames = 8;

} // namespace

bool CScenarioPortrait::Load(const std::string& name) {
    texture = CResourceCache::GetTexture(CModulePath().Join("\\" + name), 0xFF00FF00u, true, false);
    mode = PORTRAIT_NONE;
    alpha = 0;
    visible = 0;
    return texture != nullptr;
}

void CScenarioPortrait::Release() {
    CResourceCache::ReleaseTexture(texture);
    texture = nullptr;
    visible = 0;
    mode = PORTRAIT_NONE;
}

void CScenarioPortrait::SetColour(int r, int g, int b) {
    colour = static_cast<DWORD>(r & 0xFF) << 16 | static_cast<DWORD>(g & 0xFF) << 8 |
             static_cast<DWORD>(b & 0xFF);
}

void CScenarioPortrait::Show(float px, float py, const RECT& rect, int new_mode) {
    if (visible != 0) {
        return;
    }
    visible = 1;
    x = px;
    y = py;
    source = rect;
    // The picture's own size replaces the caller's right and bottom, so an empty rectangle shows
    // the whole picture.
    if (texture != nullptr) {
        source.right = texture->ImageWidth();
        source.bottom = texture->ImageHeight();
    }
    frameCounter = 0;
    alpha = 255;
    mode = new_mode;
}

void CScenarioPortrait::SetMode(int new_mode) {
    if (visible == 0) {
        return;
    }
    frameCounter = 0;
    mode = new_mode;
    // Asking for PORTRAIT_NONE hides at once. Step writes the mode directly instead, so a picture
    // that has finished coming in stays on screen.
    if (new_mode == PORTRAIT_NONE) {
        visible = 0;
    }
}

void CScenarioPortrait::Step(bool skip) {
    const float t = static_cast<float>(frameCounter);
    const float w = static_cast<float>(texture->ImageWidth());
    const int length =
        mode == PORTRAIT_FADE_IN || mode == PORTRAIT_FADE_OUT ? kFadeFrames : kSlideFrames;
    // Judged before the counter moves on, so a slide ends on its eighth frame, with t = 7, and
    // takes its exact end value.
    const bool ends = skip || frameCounter + 1 >= length;
    ++frameCounter;
    switch (mode) {
    case PORTRAIT_FADE_IN:
        alpha = ends ? 255 : SaturatingInt(t * 4.25f);
        break;
    case PORTRAIT_FADE_OUT:
        alpha = ends ? 0 : SaturatingInt(255.0f - t * 4.25f);
        if (ends) {
            visible = 0;
        }
        break;
    case PORTRAIT_SLIDE_IN_LEFT:
        // For a picture 300 wide, x starts at -320, is -160 at t = 4 and ends at 20.
        x = ends ? 20.0f : (w + 20.0f) * (t * 0.125f - 1.0f);
        alpha = 255;
        break;
    case PORTRAIT_SLIDE_IN_RIGHT:
        x = ends ? 559.0f - w : 559.0f - t * 0.125f * w;
        alpha = 255;
        break;
    case PORTRAIT_SLIDE_OUT_LEFT:
        x = ends ? -800.0f : ((8.0f - t) * 0.125f - 1.0f) * (w + 20.0f);
        alpha = 255;
        if (ends) {
            visible = 0;
        }
        break;
    case PORTRAIT_SLIDE_OUT_RIGHT:
        x = ends ? 800.0f : 559.0f - (8.0f - t) * 0.125f * w;
        alpha = 255;
        if (ends) {
            visible = 0;
        }
        break;
    default:
        return;
    }
    if (ends) {
        mode = PORTRAIT_NONE;
    }
}

void CScenarioPortrait::UpdateAndDraw(bool skip) {
    if (texture == nullptr || visible == 0) {
        return;
    }
    Step(skip);
    // The last frame of a fade out has alpha 0 and is not drawn. A slide out is still drawn once
    // at its end position.
    if (alpha != 0) {
        texture->blendMode = BLEND_ALPHA;
        const DWORD c = static_cast<DWORD>(alpha & 0xFF) << 24 | (colour & 0xFFFFFF);
        texture->Draw(SaturatingInt(x), SaturatingInt(y), &source, c);
        texture->Flush();
    }
}
