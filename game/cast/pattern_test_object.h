// A developer's target for trying bullet patterns: it stands at the centre of the field, soaks
// up shots without harm and fires one of twelve test patterns without end; the numeric keypad
// picks the difficulty level (0-6) and the pattern (+ and -) while the game runs.
#pragma once

#include "game/play/animated_sprite.h"
#include "game/play/bullet_pool.h"
#include "game/play/enemy_base.h"
#include "game/play/enemy_kind.h"
#include "game/play/stage_script.h"

#include <array>
#include <cstdint>
#include <memory>

class CPatternTest : public CEnemyBase {
public:
    static constexpr int kPatternCount = 12;
    static constexpr int kWatchedKeys = 9;

    CPatternTest();
    ~CPatternTest() override;

    // False at the first missing picture or when the pool cannot be made.
    bool Load();
    void Place();

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;
    void OnDefeated(bool autoCollect) override;
    bool Attack0(ActionTimer* timer) override;

    bool TestPattern0(ActionTimer* timer);
    bool TestPattern1(ActionTimer* timer);
    bool TestPattern2(ActionTimer* timer);
    bool TestPattern3(ActionTimer* timer);
    bool TestPattern4(ActionTimer* timer);
    bool TestPattern5(ActionTimer* timer);
    bool TestPattern6(ActionTimer* timer);
    bool TestPattern7(ActionTimer* timer);
    bool TestPattern8(ActionTimer* timer);
    bool TestPattern9(ActionTimer* timer);
    bool TestPattern10(ActionTimer* timer);
    bool TestPattern11(ActionTimer* timer);

    CBulletPool* Pool() { return pool.get(); }

    CSprite* mainTexture = nullptr;
    CSprite* whiteTexture = nullptr;
    std::unique_ptr<CBulletPool> pool;
    std::array<CAnimatedSprite, 5> bursts;
    int patternIndex = kPatternCount - 1;

    // Shared by every instance, in the order of the watched keys: numeric keypad 0-6, +, -.
    static std::array<std::uint8_t, kWatchedKeys> keyHeld;
    static std::array<std::uint8_t, kWatchedKeys> keyPressed;

private:
    void ReadKeys();
};

namespace sorine::cast {

// The kind manager of the test object: its two sheets, and spawning at the centre whatever
// the stage event says.
class CPatternTestKind : public CEnemyKind {
public:
    CPatternTestKind() = default;
    ~CPatternTestKind() { Release(); }

    bool Load();
    void Release();
    bool Spawn(const StageEvent& event);
    bool SpawnAtCentre();

    CPatternTest* Newest() const {
        return live.empty() ? nullptr : static_cast<CPatternTest*>(live.back().get());
    }
};

} // namespace sorine::cast
