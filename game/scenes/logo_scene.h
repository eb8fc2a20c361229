// The first scene of every start: the full-screen logo fades in, stays (a key cuts it short)
// and fades out; then the title follows.
#pragma once

#include <cstdint>

#include "game/engine/scene.h"

class CSprite;
class CInputDevice;

class CLogoScene : public CScene {
public:
    CLogoScene() : CScene(SCENE_LOGO) {}

    void Release() override {}
    std::int32_t Run() override;

    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhaseHold = 1;
    static constexpr std::int32_t kPhaseFadeIn = 2;
    static constexpr std::int32_t kPhaseFadeOut = 3;
    static constexpr std::int32_t kPhaseLeave = 4;

    int Brightness() const { return brightness_; }

private:
    std::int32_t Load();
    void DrawLogo();

    CSprite* logo_ = nullptr;  // belongs to the resource cache
    int brightness_ = 0;
    int hold_ = 0;
    CInputDevice* input_ = nullptr;
};
