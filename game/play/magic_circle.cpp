/*
 * Runs one circle through fade-in, shown, fade-out and off. Start and Stop only set the state and
 * restart the frame counter; Update turns the angle and derives the alpha, and Draw uses both for
 * two cells of one texture around the same centre. The three running states differ from OBJ_DEAD
 * and OBJ_CREATED, so the inherited IsActive covers them.
 */
#include "game/play/magic_circle.h"

#include "game/engine/sprite.h"

namespace {

constexpr RECT kOuterCell = {90, 0, 180, 90};
constexpr RECT kInnerCell = {0, 0, 90, 90};

} // namespace

CMagicCircle::CMagicCircle() = default;

void CMagicCircle::SetTexture(CSprite* texture, int spin_steps) {
    texture_ = texture;
    spin = spin_steps;
}

void CMagicCircle::Start(int /*unused*/, int fade_in_frames, int fade_out_frames) {
    // A length below 1 would divide by zero in the fades: it counts as one frame.
    fade_in_frames_ = fade_in_frames < 1 ? 1 : fade_in_frames;
    fade_out_frames_ = fade_out_frames < 1 ? 1 : fade_out_frames;
    alpha_ = 0;
    angle_ = 0;
    frameCounter = 0;
    state = kFadingInState;
}

void CMagicCircle::Stop() {
    if (!IsActive()) {
        return;
    }
    frameCounter = 0;
    state = kFadingOutState;
}

void CMagicCircle::Update() {
    if (!IsActive()) {
        return;
    }
    // The mask wraps negative spin too: 10 with spin -20 becomes 4086.
    angle_ = (angle_ + spin) & 4095;
    if (state == kFadingInState) {
        ++frameCounter;
        // With 10 frames, frame 5 gives 127 and frame 10 exactly 255, the value the shown state
        // keeps.
        alpha_ = static_cast<int>(static_cast<float>(frameCounter) * 255.0f /
                                  static_cast<float>(fade_in_frames_));
        if (frameCounter >= fade_in_frames_) {
            frameCounter = 0;
            state = kShownState;
        }
    } else if (state == kFadingOutState) {
        ++frameCounter;
        // With 4 frames, the first update gives 191 and the last 0.
        alpha_ = static_cast<int>(255.0f - static_cast<float>(frameCounter) * 255.0f /
                                               static_cast<float>(fade_out_frames_));
        if (frameCounter >= fade_out_frames_) {
            frameCounter = 0;
            state = OBJ_DEAD;
        }
    }
}

void CMagicCircle::Draw() {
    if (!IsActive() || texture_ == nullptr) {
        return;
    }
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    // The outer layer has half the alpha, at most 127, and is appended first so the inner one lies
    // over it.
    const DWORD half = (static_cast<DWORD>(alpha_ / 2) << 24) | 0xFFFFFFu;
    const DWORD full = (static_cast<DWORD>(alpha_) << 24) | 0xFFFFFFu;
    texture_->DrawRotatedScaled(x, y, &kOuterCell, 1.0f, 1.0f, angle_, half);
    texture_->DrawRotatedScaled(x, y, &kInnerCell, 1.0f, 1.0f, angle_, full);
}
