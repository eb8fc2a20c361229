/*
 * Runs a timed circle effect as a small state machine that Update advances and Draw reads. Show
 * takes it from off to a starting state, then two glow layers fade in over 30 updates. At the
 * burst the glow pictures are cut into a grid of drifting fragments while two solid layers take
 * their place, and these turn until Hide begins the fade-out. The timed phases share one frame
 * counter, so it is back at zero whenever one begins. Fragment cells and velocities are set once
 * in Load, while positions are set anew at each burst.
 */
#include "game/play/player_magic_circle.h"

#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/sprite.h"
#include "game/play/play_resources.h"

namespace {

// Ten of these make up the 180-pixel picture, so this size times kFragmentRows must stay equal to
// the side of kWholeCell.
constexpr int kFragmentSize = 18;
constexpr int kPhaseFrames = 30;
// A full turn is 4096 units, so 16 per update brings a layer round in 256 updates.
constexpr int kSpinStep = 16;
constexpr float kHalfSize = 90.0f;
constexpr RECT kWholeCell = {0, 0, 180, 180};

// The alpha must lie in 0 to 255: 256 would be shifted out of the 32 bits and leave the quad fully
// transparent.
DWORD WithAlpha(int alpha) {
    return (static_cast<DWORD>(alpha) << 24) | 0xFFFFFFu;
}

} // namespace

CPlayerMagicCircle::CPlayerMagicCircle() = default;

// Stops at the first picture that fails and leaves the earlier ones set, which is why Draw tests
// all four pointers.
bool CPlayerMagicCircle::Load(int variant) {
    if (variant != 0) {
        return false;
    }
    solid_inner_ = sorine::play::LoadPicture("magic01.bmp", false, false);
    if (solid_inner_ == nullptr) {
        return false;
    }
    solid_outer_ = sorine::play::LoadPicture("magic02.bmp", false, false);
    if (solid_outer_ == nullptr) {
        return false;
    }
    glow_inner_ = sorine::play::LoadPicture("magic01a.bmp", false, true);
    if (glow_inner_ == nullptr) {
        return false;
    }
    glow_outer_ = sorine::play::LoadPicture("magic02a.bmp", false, true);
    if (glow_outer_ == nullptr) {
        return false;
    }
    for (int r = 0; r < kFragmentRows; ++r) {
        for (int c = 0; c < kFragmentRows; ++c) {
            Fragment& f = fragments_[static_cast<std::size_t>(r * kFragmentRows + c)];
            f.cell = {c * kFragmentSize, r * kFragmentSize, c * kFragmentSize + kFragmentSize,
                      r * kFragmentSize + kFragmentSize};
            // Two independent directions; one draw per statement keeps the order fixed.
            const int a1 = static_cast<int>(Random(4096));
            const float s1 = static_cast<float>(Random(200));
            // The added 0.25, here and for vy, gives the whole cloud a slight drift to the right
            // and down on top of its scatter.
            f.vx = s1 * AngleCos(a1) * 0.01f + 0.25f;
            const int a2 = static_cast<int>(Random(4096));
            const float s2 = static_cast<float>(Random(200));
            f.vy = s2 * AngleSin(a2) * 0.01f + 0.25f;
        }
    }
    frame_counter_ = 0;
    return true;
}

void CPlayerMagicCircle::Show() {
    if (state != OBJ_DEAD) {
        return;
    }
    state = kStartingState;
    frame_counter_ = 0;
    angle_ = 0;
}

void CPlayerMagicCircle::Hide() {
    if (state == OBJ_DEAD || state == kFadingOutState) {
        return;
    }
    state = kFadingOutState;
    // Counting restarts even when a burst is cut short, so the fade-out gets its full 30 updates.
    frame_counter_ = 0;
}

void CPlayerMagicCircle::SetPosition(const Vector3& position) {
    this->position = position;
}

