// A frame-sheet animation played once at a point (the explosion burst of a defeated enemy).
// Its owner starts it and hands it to the effect list, which drives it until it ends.
#pragma once

#include "game/play/game_object.h"

class CSprite;

class CAnimatedSprite : public CGameObject {
public:
    // Frames run left to right over a sheet of this width, then on in the next row.
    static constexpr int kSheetWidth = 512;

    CAnimatedSprite();

    // frame_size is {width, height} in pixels. False when the picture is missing.
    bool Load(const char* name, const int frame_size[2], int frame_count);
    // Restarts the animation even while it plays; it is not registered anywhere.
    void Start(const Vector3& position, int delay);

    void Update() override;
    // Appends to the sheet's batch; the effect list flushes it.
    void Draw() override;

    int GetFrame() const { return frame_; }
    int GetDelay() const { return delay_; }
    // The sheet cell of the current frame; false when the frame size cannot be laid out.
    bool GetCell(RECT* cell) const;

private:
    int frame_ = 0;
    int frame_width_ = 0;
    int frame_height_ = 0;
    int frame_count_ = 0;
    int delay_ = 0;
    CSprite* texture_ = nullptr;
};
