// The hunting knight of the knights battle: it winds up, dashes to just above the player with
// a trail of afterimages, throws a half ring of bullets, then dashes to a random point and
// rests. Its dash and trail are shared with the charging knight.
#pragma once

#include "game/cast/battle_knight.h"

#include <array>

class CSprite;

namespace sorine::cast {

struct TrailRecord {
    RECT cell{0, 0, 0, 0};
    Vector3 position;
    int alpha = 0;
};

// A straight dash that speeds up to half way and slows after it, and its afterimages.
struct KnightDash {
    Vector3 target;
    Vector3 start;
    float speed = 0.0f;
    std::array<TrailRecord, 16> trail{};
    float halfDistance = 0.0f;
    int heading = 0;

    // Aims from `from` at `to`: the heading as AngleOf returns it, speed 0.
    void Aim(const Vector3& from, const Vector3& to);
    void Accelerate(const Vector3& position);
    // One frame; false once the move crosses either field line through the target.
    bool Step(Vector3& position, const RECT& cell);
    void SetHead(const Vector3& position, const RECT& cell);
    void AgeTrail();
    void ClearTrail();
    void DrawTrail(CSprite* sheet, DWORD tint) const;
};

float DistanceBetween(const Vector3& a, const Vector3& b);

} // namespace sorine::cast

class CKnightTalvenna : public CBattleKnight {
public:
    static const sorine::cast::BossProfile kProfile;

    CKnightTalvenna();

    // Timer 0: the half ring of marker and bullet pairs.
    bool Attack0(ActionTimer* timer) override;

    RECT FrameRect() const override;

    void ChaseTarget();
    void RandomTarget();
    bool DashStep();
    void TrailStep();

    sorine::cast::KnightDash dash;

protected:
    bool RunOwnStates() override;
    void StepTrail() override { TrailStep(); }
    void DrawTrail() override;
    bool LoadExtras() override;

private:
    void Think();
};
