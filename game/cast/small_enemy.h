// What the thirteen small-enemy classes share on top of the enemy base: the two sheet pictures,
// the own bullet pool, the five defeat bursts, loading, the white hit flash, aiming, firing
// through the pool, the fixed-radius hit test and body contact of the Enemy01 and Enemy02 rows,
// the two defeat routines, the sprite cells, and the reading of stage-event values.
#pragma once

#include "game/cast/shot_pattern.h"
#include "game/play/animated_sprite.h"
#include "game/play/bullet_pool.h"
#include "game/play/enemy_base.h"

#include <array>
#include <memory>

struct StageEvent;
class CSprite;

namespace sorine::cast {

// The two pictures of a sheet. Enemy01 and Enemy02 key their main picture on green; every
// white picture takes its alpha from red.
struct SheetInfo {
    const char* main;
    const char* white;
    bool mainColourKey;
};

constexpr SheetInfo kEnemy01Sheet = {"Enemy01.bmp", "Enemy01_a.bmp", true};
constexpr SheetInfo kEnemy02Sheet = {"Enemy02.bmp", "Enemy02_a.bmp", true};
constexpr SheetInfo kZako01Sheet = {"zako01.bmp", "zako01_a.bmp", false};
constexpr SheetInfo kZako02Sheet = {"zako02.bmp", "zako02_a.bmp", false};
constexpr SheetInfo kKnight01Sheet = {"knight01.bmp", "knight01_a.bmp", false};
constexpr SheetInfo kKnight02Sheet = {"knight02.bmp", "knight02_a.bmp", false};

// Both pictures through the resource cache; false when either is missing.
bool LoadSheet(const SheetInfo& sheet, CSprite** main, CSprite** white);

// Stage-event values. Integers go through the saturating conversion; item kinds outside
// -1..3 drop nothing; a negative entry delay waits like 0 (and never underflows); headings
// are masked, which changes nothing about where they point.
int EventInt(const StageEvent& event, int index);
float EventFloat(const StageEvent& event, int index);
int EventItemKind(const StageEvent& event, int index);
int EventDelay(const StageEvent& event, int index);
int EventHeading(const StageEvent& event, int index);
// A timer index from an event; -1 when it names none of the twelve timers.
int EventTimer(const StageEvent& event, int index);

// The difficulty level, clamped to 0..6.
int CurrentLevel();

constexpr int kBurstCount = 5;

class CSmallEnemy : public CEnemyBase {
public:
    ~CSmallEnemy() override;

    // The instance load of every small enemy: base sounds, state 1, pictures, item, pool,
    // the kind's own values, bursts. False at the first failure.
    bool Load();

    // The frame of the kinds that flash when hit: spent bullets back to the pool, the flash,
    // then the kind's own motion.
    void Update() override;

    CSprite* MainTexture() const { return mainTexture_; }
    CSprite* WhiteTexture() const { return whiteTexture_; }
    CBulletPool* Pool() const { return bulletPool_.get(); }
    const CAnimatedSprite& Burst(int i) const { return bursts_[static_cast<std::size_t>(i)]; }

protected:
    CSmallEnemy(const SheetInfo& sheet, int bulletCount);

    // Life, facing, touch sizes and the like, set at step 6 of the load.
    virtual void ApplyKindValues() = 0;
    // The kind's own step of a frame.
    virtual void Move() = 0;

    // The white alpha from the hit-flash frames (0, 128, 255, 255), then one frame less.
    void StepWhiteFlash();
    // Angle to the player, or to (289, 600) when there is none.
    int Aim() const;
    void Register();
    // State 2: one frame less of the entry delay. When it runs out the frame counter (and, if
    // asked, the animation counter) restarts, state 3 begins and the enemy is listed; true then.
    bool StepEntryDelay(bool resetAnimation);
    // State 0 and the queued removal: shot down or gone from the field.
    void Leave();

    // Runs a pattern on a timer record, firing into the own pool.
    template <class Pattern>
    bool RunPattern(ActionTimer* timer, Pattern pattern) {
        PatternTimer counts = ToPattern(*timer);
        PoolSink sink(*this);
        const bool result = pattern(counts, sink);
        FromPattern(counts, timer);
        return result;
    }

    // Enemy01 and Enemy02 rows: circles, polygon, then the 24 x 24 box, all at radius 12.
    bool HitTestFixed(HitShape* shape, bool flash);
    void TouchPlayerFixed();
    // Sound, burst and item.
    void DefeatWithDrop(bool autoCollect);
    // The control-demo kinds: the burst alone.
    void DefeatBurstOnly();

    // The main cell and, while the flash lasts, the same cell of the white picture.
    void DrawCentred(const RECT& cell, bool overlay);
    void DrawRotated(const RECT& cell, int angle, bool overlay);
    // The 24 x 39 cells of the Enemy01 and Enemy02 sheets.
    void DrawEnemySheetCell(bool overlay);

private:
    class PoolSink : public ShotSink {
    public:
        explicit PoolSink(CSmallEnemy& owner) : owner_(owner) {}
        bool Take() override;
        void Fire(const ShotParams& shot) override;

    private:
        CSmallEnemy& owner_;
        CBullet* bullet_ = nullptr;
    };

    static PatternTimer ToPattern(const ActionTimer& timer);
    static void FromPattern(const PatternTimer& counts, ActionTimer* timer);
    void StartBurst();
    int ScreenX() const;
    int ScreenY() const;

    SheetInfo sheet_;
    int bulletCount_;
    CSprite* mainTexture_ = nullptr;
    CSprite* whiteTexture_ = nullptr;
    std::unique_ptr<CBulletPool> bulletPool_;
    std::array<CAnimatedSprite, kBurstCount> bursts_;
};

}  // namespace sorine::cast
