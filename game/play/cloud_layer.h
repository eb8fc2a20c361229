// Clouds that drift from the upper left down across the field, from a fixed pool of records
// made when the layer loads.
#pragma once

#include "game/play/hit_shape.h"
#include "platform/win_types.h"

#include <array>
#include <memory>
#include <vector>

class CSprite;

struct CloudRecord {
    int kind = 0;
    Vector3 position;
    Vector3 velocity;
};

class CCloudLayer {
public:
    static constexpr int kRecords = 256;
    static constexpr int kPictures = 4;

    CCloudLayer() = default;

    bool Load(int firstCountdown, int intervalBase, int intervalRange, float speedBase,
              float speedRange, int brightness);
    void Update();
    void Draw();
    void Release();

    const std::vector<CloudRecord*>& Active() const { return active_; }
    std::size_t FreeCount() const { return free_.size(); }
    // The source cell of a cloud picture.
    static RECT CellOf(int kind);

    float speedBase = 0.0f;
    float speedRange = 0.0f;
    int intervalBase = 0;
    int intervalRange = 0;
    int countdown = 0;
    std::array<CSprite*, kPictures> textures{};
    DWORD colour = 0xFF000000u;

private:
    void StartCloud();

    std::unique_ptr<CloudRecord[]> records_;
    std::vector<CloudRecord*> active_;
    std::vector<CloudRecord*> free_;
};
