/*
 * Scrolls a background picture by moving an offset in timed steps and drawing tiles from it. Load
 * resets the motion and fetches the texture from the cache, and Release hands it back.
 */
#include "game/play/scroll_layer.h"

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"

bool CScrollLayer::Load(const std::string& name, const Vector3& stepVector, int interval, int width,
                        int height, float tileScale) {
    offset = Vector3{};
    step = stepVector;
    wrapWidth = width;
    wrapHeight = height;
    stepInterval = interval;
    scale = tileScale;
    stepCounter = 0;
    texture = CResourceCache::GetTexture(CModulePath().Join(name), 0, false, false);
    return texture != nullptr;
}

void CScrollLayer::Update() {
    ++stepCounter;
    // An interval of 3 moves the layer on every third update; 1 or less moves it on each.
    if (stepCounter < stepInterval) {
        return;
    }
    stepCounter = 0;
    offset.x += step.x;
    offset.z += step.z;
    offset.y += step.y;
    const float w = static_cast<float>(wrapWidth);
    const float h = static_cast<float>(wrapHeight);
    // One subtraction is enough only while a step is shorter than the picture. With width 640, 638
    // plus a step of 4 wraps to 2.
    if (offset.x >= w) {
        offset.x -= w;
    }
    if (offset.x <= -w) {
        offset.x += w;
    }
    if (offset.y >= h) {
        offset.y -= h;
    }
    if (offset.y <= -h) {
        offset.y += h;
    }
}

void CScrollLayer::Draw() {
    // A stage without a scroll-layer event has nothing to draw.
    if (!texture) {
        return;
    }
    const RECT cell = {0, 0, wrapWidth, wrapHeight};
    if (IsStill()) {
        texture->DrawScaledCentered(289, 400, &cell, scale, scale, 0xFFFFFFFFu);
    } else {
        VisitTiles(
            [&](int x, int y) { texture->DrawScaled(x, y, &cell, scale, scale, 0xFFFFFFFFu); });
    }
    texture->Flush();
}

void CScrollLayer::Release() {
    CResourceCache::ReleaseTexture(texture);
    // Clearing the pointer makes a later Draw return early.
    texture = nullptr;
}
