// One picture slot of the scenario window: a portrait or a name plate that fades or slides in
// and out. The picture belongs to the resource cache.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class CSprite;

constexpr int PORTRAIT_NONE = 0;
constexpr int PORTRAIT_FADE_IN = 1;
constexpr int PORTRAIT_FADE_OUT = 2;
constexpr int PORTRAIT_SLIDE_IN_LEFT = 3;
constexpr int PORTRAIT_SLIDE_IN_RIGHT = 4;
constexpr int PORTRAIT_SLIDE_OUT_LEFT = 5;
constexpr int PORTRAIT_SLIDE_OUT_RIGHT = 6;

class CScenarioPortrait {
public:
    // Loads the picture (colour key green), mode 0, alpha 0, hidden; false when it is missing.
    bool Load(const std::string& name);
    void Release();
    // Runs one frame of the transition (at once to its end when `skip`), then draws.
    void UpdateAndDraw(bool skip);
    void SetColour(int r, int g, int b);
    // Only when hidden.
    void Show(float x, float y, const RECT& source, int mode);
    // Only when visible; mode 0 hides.
    void SetMode(int mode);

    bool HasPicture() const { return texture != nullptr; }

    int mode = PORTRAIT_NONE;
    CSprite* texture = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    RECT source{0, 0, 0, 0};
    int frameCounter = 0;
    int alpha = 0;
    DWORD colour = 0xFFFFFF;
    std::uint8_t visible = 0;

private:
    void Step(bool skip);
};
