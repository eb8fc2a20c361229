// The feathers of the wing bomb: a fixed store of 256 records that burst from the player,
// turn around and sweep off to the right.
#pragma once

#include <array>
#include <vector>

#include "game/play/game_object.h"

class CSprite;

class CWingFeathers {
public:
    static constexpr int kCapacity = 256;
    static constexpr int kKinds = 5;

    struct Feather {
        int kind;
        Vector3 position;
        int heading;
        float speed;
        Vector3 target;
        int spin_angle;
    };

    CWingFeathers();
    CWingFeathers(const CWingFeathers&) = delete;
    CWingFeathers& operator=(const CWingFeathers&) = delete;

    // The five textures (additive); empties the flight and frees every record. False at the
    // first missing texture.
    bool Load();
    // Starts up to count feathers at the position; an exhausted store skips the rest.
    void Emit(const Vector3& position, int count);
    // Steers and moves every feather; one that leaves to the right or the top is freed.
    void Update();
    // Draws every feather with this alpha, then flushes the five textures.
    void Draw(int alpha);

    int GetActiveCount() const { return static_cast<int>(active_.size()); }
    int GetFreeCount() const { return static_cast<int>(free_.size()); }
    const Feather& GetActive(int index) const { return *active_[static_cast<std::size_t>(index)]; }

private:
    std::array<Feather, kCapacity> store_{};
    std::vector<Feather*> active_;
    std::vector<Feather*> free_;
    std::array<CSprite*, kKinds> textures_{};
    float scale_ = 1.0f;
};
