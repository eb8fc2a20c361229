// The player's bombs: a column of light above the player for 120 frames that makes every
// enemy bullet vanish and, for 60 of those frames, damages every enemy in a tall box. Character
// 0 has the wing bomb (with feathers), character 1 the beam bomb; CBombSet holds both.
#pragma once

#include "game/play/game_object.h"
#include "game/play/wing_feathers.h"

class CSprite;
struct HitShape;

constexpr int BOMB_WARMUP = 2;
constexpr int BOMB_BURN = 3;
constexpr int BOMB_FADE = 4;

// What the beam and the wing bomb share: the timeline, the bullet clearing and the damage box.
class CBombBase : public CGameObject {
public:
    static constexpr int kWarmupFrames = 28;
    static constexpr int kBurnFrames = 60;
    static constexpr int kFadeFrames = 32;

    struct Geometry {
        const char* picture;
        float box_left; // the damage box starts this far left of the bomb
        int cell_width;
        int burn_cell_offset;
    };

    void Launch();
    void Stop() { state = OBJ_DEAD; }
    int GetFrameCounter() const { return frame_counter_; }
    // Fills the damage box while the bomb burns; false (shape untouched) otherwise.
    bool BuildHitShape(HitShape* shape) const;
    // The sheet cell and alpha of the current frame.
    RECT GetCell() const;
    int GetAlpha() const;

protected:
    explicit CBombBase(const Geometry& geometry);
    bool LoadTexture();
    // One frame of the timeline; true when feathers are due this frame (wing bomb only).
    bool Advance();
    // Clears the bullets (into items on the first frame) and hits the enemies in the box.
    void Strike();
    void DrawColumn();

private:
    Geometry geometry_;
    CSprite* texture_ = nullptr;
    int frame_counter_ = 0;
    bool first_frame_ = false;
};

class CBeamBomb : public CBombBase {
public:
    CBeamBomb();
    bool Load();
    void Update() override;
    void Draw() override;
};

class CWingBomb : public CBombBase {
public:
    CWingBomb();
    bool Load();
    void Update() override;
    void Draw() override;
    const CWingFeathers& GetFeathers() const { return feathers_; }

private:
    CWingFeathers feathers_;
};

class CBombSet {
public:
    // Loads both bombs whatever the character; false when either fails.
    bool Load(int character);
    // Character 0 starts the wing bomb, any other the beam bomb.
    void Launch(int character);
    void Stop();
    void SetPosition(const Vector3& position);
    void Update();
    void Draw();
    bool IsActive() const;

    const CWingBomb& GetWing() const { return wing_; }
    const CBeamBomb& GetBeam() const { return beam_; }

private:
    CWingBomb wing_;
    CBeamBomb beam_;
};
