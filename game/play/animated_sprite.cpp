/*
 * Plays the frames of a picture sheet once and then marks itself dead. Load sets the sheet and its
 * layout, Start rewinds to frame 0, and each Update first uses up the delay and then moves one
 * frame on. Draw asks GetCell for the current frame's rectangle and shows nothing during the
 * delay.
 */
#include "game/play/animated_sprite.h"

#include "game/engine/sprite.h"
#include "game/play/play_resources.h"

CAnimatedSprite::CAnimatedSprite() = default;

bool CAnimatedSprite::Load(const char* name, const int frame_size[2], int frame_count) {
    frame_width_ = frame_size[0];
    frame_height_ = frame_size[1];
    frame_count_ = frame_count;
    texture_ = sorine::play::LoadPicture(name, false, false);
    return texture_ != nullptr;
}

void CAnimatedSprite::Start(const Vector3& position, int delay) {
    state = OBJ_ACTIVE;
    frame_ = 0;
    this->position = position;
    delay_ = delay;
}

void CAnimatedSprite::Update() {
    if (!IsActive()) {
        return;
    }
    if (delay_ > 0) {
        --delay_;
        return;
    }
    // With 4 frames, frames 0 to 3 are shown and the fourth step ends the animation.
    ++frame_;
    // >= so that a frame count of 0 (a sheet loaded without frames) still ends.
    if (frame_ >= frame_count_) {
        state = OBJ_DEAD;
    }
}

bool CAnimatedSprite::GetCell(RECT* cell) const {
    // A frame width of 0 or wider than the sheet would divide by zero below.
    if (frame_width_ <= 0 || frame_height_ <= 0 || frame_width_ > kSheetWidth) {
        return false;
    }
    // With frames 64 wide there are 8 columns, so frame 10 lies in column 2 of row 1: left 128,
    // top one frame height.
    const int columns = kSheetWidth / frame_width_;
    cell->left = (frame_ % columns) * frame_width_;
    cell->top = (frame_ / columns) * frame_height_;
    cell->right = cell->left + frame_width_;
    cell->bottom = cell->top + frame_height_;
    return true;
}

void CAnimatedSprite::Draw() {
    if (!IsActive() || delay_ > 0 || texture_ == nullptr) {
        return;
    }
    RECT cell;
    if (!GetCell(&cell)) {
        return;
    }
    texture_->DrawScaledCentered(static_cast<int>(position.x), static_cast<int>(position.y), &cell,
                                 1.0f, 1.0f, 0xFFFFFFFFu);
}
