// The book boss's minions. The boss places and starts them two at a time, updates and draws
// them itself, and kills them for good at its defeat; shot down, a minion bursts, scores and
// comes back at the same spot 600 frames later. Each runs one of three patterns.
#pragma once

#include "game/play/animated_sprite.h"
#include "game/play/bullet_pool.h"
#include "game/play/enemy_base.h"
#include "game/play/enemy_kind.h"
#include "game/play/stage_script.h"

#include <array>
#include <memory>

// Loads and flushes the minions' two sheets; it never holds an instance (the boss owns them).
class CZako03Kind : public CEnemyKind {
public:
    CZako03Kind() = default;
    ~CZako03Kind() { Release(); }

    bool Load();
    void Release();
};

class CZako03 : public CEnemyBase {
public:
    // States after the shared ones: waiting to enter, appearing, firing.
    static constexpr int kWaiting = 2;
    static constexpr int kAppearing = 3;
    static constexpr int kFiring = 4;
    static constexpr int kReturnDelay = 600;
    static constexpr int kPoolSize = 256;

    CZako03();
    ~CZako03() override;

    // False at the first missing picture or when the pool cannot be made.
    bool Load();
    // value[0] x, value[1] y, value[2] the sprite variant, value[3] the timer to start.
    void Place(const StageEvent& event);
    void Start();
    // The burst plays and the minion is gone for good, also while it waits to come back.
    void Kill();

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    void OnDefeated(bool autoCollect) override;

    // The cell of "zako03.bmp" for the current animation mode.
    RECT FrameRect() const;

    int Variant() const { return variant_; }
    int TimerToStart() const { return timerToStart_; }
    CBulletPool* Pool() { return pool_.get(); }
    const CAnimatedSprite& DeathBurst() const { return bursts_[0]; }

    CSprite* mainSheet = nullptr;
    CSprite* whiteSheet = nullptr;

private:
    void Entrance();

    std::unique_ptr<CBulletPool> pool_;
    std::array<CAnimatedSprite, 5> bursts_;
    int variant_ = 0;
    int timerToStart_ = 0;
};
