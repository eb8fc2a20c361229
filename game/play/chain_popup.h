// The small counter in the top-left corner of the field that shows the chain for 150 frames
// after each kill.
#pragma once

#include "game/play/hit_shape.h"

#include "platform/win_types.h"

#include <array>

class CSprite;

class CChainPopup {
public:
    bool Load();
    static void Hide();
    static void Show(const Vector3& position);
    static void Tick();
    void Draw();

    static int Timer() { return timer_; }
    static const std::array<RECT, 4>& DigitCells() { return digitCells_; }

private:
    CSprite* texture_ = nullptr;
    // Kept for the kill that raised the popup; the popup is drawn at a fixed place.
    static Vector3 lastKill_;
    static std::array<RECT, 4> digitCells_;
    static int timer_;
};
