// The character cut-in: a 540x260 picture that slides across the field over a background band,
// announcing a boss's attack or the player's bomb. Its owner updates and draws it.
#pragma once

#include <array>

#include "game/play/game_object.h"

class CSprite;

namespace sorine::play {

constexpr std::array<float, 45> MakeCutInSlideTable() {
    std::array<float, 45> table{};
    table[0] = 539.0f;
    for (int k = 1; k < 45; ++k) {
        const float next = table[k - 1] - (18.0f - 0.25f * static_cast<float>(k));
        table[k] = next < 0.0f ? 0.0f : next;
    }
    return table;
}

} // namespace sorine::play

// The picture's distance from its resting place on each frame of the slide.
inline constexpr std::array<float, 45> CutInSlideTable = sorine::play::MakeCutInSlideTable();

class CCutIn : public CGameObject {
public:
    static constexpr int kFadeInState = 3;
    static constexpr int kSlideState = 4;
    static constexpr int kFadeOutState = 5;
    static constexpr int kCharacterCount = 11;

    CCutIn();
    ~CCutIn() override;
    CCutIn(const CCutIn&) = delete;
    CCutIn& operator=(const CCutIn&) = delete;

    // index 0..10 picks the character picture; from_left non-zero slides in from the left.
    // False when either picture is missing or the index is out of range.
    bool Load(int index, int from_left);
    // False, leaving the cut-in as it was, when the cut-in setting is off.
    bool Start();
    void Stop();

    void Update() override;
    // Draws and flushes both textures.
    void Draw() override;

    int GetFrameCounter() const { return frame_counter_; }
    // x of the picture during the slide, for the current frame counter.
    int PictureX() const;

private:
    int frame_counter_ = 0;
    int from_left_ = 0;
    CSprite* background_ = nullptr;
    CSprite* picture_ = nullptr;
};
