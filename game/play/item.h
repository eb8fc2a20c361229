// Pickups of the play field: score, power, bomb and life. Every enemy and bullet embeds one;
// a dropped item pops up, falls (or flies to the player) and is picked up by a HitTest.
#pragma once

#include "game/play/game_object.h"

#include <cstdint>

class CSprite;

constexpr int ITEM_NONE = -1;
constexpr int ITEM_SCORE = 0;
constexpr int ITEM_POWER = 1;
constexpr int ITEM_BOMB = 2;
constexpr int ITEM_LIFE = 3;

constexpr int ITEM_CELL_SIZE = 25;
constexpr float ITEM_REMOVAL_Y = 832.0f;

class CItem : public CGameObject {
public:
    CItem();

    bool Load();
    // Restarting an item that is still on the field keeps its single registration.
    void Spawn(const Vector3& position, const Vector3& velocity, int kind);
    void SetAutoCollect() { autoCollect = 1; }

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;

    int kind = ITEM_SCORE;
    CSprite* texture = nullptr;
    Vector3 velocity;
    std::uint8_t autoCollect = 0;
    int animationCounter = 0;
    int heading = 0;
};
