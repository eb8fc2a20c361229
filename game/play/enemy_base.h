// The base of every enemy and boss: life, entry delay, score value, twelve
// action timers that drive the attack patterns, an embedded item and cut-in,
// the hit test, body contact, sparks, explosion, and the retreat and defeat
// sequences of the bosses.
#pragma once

#include "game/play/cut_in.h"
#include "game/play/game_object.h"
#include "game/play/item.h"

#include <array>
#include <cstdint>

class CEnemyBase;
class CSoundEffect;

constexpr int TIMER_STOPPED = 0x10000;
constexpr int ENEMY_TIMERS = 12;

constexpr int ENEMY_RETREAT = 63;
constexpr int ENEMY_RETREAT_HOLD = 64;
constexpr int ENEMY_RETREAT_RETURN = 65;
constexpr int ENEMY_DEFEAT = 72;
constexpr int ENEMY_DEFEAT_FLASH = 73;
constexpr int ENEMY_DEFEAT_FADE = 74;
constexpr int ENEMY_DEFEAT_END = 75;

// One attack timer. A pattern ends its call by setting the countdown: N runs it
// again on the (N+1)-th following frame, 0 in every frame, TIMER_STOPPED never.
struct ActionTimer {
    using Attack = bool (CEnemyBase::*)(ActionTimer*);

    int first = 0;
    int countdown = TIMER_STOPPED;
    int second = 0;
    int third = 0;
    // Called through the virtual table, so the derived class's pattern runs.
    Attack attack = nullptr;
};

class CEnemyBase : public CGameObject {
public:
    CEnemyBase();
    ~CEnemyBase() override;

    // The two defeat sounds; false at the first that is missing.
    bool Load();
    void DrawCutIn();

    bool HitTest(HitShape* shape) override;
    virtual void RunSpecialStates();
    virtual bool RunTimers();
    virtual bool Attack0(ActionTimer* timer);
    virtual bool Attack1(ActionTimer* timer);
    virtual bool Attack2(ActionTimer* timer);
    virtual bool Attack3(ActionTimer* timer);
    virtual bool Attack4(ActionTimer* timer);
    virtual bool Attack5(ActionTimer* timer);
    virtual bool Attack6(ActionTimer* timer);
    virtual bool Attack7(ActionTimer* timer);
    virtual bool Attack8(ActionTimer* timer);
    virtual bool Attack9(ActionTimer* timer);
    virtual bool Attack10(ActionTimer* timer);
    virtual bool Attack11(ActionTimer* timer);
    virtual void OnDefeated(bool autoCollect);
    virtual bool CanBeHit();
    virtual void TouchPlayer();
    virtual void EmitSparks(int kind, int count, float radius);
    virtual void Explode();

    // The difficulty level that indexes every per-level table, always 0..6 (a
    // replay file may carry any value).
    static int Level();
    // An item kind from a script value: -1 (none) for anything outside -1..3.
    static int ItemKindFromValue(float value);
    // Where to aim: the player, or the default point when no player is
    // registered.
    static Vector3 AimPoint();

    // The root's frameCounter counts the frames inside the current state.
    float life = 1.0f;
    int entryDelay = 0;
    float speed = 0.0f;
    int scoreValue = 10;
    int hitFlash = 0;
    int facing = 0;
    int alpha = 255;
    int whiteAlpha = 0;
    std::array<ActionTimer, ENEMY_TIMERS> timers;
    CItem item;
    float verticalSpeed = 0.0f;
    int resumeState = 0;
    int animationMode = 0;
    int animationCounter = 0;
    std::array<CSoundEffect*, 4> voices{};
    std::array<std::uint8_t, 3> barFlags{};
    int invincibleFrames = 0;
    std::uint8_t invulnerable = 0;
    float touchRadius = 0.0f;
    int touchHalfWidth = 0;
    int touchHalfHeight = 0;
    CCutIn cutIn;
    int dropItemKind = ITEM_SCORE;
    std::array<CSoundEffect*, 2> defeatSounds{};

private:
    void TakeDamage(const HitShape& shape);
};
