/*
 * Steps a beam through warm-up, burning and fading by counting frames, and tests it against the
 * player while it burns. The owner sets the position and calls Start, then UpdateBeam once per
 * frame. DrawSprite queues the picture in the texture's batch and Draw flushes that batch, so Draw
 * has to come later in the frame.
 */
#include "game/cast/beam_pillar.h"

#include "game/engine/graphics_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/object_registry.h"

namespace {

constexpr int kCellWidth = 172;
constexpr int kCellHeight = 300;
constexpr int kCellsPerRow = 5;
constexpr int kFirstBurningCell = 7;
constexpr float kHalfWidth = 40.0f;
constexpr float kLength = 600.0f;
// The drawn beam (300 tall at scale 2) starts 10 pixels above the position.
constexpr float kDrawOffsetY = 290.0f;
constexpr float kDrawScale = 2.0f;
// 255 / 32, a full fade over kFadingFrames.
constexpr float kFadeStep = 7.96875f;

} // namespace

CAldwenbyPillar::CAldwenbyPillar() {
    // Dead until Start, so an idle pillar neither hits nor draws.
    state = OBJ_DEAD;
}

bool CAldwenbyPillar::Load() {
    texture = CResourceCache::GetTexture(CModulePath().Join("bom03.bmp"), 0, false, false);
    if (texture == nullptr) {
        return false;
    }
    texture->blendMode = BLEND_ADD;
    return true;
}

void CAldwenbyPillar::Start() {
    state = kWarmUpState;
    frameCounter = 0;
}

bool CAldwenbyPillar::UpdateBeam() {
    if (!IsActive()) {
        return false;
    }
    ++frameCounter;
    // The state changes before the hit test. The 28th update after Start already burns, and the
    // 60th after that is fading and no longer hits, which gives exactly 60 burning tests.
    if (state == kWarmUpState && frameCounter >= kWarmUpFrames) {
        frameCounter = 0;
        state = kBurningState;
    } else if (state == kBurningState && frameCounter >= kBurningFrames) {
        frameCounter = 0;
        state = kFadingState;
    } else if (state == kFadingState && frameCounter >= kFadingFrames) {
        frameCounter = 0;
        state = OBJ_DEAD;
    }
    HitShape shape;
    shape.autoCollect = 0;
    shape.sparkKind = SPARK_NONE;
    if (!BuildHitShape(&shape)) {
        return false;
    }
    return CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

bool CAldwenbyPillar::BuildHitShape(HitShape* shape) const {
    shape->power = 1.0f;
    shape->flags = SHAPE_BOX;
    // At x = 256, y = 100 the box runs from 216 to 296 across and from 100 to 700 down. It is
    // filled in even when the result is false.
    shape->box = RECT{SaturatingInt(position.x - kHalfWidth), SaturatingInt(position.y),
                      SaturatingInt(position.x + kHalfWidth), SaturatingInt(position.y + kLength)};
    return state == kBurningState;
}

void CAldwenbyPillar::DrawSprite() {
    if (!IsActive() || texture == nullptr) {
        return;
    }
    int frame = 0;
    int alpha = 255;
    const int counter = frameCounter < 0 ? 0 : frameCounter;
    if (state == kWarmUpState) {
        // Counts 0 to 27 show cells 0 to 6, four frames each.
        frame = counter / 4;
        if (frame >= kFirstBurningCell) {
            frame = kFirstBurningCell - 1;
        }
    } else {
        // Cells 7, 8 and 9 repeat every 12 frames, during the fade as well.
        frame = kFirstBurningCell + (counter % 12) / 4;
        if (state == kFadingState) {
            alpha = static_cast<int>(255.0f - static_cast<float>(counter) * kFadeStep);
            alpha = alpha < 0 ? 0 : alpha;
        }
    }
    // Cell 7 is column 2 of row 1, so left = 344 and top = 300.
    const int left = kCellWidth * (frame % kCellsPerRow);
    const int top = kCellHeight * (frame / kCellsPerRow);
    const RECT cell = {left, top, left + kCellWidth, top + kCellHeight};
    const DWORD colour = (static_cast<DWORD>(alpha) << 24) | 0xFFFFFFu;
    texture->DrawRotatedScaled(SaturatingInt(position.x), SaturatingInt(position.y + kDrawOffsetY),
                               &cell, kDrawScale, kDrawScale, 0, colour);
}

void CAldwenbyPillar::Draw() {
    if (texture != nullptr) {
        texture->Flush();
    }
}
