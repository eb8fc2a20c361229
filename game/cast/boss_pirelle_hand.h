// The hand the second stage's boss sends in its last phase: it rises where the player stood,
// waits, throws a fan of bursting bullets upward and sinks away. Embedded in its boss, which
// loads, updates, draws and turns it off; it is never registered, so nothing can hit it.
#pragma once

#include "game/play/bullet_pool.h"
#include "game/play/game_object.h"
#include "game/play/magic_circle.h"

#include <memory>

class CSprite;

class CPirelleHand : public CGameObject {
public:
    static constexpr int kOff = 0;
    static constexpr int kAppearing = 2;
    static constexpr int kWaiting = 3;
    static constexpr int kThrown = 4;
    static constexpr int kVanishing = 5;

    CPirelleHand() = default;
    ~CPirelleHand() override;

    // False at the first missing picture or when the pool cannot be made.
    bool Load();
    void Start(const Vector3& at);
    // Off at once, bullets in flight fly on.
    void TurnOff() { state = kOff; }

    void Update() override;
    void Draw() override;

    void Attack();
    void Fire(int angle);

    CBulletPool* Pool() { return pool_.get(); }
    CMagicCircle& Circle() { return circle_; }
    int Frame() const { return frame_; }
    int Counter() const { return counter_; }

private:
    std::unique_ptr<CBulletPool> pool_;
    CSprite* handSheet_ = nullptr;
    CSprite* magicSheet_ = nullptr;
    int frame_ = 0;
    int counter_ = 0;
    CMagicCircle circle_;
};
