// The 40-frame animation shown on the player when its power level changes. The player moves
// it along with itself every frame (Follow) and draws it in its own draw.
#pragma once

#include "game/play/game_object.h"

class CSprite;

class CPowerUpEffect : public CGameObject {
public:
    static constexpr int kRunningState = 3;
    static constexpr int kFrames = 40;

    CPowerUpEffect();

    // False when "powerupeffect.bmp" is missing.
    bool Load();
    // Starts over, also while running.
    void Start();
    // Moves and advances a running effect; an off one stays where it is.
    void Follow(const Vector3& position);
    void Stop();

    void Draw() override;

    int GetFrameCounter() const { return frame_counter_; }
    // The sheet cell of the current frame.
    RECT GetCell() const;

private:
    int frame_counter_ = 0;
    CSprite* texture_ = nullptr;
};
