// The stage's tiled background picture, scrolled with wrap-around, or one still picture when
// it does not move. The stage triggers change its step and scale while the stage runs.
#pragma once

#include "game/engine/saturate.h"
#include "game/play/hit_shape.h"

#include <string>

class CSprite;

class CScrollLayer {
public:
    CScrollLayer() = default;

    bool Load(const std::string& name, const Vector3& step, int stepInterval, int wrapWidth,
              int wrapHeight, float scale);
    void Update();
    void Draw();
    void Release();

    // No step on either axis: one centred picture instead of tiles.
    bool IsStill() const { return step.x == 0.0f && step.y == 0.0f; }

    // Calls visit(x, y) with the top-left corner of every tile, in drawing order.
    template <class Visit> void VisitTiles(Visit visit) const;

    Vector3 offset;
    Vector3 step;
    int stepCounter = 0;
    int stepInterval = 0;
    CSprite* texture = nullptr;
    int wrapWidth = 0;
    int wrapHeight = 0;
    float scale = 1.0f;
};

template <class Visit> void CScrollLayer::VisitTiles(Visit visit) const {
    const float s = static_cast<float>(wrapWidth) * scale;
    // A step below one pixel (the scale comes from scripts and triggers) would tile forever.
    if (!(s >= 1.0f)) {
        return;
    }
    for (float y = -static_cast<float>(wrapHeight); y < 600.0f; y += s) {
        for (float x = 20.0f; x < 539.0f; x += s) {
            visit(SaturatingInt(x + offset.x), SaturatingInt(y + offset.y));
        }
        // A wrap height far above the field leaves y where adding s no longer moves it.
        if (y + s == y) {
            break;
        }
    }
}
