/*
 * Runs a stationary target that fires whichever pattern is selected. The kind spawns it: Load
 * fetches the sheets and builds the bullet pool, and only then does Place make it active. Its
 * first Update registers it and arms timer 0; later ones run the timers, whose Attack0 hands the
 * record to the pattern at patternIndex, and then read the keys. So a key takes effect from the
 * next update's volley. The key arrays are static and shared between instances.
 */
#include "game/cast/pattern_test_object.h"

#include "game/engine/geometry.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/object_registry.h"
#include "platform/win32.h"

#include <new>

namespace {

constexpr std::array<int, CPatternTest::kWatchedKeys> kKeys = {VK_NUMPAD0, VK_NUMPAD1, VK_NUMPAD2,
                                                               VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5,
                                                               VK_NUMPAD6, VK_ADD,     VK_SUBTRACT};
// Indices into kKeys; entries 0 to 6 there double as the level numbers, so the key order must not
// change.
constexpr std::size_t kAddKey = 7;
constexpr std::size_t kSubtractKey = 8;

constexpr int kPoolSize = 4096;
constexpr int kBurstFrames = 24;
constexpr int kBurstSize[2] = {64, 64};
constexpr float kBodyRadius = 12.0f;
constexpr RECT kCell = {0, 0, 40, 70};
const Vector3 kCentre{FIELD_CENTRE_X, 0.0f, 200.0f};

CSprite* Sheet(const char* name, bool alphaFromRed) {
    return CResourceCache::GetTexture(CModulePath().Join(name), 0, false, alphaFromRed);
}

bool LoadSheets(CSprite** main, CSprite** white) {
    *main = Sheet("sefa.bmp", false);
    if (*main == nullptr) {
        return false;
    }
    *white = Sheet("sefa_a.bmp", true);
    return *white != nullptr;
}

} // namespace

std::array<std::uint8_t, CPatternTest::kWatchedKeys> CPatternTest::keyHeld{};
std::array<std::uint8_t, CPatternTest::kWatchedKeys> CPatternTest::keyPressed{};

CPatternTest::CPatternTest() {
    state = OBJ_CREATED;
    touchRadius = kBodyRadius;
    hitReach = kBodyRadius;
}

CPatternTest::~CPatternTest() {
    // A failed Load can leave no pool.
    if (pool) {
        pool->Release();
    }
}

bool CPatternTest::Load() {
    state = OBJ_CREATED;
    if (!LoadSheets(&mainTexture, &whiteTexture) || !item.Load()) {
        return false;
    }
    pool.reset(new (std::nothrow) CBulletPool());
    if (!pool || !pool->Create(kPoolSize, KIND_ENEMY_BULLET)) {
        return false;
    }
    for (int i = 0; i < pool->Size(); ++i) {
        // Set once on the whole pool; the patterns do not set a target on the bullets they take.
        pool->At(i)->SetTargetKind(KIND_PLAYER);
    }
    // HitTest wants life above 0 and takes nothing from it.
    life = 5.0f;
    facing = 0;
    for (CAnimatedSprite& burst : bursts) {
        if (!burst.Load("burst01.bmp", kBurstSize, kBurstFrames)) {
            return false;
        }
    }
    return true;
}

void CPatternTest::Place() {
    state = OBJ_ACTIVE;
    frameCounter = 0;
    position = kCentre;
    entryDelay = 0;
}

void CPatternTest::Update() {
    if (!IsActive()) {
        return;
    }
    if (pool) {
        pool->Collect();
    }
    if (state == OBJ_ACTIVE) {
        // Place leaves the delay at 0, so the first call drops it to -1 and goes straight to state
        // 3; the timers start running on the update after.
        if (--entryDelay <= 0) {
            frameCounter = 0;
            state = 3;
            CObjectRegistry::Add(KIND_ENEMY, this);
            timers[0].countdown = 1;
        }
    } else if (state == 3) {
        RunTimers();
    }
    ReadKeys();
    for (std::size_t k = 0; k < 7; ++k) {
        if (keyPressed[k]) {
            CSystemSettings::SetLevel(static_cast<std::int32_t>(k));
        }
    }
    const int before = patternIndex;
    if (keyPressed[kAddKey]) {
        patternIndex = (patternIndex + 1) % kPatternCount;
    }
    if (keyPressed[kSubtractKey]) {
        // Adding the count first keeps the remainder from going negative: 0 becomes 11.
        patternIndex = (patternIndex + kPatternCount - 1) % kPatternCount;
    }
    // The counters mean different things to different patterns, so a switch must not carry them
    // over; the zero countdown also ends a long pause. Pressing both keys together cancels out and
    // leaves the running pattern undisturbed.
    if (patternIndex != before) {
        ActionTimer& timer = timers[0];
        timer.first = 0;
        timer.second = 0;
        timer.third = 0;
        timer.countdown = 0;
    }
}

