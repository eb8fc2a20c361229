// The column of light boss aldwenby brings down in its last phase: a warm-up, 60 burning frames
// that hit the player inside an 80-pixel box below the boss, then a fade. Not registered: its
// owner places, starts, updates and draws it, and it hit-tests the player itself.
#pragma once

#include "game/play/game_object.h"

class CSprite;

class CAldwenbyPillar : public CGameObject {
public:
    static constexpr int kWarmUpState = 2;
    static constexpr int kBurningState = 3;
    static constexpr int kFadingState = 4;
    static constexpr int kWarmUpFrames = 28;
    static constexpr int kBurningFrames = 60;
    static constexpr int kFadingFrames = 32;

    CAldwenbyPillar();

    // The shared beam picture, added on; false when it is missing.
    bool Load();
    // Begins the warm-up, whatever the state was.
    void Start();

    void Update() override { UpdateBeam(); }
    // The frame step; true when the beam hit the player in this frame.
    bool UpdateBeam();
    // Appends the beam quad to the texture's batch.
    void DrawSprite();
    // Flushes the texture's batch and draws nothing itself.
    void Draw() override;
    // Fills the shape; true only while the beam burns.
    bool BuildHitShape(HitShape* shape) const;

    CSprite* texture = nullptr;
};
