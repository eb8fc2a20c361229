// The player's fixed tables: movement by input, shot patterns by power level, sprite cells.
#pragma once

#include <array>

namespace sorine::play {

// Frame input byte bits.
constexpr int INPUT_BIT_RIGHT = 1;
constexpr int INPUT_BIT_DOWN = 2;
constexpr int INPUT_BIT_LEFT = 4;
constexpr int INPUT_BIT_UP = 8;
constexpr int INPUT_BIT_SHOT = 16;
constexpr int INPUT_BIT_BOMB = 32;
constexpr int INPUT_BIT_SPECIAL = 64;

constexpr int kNoDirection = -1;

// By the four direction bits; opposite directions pressed together cancel out.
constexpr std::array<int, 16> kMoveDirections = {
    kNoDirection, 0,    1024,         512,          2048, kNoDirection, 1536,         kNoDirection,
    3072,         3584, kNoDirection, kNoDirection, 2560, kNoDirection, kNoDirection, kNoDirection,
};
// 0 upright, 1 leaning right, 2 leaning left.
constexpr std::array<int, 16> kMoveLeans = {0, 1, 0, 1, 2, 0, 2, 0, 0, 1, 0, 0, 2, 0, 0, 0};

constexpr int kPowerLevels = 7;
constexpr int kMaxShots = 7;

struct ShotRow {
    int count;
    std::array<int, kMaxShots> muzzle;     // where each shot starts, 30 pixels out
    std::array<int, kMaxShots> direction0; // character 0's flight directions
    std::array<int, kMaxShots> offset1;    // character 1's offsets from straight up
};

// Power level L fires L + 1 shots; 3072 is straight up.
constexpr std::array<ShotRow, kPowerLevels> kShotRows = {{
    {1, {3072}, {3072}, {0}},
    {2, {2902, 3242}, {3072, 3072}, {-32, 32}},
    {3, {3072, 2902, 3242}, {3072, 2902, 3242}, {0, -32, 32}},
    {4, {2902, 3242, 2732, 3412}, {3072, 3072, 2732, 3412}, {-32, 32, -64, 64}},
    {5, {3072, 2902, 3242, 2732, 3412}, {3072, 2902, 3242, 2732, 3412}, {0, -32, 32, -64, 64}},
    {6,
     {2902, 3242, 2732, 3412, 2562, 3582},
     {3072, 3072, 2732, 3412, 2562, 3582},
     {-32, 32, -64, 64, -96, 96}},
    {7,
     {3072, 2902, 3242, 2732, 3412, 2562, 3582},
     {3072, 2902, 3242, 2732, 3412, 2562, 3582},
     {0, -32, 32, -64, 64, -96, 96}},
}};

struct ShotStyle {
    int graphic;
    float power;
};
constexpr std::array<ShotStyle, 2> kMainShots = {{{40, 0.5f}, {46, 0.4f}}};
constexpr float kShotSpeed = 16.0f;
constexpr float kMuzzleDistance = 30.0f;

constexpr std::array<float, 2> kMoveSpeeds = {4.0f, 5.0f};

// Sprite sheet cells are 50 x 80; a cycle of four columns per animation.
constexpr int kCellWidth = 50;
constexpr int kCellHeight = 80;
using CellCycle = std::array<int, 4>;
constexpr std::array<CellCycle, 3> kIdleColumns0 = {{{0, 1, 2, 1}, {3, 4, 5, 4}, {7, 8, 9, 8}}};
constexpr std::array<CellCycle, 3> kIdleColumns1 = {{{0, 1, 2, 1}, {3, 4, 5, 4}, {6, 7, 8, 7}}};
constexpr CellCycle kCycleColumns = {0, 1, 2, 1};

} // namespace sorine::play
