// The book boss: a huge floating book at the top centre of the field that fights with
// cascades of bursting bullets in three phases, and summons its six minions two at a time
// (at the start and at each bar break). Life 900 in three bars of 300; no voices, no cut-in,
// no retreat.
#pragma once

#include "game/cast/boss_template.h"
#include "game/cast/zako03.h"

#include <array>
#include <memory>

class CBossTokivaren : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;
    static constexpr int kMinionCount = 6;
    static constexpr float kBarLife = 300.0f;
    static constexpr float kBodyRadius = 165.0f;

    CBossTokivaren();
    ~CBossTokivaren() override;

    // The template's load, then the six minions; false at the first failure.
    bool Load();

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;

    void Damage(float power);
    void UpdateGauges();
    RECT FrameRect() const override;

    CZako03* Minion(int index);

    // Pattern steps: each returns false when the pool ran dry.
    bool FireChildFan(CBullet* parent, int angle, int graphic);
    bool FireGrandchildFan(CBullet* parent, int angle, int graphic);
    bool FireFirework(int angle);

private:
    void Think();
    void RunSummoning();
    void SummonPair(int pair);
    void BurstParticles(int index);
    void StopCircles();
    void EndTheFight();

    std::array<std::unique_ptr<CZako03>, kMinionCount> minions_;
};

namespace sorine::cast {

// The book's kind: its three sheets and the minions' kind, which only loads and flushes their
// sheets. The minions' quads of one frame are flushed first in the next, under the boss.
class CBossTokivarenKind : public CBossKind<CBossTokivaren> {
public:
    CBossTokivarenKind() = default;
    ~CBossTokivarenKind() { Release(); }

    bool Load();
    void Release();
    void DrawAll();

    CZako03Kind& MinionKind() { return minionKind_; }

private:
    CZako03Kind minionKind_;
};

} // namespace sorine::cast
