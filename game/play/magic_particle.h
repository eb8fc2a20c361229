// One magic particle: a six-cell 48x48 spark, scaled, rotated and drawn additively with one of
// five textures. Particles live in the particle pool.
#pragma once

#include <array>

#include "game/play/game_object.h"

class CSprite;

class CMagicParticle : public CGameObject {
public:
    static constexpr int kKinds = 5;
    static constexpr int kFrames = 12;

    CMagicParticle();

    // The five particle textures, each set to additive blending; false at the first missing one.
    bool LoadTextures();
    // Every scale component becomes 4 x scale and the growth is cleared; callers that want the
    // particle to grow set the growth afterwards.
    void Init(const Vector3& position, int kind, int angle, float scale, int delay);

    void Update() override;
    // Appends this particle's quad without flushing.
    void DrawOne();
    // Flushes the five textures.
    void Draw() override;

    void SetGrowth(float x, float z, float y) { growth_ = {x, z, y}; }
    int GetFrameCounter() const { return frame_counter_; }
    int GetDelay() const { return delay_; }
    int GetKind() const { return kind_; }
    int GetAngle() const { return angle_; }
    float GetScale() const { return scale_[0]; }
    // The texture cell of the current frame.
    RECT GetCell() const;

private:
    int kind_ = 0;
    std::array<CSprite*, kKinds> textures_{};
    int frame_counter_ = 0;
    int angle_ = 0;
    std::array<float, 3> scale_{};
    std::array<float, 3> growth_{};
    int delay_ = 0;
};
