// The heroine select: two standing pictures that slide in and out over a scrolling tiled
// background. Leaves to the prologue, to the game for a practice run, or back to the title.
#pragma once

#include <array>
#include <cstdint>

#include "game/engine/scene.h"

class CInputDevice;
class CSprite;

// Slide offset by slide counter (0..60); times 30/7 it runs from 750 down to 0.
extern const std::array<float, 61> SLIDE_CURVE;

class CCharacterSelectScene : public CScene {
public:
    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhaseFadeIn = 1;
    static constexpr std::int32_t kPhaseSelect = 2;
    static constexpr std::int32_t kPhaseSlide = 3;
    static constexpr std::int32_t kPhaseFadeOut = 4;
    static constexpr std::int32_t kPhaseLeave = 5;

    CCharacterSelectScene() : CScene(SCENE_CHARACTER_SELECT) {}

    void Release() override {}
    std::int32_t Run() override;

    // Read-only views for tests and the whole-run driver.
    int Character() const { return character_; }
    int SlideCounter(int character) const {
        return slide_[static_cast<std::size_t>(character & 1)];
    }
    int FilterAlpha() const { return filter_alpha_; }
    int TileX() const { return tile_x_; }
    int TileY() const { return tile_y_; }
    std::int32_t NextScene() const { return next_scene_; }

private:
    std::int32_t Load();
    std::int32_t FadeIn();
    std::int32_t Select();
    std::int32_t Slide();
    std::int32_t FadeOut();
    void Draw();
    void DrawStanding();
    bool AnyPressed();
    bool Pressed(int button);

    // The pictures belong to the resource cache.
    CSprite* background_ = nullptr;
    CSprite* title_plate_ = nullptr;
    std::array<CSprite*, 2> name_plates_{};
    std::array<CSprite*, 2> standing_{};
    CSprite* left_arrow_ = nullptr;
    CSprite* right_arrow_ = nullptr;
    CSprite* filter_ = nullptr;
    CInputDevice* input_ = nullptr;
    int tile_x_ = 0;
    int tile_y_ = 0;
    int filter_alpha_ = 255;
    int frames_ = 0;
    int character_ = 0;
    std::array<int, 2> slide_{};
    std::int32_t next_scene_ = SCENE_TITLE;
};