void CPatternTest::ReadKeys() {
    keyPressed.fill(0);
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        // The high bit means the key is down now. Comparing it with keyHeld turns a held key into
        // one press, on the first frame only; otherwise + would step the pattern on each update.
        const bool down = (static_cast<unsigned>(GetAsyncKeyState(kKeys[k])) & 0x8000u) != 0;
        if (down) {
            keyPressed[k] = keyHeld[k] ? 0 : 1;
            keyHeld[k] = 1;
        } else {
            keyPressed[k] = 0;
            keyHeld[k] = 0;
        }
    }
}

void CPatternTest::Draw() {
    if (!CanBeHit() || mainTexture == nullptr) {
        return;
    }
    mainTexture->DrawScaledCentered(SaturatingInt(position.x), SaturatingInt(position.y), &kCell,
                                    1.0f, 1.0f, 0xFFFFFFFFu);
}

bool CPatternTest::HitTest(HitShape* shape) {
    if (!IsActive() || !CanBeHit() || !(life > 0.0f)) {
        return false;
    }
    // A miss on circles or polygon falls through to the next shape flagged; the box, tested last,
    // decides the result.
    if ((shape->flags & SHAPE_CIRCLES) && HitsCircles(*shape, kBodyRadius)) {
        return true;
    }
    if ((shape->flags & SHAPE_POLYGON) && HitsPolygon(*shape, kBodyRadius)) {
        return true;
    }
    if (shape->flags & SHAPE_BOX) {
        const RECT own = {
            SaturatingInt(position.x - kBodyRadius), SaturatingInt(position.y - kBodyRadius),
            SaturatingInt(position.x + kBodyRadius), SaturatingInt(position.y + kBodyRadius)};
        return RectsOverlap(own, shape->box) != 0;
    }
    return false;
}

void CPatternTest::TouchPlayer() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = kBodyRadius;
    CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

void CPatternTest::OnDefeated(bool) {}

bool CPatternTest::Attack0(ActionTimer* timer) {
    using Pattern = bool (CPatternTest::*)(ActionTimer*);
    static constexpr std::array<Pattern, kPatternCount> kPatterns = {
        &CPatternTest::TestPattern0, &CPatternTest::TestPattern1,  &CPatternTest::TestPattern2,
        &CPatternTest::TestPattern3, &CPatternTest::TestPattern4,  &CPatternTest::TestPattern5,
        &CPatternTest::TestPattern6, &CPatternTest::TestPattern7,  &CPatternTest::TestPattern8,
        &CPatternTest::TestPattern9, &CPatternTest::TestPattern10, &CPatternTest::TestPattern11,
    };
    // patternIndex is public, so a value set from outside could miss the table; the call then
    // fires nothing and leaves the timer as it is.
    if (patternIndex < 0 || patternIndex >= kPatternCount) {
        return false;
    }
    return (this->*kPatterns[static_cast<std::size_t>(patternIndex)])(timer);
}

namespace sorine::cast {

bool CPatternTestKind::Load() {
    return LoadSheets(&mainTexture, &whiteTexture);
}

void CPatternTestKind::Release() {
    DeleteInstances();
    live.shrink_to_fit();
    removed.shrink_to_fit();
}

bool CPatternTestKind::Spawn(const StageEvent&) {
    return SpawnAtCentre();
}

bool CPatternTestKind::SpawnAtCentre() {
    std::unique_ptr<CPatternTest> object(new (std::nothrow) CPatternTest());
    // An object that fails to load is destroyed here and does not reach `live`.
    if (!object || !object->Load()) {
        return false;
    }
    // Taken before the move, which empties `object`.
    CPatternTest* placed = object.get();
    live.push_back(std::move(object));
    placed->Place();
    return true;
}

} // namespace sorine::cast
