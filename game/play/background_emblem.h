// The large rotating picture centred in the field that fades in and out between the fight
// and the dialogue around a boss.
#pragma once

#include <string>

class CSprite;

constexpr int EMBLEM_HIDDEN = 0;
constexpr int EMBLEM_FADING_IN = 1;
constexpr int EMBLEM_SHOWN = 2;
constexpr int EMBLEM_FADING_OUT = 3;

class CBackgroundEmblem {
public:
    CBackgroundEmblem() = default;

    bool Load(const std::string& name);
    void FadeIn();
    void FadeOut();
    void Update();
    void Draw();
    void Release();

    CSprite* texture = nullptr;
    int alpha = 0;
    int counter = 0;
    int state = EMBLEM_HIDDEN;
    int angle = 0;
    int spin = 0;
};
