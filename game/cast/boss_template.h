// What every boss shares on top of the enemy base: its sheets and owned bullet pool, bursts and
// magic circles, the life in three bars written to BossGauge, damage with bar clamps, bar
// breaks, the scale-in and descent entrances, drawing, and the kind manager that spawns it.
#pragma once

#include "game/play/animated_sprite.h"
#include "game/play/bullet_pool.h"
#include "game/play/enemy_base.h"
#include "game/play/enemy_kind.h"
#include "game/play/magic_circle.h"
#include "game/play/stage_script.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>

namespace sorine::cast {

// The per-class values of the boss table.
struct BossProfile {
    const char* mainSheet = nullptr;
    const char* whiteSheet = nullptr;
    // Null for a class without magic circles.
    const char* magicSheet = nullptr;
    int poolSize = 2048;
    int burstCount = 5;
    int circleCount = 0;
    // Null entries load no voice.
    std::array<const char*, 4> voices{};
    // -1: no cut-in.
    int cutInIndex = -1;
    float startY = -120.0f;
    std::uint32_t defeatScore = 0;
    int firstFightingState = 12;
    int stepAfterLoad = 0;
    // False for a class whose defeat plays no sound: the two defeat sounds are not loaded.
    bool loadsDefeatSounds = true;
};

constexpr std::uint32_t BOSS_DEFEAT_SCORE = 250000;
constexpr std::uint32_t BOSS_DEFEAT_SCORE_HIGH = 450000;

// Life per bar; bar i covers life 100 i .. 100 (i + 1).
constexpr float kBossBarLife = 100.0f;
constexpr int kBossInvincibleFrames = 120;
constexpr float kBossBodyRadius = 12.0f;

} // namespace sorine::cast

class CBossTemplate : public CEnemyBase {
public:
    explicit CBossTemplate(const sorine::cast::BossProfile& profile);
    ~CBossTemplate() override;

    // False at the first missing picture or sound, or when the pool cannot be made.
    bool Load();
    void Start(int delay);

    void Draw() override;
    bool HitTest(HitShape* shape) override;

    void Damage(float power);
    void UpdateGauges();

    // The shared sheet cells of the animation modes (each class picks its own per mode). A
    // counter or facing outside its range reads the nearest cell.
    static RECT FrameRectMode0(int counter);
    static RECT FrameRectMode0PingPong(int counter);
    static RECT FrameRectMode1(int counter, int facing);
    static RECT FrameRectMode1PingPong(int counter, int facing);
    static RECT FrameRectMode2(int counter);
    static RECT FrameRectMode2Short(int counter);
    static RECT FrameRectMode2Loop(int counter);
    static RECT FrameRectMode3(int counter);
    static RECT FrameRectMode3Short(int counter);
    static RECT FrameRectMode4(int counter);
    static RECT FrameRectMode4Wide(int counter);

    const sorine::cast::BossProfile& Profile() const { return profile_; }
    CBulletPool* Pool() { return pool.get(); }
    CMagicCircle* Circle(int index);
    int CircleCount() const { return profile_.circleCount; }
    // True once the entrance has handed the boss to the fight (or was cut short).
    bool EntranceDone() const { return entranceDone_; }

    CSprite* mainSheet = nullptr;
    CSprite* whiteSheet = nullptr;
    CSprite* magicSheet = nullptr;
    int stepValue = 0;
    std::unique_ptr<CBulletPool> pool;
    std::unique_ptr<CAnimatedSprite[]> bursts;
    std::unique_ptr<CMagicCircle[]> circles;
    // The scale-in entrance's white silhouette.
    float xScale = 1.0f;
    float yScale = 1.0f;
    // The descent entrance.
    Vector3 descentTarget;
    float descentSpeed = 0.0f;
    float descentDistance = 0.0f;

protected:
    // The class's own reaction to a bar crossing in Damage and to the defeat (timers).
    virtual void OnBarCrossed() {}
    virtual void OnDefeatBegun() {}
    // The class's action when bar 1 or 2 has emptied (bar 0 clears bullets only).
    virtual void OnBarBreak(int /*bar*/) {}
    // The sheet cell of the current animation mode.
    virtual RECT FrameRect() const = 0;

    // Steps of the per-frame update, in the order the classes call them.
    void CountDownInvincibility();
    void CollectBullets();
    void UpdateWhiteFlash();
    // Flicker while invincible, else the animation counter of modes 0-2: modes 0 and 1 wrap at
    // `wrap`; mode 2 returns to mode 0 at 24 when `mode2Ends`.
    void UpdateFlickerAndAnimation(int wrap, bool mode2Ends);
    void UpdateCircles();

    // The scale-in entrance of states 2-7; false for any other state.
    bool RunScaleInEntrance(bool withCircle);
    // The descent entrance of states 2-6 (target y and whether the boss is invulnerable from
    // state 2 or from state 3); false for any other state.
    bool RunDescentEntrance(float targetY, bool invulnerableAt2, bool invulnerableAt3);
    int DescendEased();
    bool MoveTowardPoint(const Vector3& point);

    void StopAllTimers();
    void PlayVoice(int index);
    static void HoldPlayer();
    static void ReleasePlayer();

private:
    void CrossBar(float clampedLife);
    // A crossing or the defeat while the entrance still runs: the boss takes the fight as if
    // the entrance had ended, so the player is never left held.
    void FinishEntranceEarly();

    sorine::cast::BossProfile profile_;
    bool entranceDone_ = false;
};

namespace sorine::cast {

// The main sheet plain, the white one with alpha from red, the magic one added on.
bool LoadBossSheets(const BossProfile& profile, CSprite** main, CSprite** white, CSprite** magic);
void FlushBossSheets(CSprite* magic, CSprite* main, CSprite* white);
int EntranceDelayOf(const StageEvent& event);

// The kind manager of one boss class: its shared sheets, spawning from stage events, drawing
// with the magic sheet flushed first.
template <class Boss> class CBossKind : public CEnemyKind {
public:
    CBossKind() = default;
    ~CBossKind() { Release(); }
    CBossKind(const CBossKind&) = delete;
    CBossKind& operator=(const CBossKind&) = delete;

    bool Load() {
        return LoadBossSheets(Boss::kProfile, &mainTexture, &whiteTexture, &magicTexture);
    }

    void Release() {
        DeleteInstances();
        live.shrink_to_fit();
        removed.shrink_to_fit();
    }

    bool SpawnDelayed(int delay) {
        std::unique_ptr<Boss> boss(new (std::nothrow) Boss());
        if (!boss || !boss->Load()) {
            return false;
        }
        Boss* placed = boss.get();
        live.push_back(std::move(boss));
        placed->Start(delay);
        return true;
    }

    bool Spawn(const StageEvent& event) { return SpawnDelayed(EntranceDelayOf(event)); }

    void DrawAll() {
        for (const auto& boss : live) {
            boss->Draw();
        }
        FlushBossSheets(magicTexture, mainTexture, whiteTexture);
    }

    Boss* Newest() const { return live.empty() ? nullptr : static_cast<Boss*>(live.back().get()); }
};

} // namespace sorine::cast
