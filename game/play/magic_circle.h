// A rotating two-layer magic circle that fades in and out. Bosses, knights and the hand own
// them: the owner sets the texture, starts and stops the circle, and calls Update and Draw;
// Draw only appends quads, the owner's kind flushes the texture.
#pragma once

#include "game/play/game_object.h"

class CSprite;

class CMagicCircle : public CGameObject {
public:
    static constexpr int kFadingInState = 3;
    static constexpr int kShownState = 13;
    static constexpr int kFadingOutState = 23;

    CMagicCircle();

    void SetTexture(CSprite* texture, int spin);
    // The first argument is not used. Restarts the fade-in whatever the state was.
    void Start(int unused, int fade_in_frames, int fade_out_frames);
    // Fades out from full alpha when active; an off circle stays off.
    void Stop();

    void Update() override;
    void Draw() override;

    int GetAlpha() const { return alpha_; }
    int GetAngle() const { return angle_; }
    int GetFadeInFrames() const { return fade_in_frames_; }
    int GetFadeOutFrames() const { return fade_out_frames_; }

    // Steps added to the angle on every update; bosses that turn their circles set it.
    int spin = 0;
    // Free for the owner (boss morkel keeps its satellites' orbit angle and shot countdown here).
    int orbitAngle = 0;
    int shotCountdown = 0;

private:
    CSprite* texture_ = nullptr;
    int fade_in_frames_ = 1;
    int fade_out_frames_ = 1;
    int alpha_ = 0;
    int angle_ = 0;
};
