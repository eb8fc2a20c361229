// The picture behind the pause menu: the title logo slowly tumbling in three dimensions with
// the pause label over it.
#pragma once

#include <array>
#include <cstdint>

#include "game/engine/random.h"

class CSprite;

class CPauseOverlay {
public:
    CPauseOverlay();

    // The two pictures, then the starting speeds. False when a picture is missing.
    bool Load();
    void Update();
    void Draw();

    const std::array<float, 3>& Angles() const { return angles_; }
    const std::array<float, 3>& Speeds() const { return speeds_; }
    const std::array<int, 3>& Timers() const { return timers_; }

private:
    static float DrawSpeed(CRandom& generator);

    std::array<float, 3> angles_{};
    std::array<float, 3> speeds_{};
    std::array<int, 3> timers_{};
    CSprite* logo_ = nullptr;
    CSprite* label_ = nullptr;
    // Pause frames are not recorded, so the tumbling must not draw from the game's generator:
    // a replay would leave the run's sequence behind after the first pause.
    CRandom generator_;
};
