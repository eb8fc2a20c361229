// The circle around the player while the special mode is on: it fades in, bursts into a
// hundred fragments while its solid layers appear, spins, and fades out when the mode ends.
#pragma once

#include <array>

#include "game/play/game_object.h"

class CSprite;

class CPlayerMagicCircle : public CGameObject {
public:
    static constexpr int kStartingState = 2;
    static constexpr int kFadingInState = 3;
    static constexpr int kBurstingState = 4;
    static constexpr int kShownState = 5;
    static constexpr int kFadingOutState = 12;
    static constexpr int kFragmentRows = 10;
    static constexpr int kFragmentCount = kFragmentRows * kFragmentRows;

    struct Fragment {
        RECT cell;
        float x;
        float y;
        float vx;
        float vy;
    };

    CPlayerMagicCircle();

    // Loads the four layers and draws the fragments' velocities, which every burst of this load
    // reuses. Only variant 0 exists. False when a picture is missing.
    bool Load(int variant);
    // Only from off: a circle still shown or fading out ignores it.
    void Show();
    // From any state but off and fading out.
    void Hide();
    void SetPosition(const Vector3& position);

    void Update() override;
    // Draws and flushes its layers.
    void Draw() override;

    int GetFrameCounter() const { return frame_counter_; }
    int GetAngle() const { return angle_; }
    const Fragment& GetFragment(int index) const {
        return fragments_[static_cast<std::size_t>(index)];
    }

private:
    void DrawLayers(DWORD colour);

    int frame_counter_ = 0;
    int angle_ = 0;
    CSprite* solid_inner_ = nullptr;
    CSprite* solid_outer_ = nullptr;
    CSprite* glow_inner_ = nullptr;
    CSprite* glow_outer_ = nullptr;
    std::array<Fragment, kFragmentCount> fragments_{};
};