void CPlayerMagicCircle::Update() {
    if (!IsActive()) {
        return;
    }
    switch (state) {
    case kStartingState:
        // Lasts a single update, and Draw has no case for it, so nothing shows until the fade-in
        // begins.
        state = kFadingInState;
        break;
    case kFadingInState:
        ++frame_counter_;
        if (frame_counter_ >= kPhaseFrames) {
            frame_counter_ = 0;
            state = kBurstingState;
            // The corner is taken once, at the burst. Later SetPosition calls move the solid
            // layers, but the fragments go on from where they started.
            const float left = position.x - kHalfSize;
            const float top = position.y - kHalfSize;
            for (int r = 0; r < kFragmentRows; ++r) {
                for (int c = 0; c < kFragmentRows; ++c) {
                    Fragment& f = fragments_[static_cast<std::size_t>(r * kFragmentRows + c)];
                    // Fragments are placed by their centres: column 0 lies 81 pixels left of the
                    // circle's centre and column 9 lies 81 pixels right of it.
                    f.x = left + static_cast<float>(c * kFragmentSize + kFragmentSize / 2);
                    f.y = top + static_cast<float>(r * kFragmentSize + kFragmentSize / 2);
                }
            }
        }
        break;
    case kBurstingState:
        ++frame_counter_;
        if (frame_counter_ >= kPhaseFrames) {
            frame_counter_ = 0;
            state = kShownState;
        }
        angle_ = (angle_ + kSpinStep) % 4096;
        for (Fragment& f : fragments_) {
            f.x += f.vx;
            f.y += f.vy;
        }
        break;
    case kShownState:
        angle_ = (angle_ + kSpinStep) % 4096;
        break;
    case kFadingOutState:
        ++frame_counter_;
        if (frame_counter_ >= kPhaseFrames) {
            frame_counter_ = 0;
            state = OBJ_DEAD;
        }
        break;
    default:
        break;
    }
}

// The outer layer turns back, the inner one with the angle; each is flushed after its quad.
void CPlayerMagicCircle::DrawLayers(DWORD colour) {
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    // Mirrors the angle: 16 becomes 4080, and the mask turns the 4096 that angle 0 gives back into
    // 0.
    solid_outer_->DrawRotatedScaled(x, y, &kWholeCell, 1.0f, 1.0f, (4096 - angle_) & 4095, colour);
    solid_outer_->Flush();
    solid_inner_->DrawRotatedScaled(x, y, &kWholeCell, 1.0f, 1.0f, angle_, colour);
    solid_inner_->Flush();
}

void CPlayerMagicCircle::Draw() {
    if (!IsActive() || solid_inner_ == nullptr || solid_outer_ == nullptr ||
        glow_inner_ == nullptr || glow_outer_ == nullptr) {
        return;
    }
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    switch (state) {
    case kFadingInState: {
        // Counter 0 gives alpha 0 and counter 29, the last one drawn here, gives 246.
        const DWORD colour = WithAlpha(static_cast<int>(static_cast<float>(frame_counter_) * 8.5f));
        glow_outer_->DrawRotatedScaled(x, y, &kWholeCell, 1.0f, 1.0f, (4096 - angle_) & 4095,
                                       colour);
        glow_outer_->Flush();
        glow_inner_->DrawRotatedScaled(x, y, &kWholeCell, 1.0f, 1.0f, angle_, colour);
        glow_inner_->Flush();
        break;
    }
    case kBurstingState: {
        // Falls from 255 at counter 0 to 23 at counter 29; the next update leaves the state, so
        // the value stays above zero.
        const DWORD colour =
            WithAlpha(static_cast<int>(255.0f - static_cast<float>(frame_counter_) * 7.96875f));
        DrawLayers(0xFFFFFFFFu);
        for (const Fragment& f : fragments_) {
            const int fx = static_cast<int>(f.x);
            const int fy = static_cast<int>(f.y);
            glow_outer_->DrawRotatedScaled(fx, fy, &f.cell, 1.0f, 1.0f, 0, colour);
            glow_inner_->DrawRotatedScaled(fx, fy, &f.cell, 1.0f, 1.0f, 0, colour);
        }
        glow_outer_->Flush();
        glow_inner_->Flush();
        break;
    }
    case kShownState:
        DrawLayers(0xFFFFFFFFu);
        break;
    case kFadingOutState:
        DrawLayers(
            WithAlpha(static_cast<int>(255.0f - static_cast<float>(frame_counter_) * 7.96875f)));
        break;
    default:
        break;
    }
}
