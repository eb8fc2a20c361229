// What the four knights of the knights battle share: the boss sheets, pool and circles, the
// scale-in entrance without a kind manager, one life bar without breaks, the shot and body
// tests, the damage and the float-up defeat. Each knight adds its own states and patterns.
#pragma once

#include "game/cast/boss_template.h"

#include <cstdint>

constexpr std::uint32_t KNIGHT_DEFEAT_SCORE = 125000;

namespace sorine::cast {

constexpr int kKnightNoBar = -1;

// A knight's sheets, voices and the 16 circles: the boss profile with no bursts or cut-in.
BossProfile KnightProfile(const char* main, const char* white, const char* magic,
                          const std::array<const char*, 4>& voices);

} // namespace sorine::cast

class CBattleKnight : public CBossTemplate {
public:
    CBattleKnight(const sorine::cast::BossProfile& profile, float startLife, int gaugeBar);
    ~CBattleKnight() override;

    // False at the first missing picture or sound, or when the pool cannot be made.
    bool Load();
    // Stands the knight at the point; its entrance starts with its next update.
    void Place(float x, float z, float y);

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;
    void RunSpecialStates() override;

    void Damage(float power);

protected:
    // The class's own states; false when the state is not one of them.
    virtual bool RunOwnStates() = 0;
    virtual void StepTrail() {}
    virtual void DrawTrail() {}
    // After the knight's own sheets are flushed.
    virtual void DrawOverlay() {}
    virtual bool ShotCanReach() const { return true; }
    virtual float TouchRadiusNow() const { return sorine::cast::kBossBodyRadius; }
    virtual bool LoadExtras() { return true; }

    // Counts the frame; true (and back to 0) when the count reaches `frames`.
    bool After(int frames);
    void CountAnimationTo(int limit);

    // The cells every knight shares; mode 1 shows facing 2 with the cells of facing 0.
    static RECT IdleCell(int counter);
    static RECT DashCell(int counter, int facing);

private:
    void RunEntrance();

    float startLife_;
    int gaugeBar_;
};
