// The charging knight of the knights battle: a fan of homing shots, a dash to the top of the
// field above the player, a glowing wind-up and a fall straight through the field with a wide
// body; then a re-entry from above at a random point.
#pragma once

#include "game/cast/knight_talvenna.h"

class CKnightOdra : public CBattleKnight {
public:
    static const sorine::cast::BossProfile kProfile;

    CKnightOdra();
    ~CKnightOdra() override;

    RECT FrameRect() const override;

    void AimedBurst();
    bool DashStep();
    bool EnterStep();
    void TrailStep();

    CSprite* glowSheet = nullptr;
    sorine::cast::KnightDash dash;
    int glowAlpha = 0;
    int glowFrame = 0;

protected:
    bool RunOwnStates() override;
    void StepTrail() override { TrailStep(); }
    void DrawTrail() override;
    void DrawOverlay() override;
    bool ShotCanReach() const override;
    float TouchRadiusNow() const override;
    bool LoadExtras() override;

private:
    void Think();
    void Charge();
};
