/*
 * Plays a short sheet animation that stays on a moving owner. Start rewinds it, each Follow call
 * both moves it and advances its counter, and Draw shows the cell for that counter. Follow must
 * therefore run once a frame, or the effect freezes.
 */
#include "game/play/power_up_effect.h"

#include "game/engine/sprite.h"
#include "game/play/play_resources.h"

namespace {

constexpr int kCellWidth = 170;
constexpr int kCellHeight = 180;
constexpr int kCellsPerRow = 5;

} // namespace

CPowerUpEffect::CPowerUpEffect() = default;

bool CPowerUpEffect::Load() {
    texture_ = sorine::play::LoadPicture("powerupeffect.bmp", false, false);
    if (texture_ == nullptr) {
        return false;
    }
    texture_->blendMode = BLEND_ADD;
    state = OBJ_DEAD;
    return true;
}

void CPowerUpEffect::Start() {
    state = kRunningState;
    frame_counter_ = 0;
}

void CPowerUpEffect::Follow(const Vector3& position) {
    if (!IsActive()) {
        return;
    }
    this->position = position;
    ++frame_counter_;
    // Ending at 40 keeps the cell index within 0 to 9, the two rows of five.
    if (frame_counter_ >= kFrames) {
        state = OBJ_DEAD;
    }
}

void CPowerUpEffect::Stop() {
    state = OBJ_DEAD;
}

RECT CPowerUpEffect::GetCell() const {
    // Each cell lasts four frames: counter 39 gives cell 9, column 4 of row 1, with its corner at
    // (680, 180).
    int frame = frame_counter_ / 4;
    if (frame < 0) {
        frame = 0;
    }
    RECT cell;
    cell.left = (frame % kCellsPerRow) * kCellWidth;
    cell.top = (frame / kCellsPerRow) * kCellHeight;
    cell.right = cell.left + kCellWidth;
    cell.bottom = cell.top + kCellHeight;
    return cell;
}

void CPowerUpEffect::Draw() {
    if (!IsActive() || texture_ == nullptr) {
        return;
    }
    const RECT cell = GetCell();
    texture_->DrawScaledCentered(static_cast<int>(position.x), static_cast<int>(position.y + 8.0f),
                                 &cell, 1.0f, 1.0f, 0xFFFFFFFFu);
    texture_->Flush();
}
