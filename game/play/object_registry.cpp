#include "game/play/object_registry.h"

#include "game/play/bullet.h"
#include "game/play/enemy_base.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int KIND_COUNT = 5;
// List order of the passes: player, shots, enemies, bullets, items.
constexpr std::array<int, KIND_COUNT> KIND_BITS = {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY,
                                                   KIND_ENEMY_BULLET, KIND_ITEM};

// Where the enemies stand and how far they reach, in list order, read once for the hit tests of
// a steady scope. Any call out to an object and any change of the enemy list makes it stale.
// Padded so eight can always be loaded at once.
struct EnemyBoxes {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> reach;
    std::size_t count = 0;
    bool valid = false;
};

struct RegistryData {
    std::array<std::vector<CGameObject*>, KIND_COUNT> lists;
    std::array<int, KIND_COUNT> pendingCount = {};
    // Bumped by ClearAll: bookkeeping stored in objects from an older epoch means "not listed",
    // so clearing never has to touch objects that may be gone.
    unsigned epoch = 1;
    // Steady-enemy scopes open, and calls out to objects under way.
    int steadyScopes = 0;
    int dispatchDepth = 0;
    EnemyBoxes enemyBoxes;
};

// Inlined: every hit test of every bullet starts here.
inline __attribute__((always_inline)) RegistryData& Data() {
    static RegistryData data;
    return data;
}

const std::vector<CGameObject*> kEmptyList;

// Around a pass that runs objects' own code: that code may move anything, so the enemy boxes
// are not used inside it and are stale after it.
class CallingOut {
public:
    explicit CallingOut(RegistryData& data) : data_(data) { ++data_.dispatchDepth; }
    ~CallingOut() {
        --data_.dispatchDepth;
        data_.enemyBoxes.valid = false;
    }
    CallingOut(const CallingOut&) = delete;
    CallingOut& operator=(const CallingOut&) = delete;

private:
    RegistryData& data_;
};

constexpr unsigned kAllKinds = KIND_PLAYER | KIND_PLAYER_SHOT | KIND_ENEMY | KIND_ENEMY_BULLET |
                               KIND_ITEM;
// The list index of each kind bit (bits 0, 1, 4, 5 and 8).
constexpr std::array<int, 9> kIndexOfBit = {0, 1, -1, -1, 2, 3, -1, -1, 4};

constexpr std::size_t kPrefetchAhead = 6;
constexpr int kEnemyIndex = 2;

void Prefetch(const CGameObject* object) {
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
}

// The cheap reject in front of the receivers' hit tests. A shape part beyond this is not
// bounded at all; within it float rounding stays far below the margin and box truncation moves
// an edge by less than a pixel. Boxes alone need receivers at ordinary coordinates too, where
// the sign-of-difference overlap test cannot wrap.
constexpr float kRejectLimit = 65536.0f;
constexpr float kRejectMargin = 2.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Ordinary(float v) {
    return std::fabs(v) <= kRejectLimit; // false for NaN
}

// The box around every part of a shape a receiver can test, widened by the margin; empty for
// a shape without parts, everything for one that cannot be bounded.
struct ShapeBounds {
    float minX = kInfinity;
    float maxX = -kInfinity;
    float minY = kInfinity;
    float maxY = -kInfinity;
    bool boxed = false;
    // Centre and half sizes, for the test of each receiver.
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfX = 0.0f;
    float halfY = 0.0f;

    void Take(float x0, float x1, float y0, float y1) {
        if (!Ordinary(x0) || !Ordinary(x1) || !Ordinary(y0) || !Ordinary(y1)) {
            Unbounded();
            return;
        }
        minX = std::min(minX, std::min(x0, x1) - kRejectMargin);
        maxX = std::max(maxX, std::max(x0, x1) + kRejectMargin);
        minY = std::min(minY, std::min(y0, y1) - kRejectMargin);
        maxY = std::max(maxY, std::max(y0, y1) + kRejectMargin);
    }
    void Unbounded() {
        minX = -kInfinity;
        maxX = kInfinity;
        minY = -kInfinity;
        maxY = kInfinity;
    }
    // An unbounded box gives a NaN centre, which rejects nothing; an empty one a negative
    // infinite size, which every bounded receiver is clear of.
    void Finish() {
        if (minX > maxX) {
            halfX = -kInfinity;
            halfY = -kInfinity;
            return;
        }
        centreX = (minX + maxX) * 0.5f;
        centreY = (minY + maxY) * 0.5f;
        halfX = (maxX - minX) * 0.5f;
        halfY = (maxY - minY) * 0.5f;
    }

    // True when the receiver certainly cannot react to the shape: its reach ends outside the
    // box (rounding here is far below the margin). An infinite reach or a NaN anywhere never
    // compares as clear. Both axes are tested without a branch between them, so the walk over
    // a list stays predictable.
    bool Clear(const CGameObject& object) const {
        const float reach = object.hitReach;
        const float x = object.position.x;
        const float y = object.position.y;
        const bool farX = std::fabs(x - centreX) - reach > halfX;
        const bool farY = std::fabs(y - centreY) - reach > halfY;
        return (farX | farY) && (!boxed || (Ordinary(x) && Ordinary(y)));
    }
};

ShapeBounds BoundsOf(const HitShape& shape) {
    ShapeBounds bounds;
    // Most shapes are one bullet's circle: its box is the circle's own, widened by the margin.
    if (shape.flags == SHAPE_CIRCLES && shape.circleCount == 1 && shape.pointCount <= 0) {
        const float r = std::fabs(shape.circleRadii[0]);
        const Vector3& c = shape.circleCentres[0];
        // Both sides of the circle within the limit (false for a NaN).
        const bool ordinaryX = std::fabs(c.x) + r <= kRejectLimit;
        const bool ordinaryY = std::fabs(c.y) + r <= kRejectLimit;
        if (ordinaryX & ordinaryY) {
            bounds.centreX = c.x;
            bounds.centreY = c.y;
            bounds.halfX = r + kRejectMargin;
            bounds.halfY = r + kRejectMargin;
        } else {
            bounds.Unbounded();
            bounds.Finish();
        }
        return bounds;
    }
    if ((shape.flags & ~(SHAPE_CIRCLES | SHAPE_POLYGON | SHAPE_BOX)) != 0) {
        bounds.Unbounded();
        bounds.Finish();
        return bounds;
    }
    // Circles and points count even without their flag: a receiver may test them anyway.
    const int circles = ClampedCircleCount(shape);
    for (int i = 0; i < circles; ++i) {
        // A negative radius widens the reach as much as a positive one.
        const float r = std::fabs(shape.circleRadii[i]);
        const Vector3& c = shape.circleCentres[i];
        bounds.Take(c.x - r, c.x + r, c.y - r, c.y + r);
    }
    const int points = ClampedPointCount(shape);
    for (int i = 0; i < points; ++i) {
        bounds.Take(shape.points[i].x, shape.points[i].x, shape.points[i].y, shape.points[i].y);
    }
    if ((shape.flags & SHAPE_BOX) != 0) {
        const RECT& b = shape.box;
        bounds.boxed = true;
        bounds.Take(static_cast<float>(b.left), static_cast<float>(b.right),
                    static_cast<float>(b.top), static_cast<float>(b.bottom));
    }
    bounds.Finish();
    return bounds;
}

void FillEnemyBoxes(EnemyBoxes& boxes, const std::vector<CGameObject*>& list) {
    const std::size_t count = list.size();
    const std::size_t padded = count + 7;
    boxes.x.resize(padded);
    boxes.y.resize(padded);
    boxes.reach.resize(padded);
    for (std::size_t i = 0; i < count; ++i) {
        const CGameObject& object = *list[i];
        boxes.x[i] = object.position.x;
        boxes.y[i] = object.position.y;
        boxes.reach[i] = object.hitReach;
    }
    boxes.count = count;
    boxes.valid = true;
}

#if defined(__SSE2__)
// ShapeBounds::Clear for four receivers from i, in the same single-precision steps: a bit set
// for each that is clear.
template <bool Boxed>
inline int ClearMask(const EnemyBoxes& boxes, std::size_t i, __m128 centreX, __m128 centreY,
                     __m128 halfX, __m128 halfY) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 x = _mm_loadu_ps(&boxes.x[i]);
    const __m128 y = _mm_loadu_ps(&boxes.y[i]);
    const __m128 reach = _mm_loadu_ps(&boxes.reach[i]);
    const __m128 farX =
        _mm_cmpgt_ps(_mm_sub_ps(_mm_and_ps(_mm_sub_ps(x, centreX), magnitude), reach), halfX);
    const __m128 farY =
        _mm_cmpgt_ps(_mm_sub_ps(_mm_and_ps(_mm_sub_ps(y, centreY), magnitude), reach), halfY);
    __m128 clear = _mm_or_ps(farX, farY);
    if (Boxed) {
        // A box shape never counts a receiver at extreme coordinates as clear.
        const __m128 limit = _mm_set1_ps(kRejectLimit);
        clear = _mm_and_ps(clear, _mm_and_ps(_mm_cmple_ps(_mm_and_ps(x, magnitude), limit),
                                             _mm_cmple_ps(_mm_and_ps(y, magnitude), limit)));
    }
    return _mm_movemask_ps(clear);
}

template <bool Boxed>
std::size_t FirstInReachOf(const ShapeBounds& bounds, const EnemyBoxes& boxes, std::size_t i) {
    const std::size_t count = boxes.count;
    const __m128 centreX = _mm_set1_ps(bounds.centreX);
    const __m128 centreY = _mm_set1_ps(bounds.centreY);
    const __m128 halfX = _mm_set1_ps(bounds.halfX);
    const __m128 halfY = _mm_set1_ps(bounds.halfY);
    // Eight at a time: most walks find no receiver in reach at all.
    for (; i < count; i += 8) {
        const int low = ClearMask<Boxed>(boxes, i, centreX, centreY, halfX, halfY);
        const int high = ClearMask<Boxed>(boxes, i + 4, centreX, centreY, halfX, halfY);
        const int mask = low | (high << 4);
        if (mask != 0xFF) {
            return std::min(count, i + static_cast<std::size_t>(__builtin_ctz(~mask & 0xFF)));
        }
    }
    return count;
}
#endif

// The first receiver from i on that the shape may reach, or the count.
std::size_t FirstInReach(const ShapeBounds& bounds, const EnemyBoxes& boxes, std::size_t i) {
#if defined(__SSE2__)
    return bounds.boxed ? FirstInReachOf<true>(bounds, boxes, i)
                        : FirstInReachOf<false>(bounds, boxes, i);
#else
    const std::size_t count = boxes.count;
    for (; i < count; ++i) {
        if (bounds.boxed && !(Ordinary(boxes.x[i]) && Ordinary(boxes.y[i]))) {
            return i;
        }
        const bool farX = std::fabs(boxes.x[i] - bounds.centreX) - boxes.reach[i] > bounds.halfX;
        const bool farY = std::fabs(boxes.y[i] - bounds.centreY) - boxes.reach[i] > bounds.halfY;
        if (!(farX | farY)) {
            return i;
        }
    }
    return count;
#endif
}

} // namespace

int CObjectRegistry::IndexOf(int kind) {
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (KIND_BITS[i] == kind) {
            return i;
        }
    }
    return -1;
}

void CObjectRegistry::Add(int kind, CGameObject* object) {
    const int index = IndexOf(kind);
    if (index < 0 || object == nullptr) {
        return;
    }
    RegistryData& data = Data();
    if (index == kEnemyIndex) {
        data.enemyBoxes.valid = false;
    }
    if (object->registryEpoch_ != data.epoch) {
        object->registryEpoch_ = data.epoch;
        object->listedKinds_ = 0;
        object->pendingKinds_ = 0;
    }
    if ((object->pendingKinds_ & kind) != 0) {
        // Re-fired in the frame it ended: it stays listed and must survive ApplyRemovals.
        object->pendingKinds_ &= ~kind;
        --data.pendingCount[index];
    }
    if ((object->listedKinds_ & kind) != 0) {
        return;
    }
    object->listedKinds_ |= kind;
    data.lists[index].push_back(object);
}

void CObjectRegistry::Remove(int kind, CGameObject* object) {
    const int index = IndexOf(kind);
    if (index < 0 || object == nullptr) {
        return;
    }
    RegistryData& data = Data();
    if (object->registryEpoch_ != data.epoch || (object->listedKinds_ & kind) == 0 ||
        (object->pendingKinds_ & kind) != 0) {
        return;
    }
    object->pendingKinds_ |= kind;
    ++data.pendingCount[index];
}

void CObjectRegistry::EraseFromList(int index) {
    RegistryData& data = Data();
    const int kind = KIND_BITS[index];
    std::vector<CGameObject*>& list = data.lists[index];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CGameObject* object = list[i];
        if (i + kPrefetchAhead < list.size()) {
            __builtin_prefetch(list[i + kPrefetchAhead]);
        }
        if ((object->pendingKinds_ & kind) != 0) {
            object->pendingKinds_ &= ~kind;
            object->listedKinds_ &= ~kind;
        } else {
            list[kept++] = object;
        }
    }
    list.resize(kept);
    data.pendingCount[index] = 0;
    if (index == kEnemyIndex) {
        data.enemyBoxes.valid = false;
    }
}

void CObjectRegistry::ApplyRemovals() {
    // Kinds 1, 16, 2, 32, 256: the order only matters for objects listed under several.
    static constexpr std::array<int, KIND_COUNT> order = {0, 2, 1, 3, 4};
    RegistryData& data = Data();
    for (int index : order) {
        if (data.pendingCount[index] > 0) {
            EraseFromList(index);
        }
    }
}

void CObjectRegistry::ClearAll() {
    RegistryData& data = Data();
    for (int i = 0; i < KIND_COUNT; ++i) {
        data.lists[i].clear();
        data.pendingCount[i] = 0;
    }
    data.enemyBoxes.valid = false;
    ++data.epoch;
}

CGameObject* CObjectRegistry::GetFirst(int kind) {
    if (kind != KIND_PLAYER) {
        return nullptr;
    }
    const std::vector<CGameObject*>& players = Data().lists[0];
    return players.empty() ? nullptr : players.front();
}

namespace {

enum class Walked { Missed, Hit, Stopped };

Walked Answered(bool answer, int flags) {
    if (!answer) {
        return Walked::Missed;
    }
    return (flags & HIT_STOP_AT_FIRST) != 0 ? Walked::Stopped : Walked::Hit;
}

// The enemy list of a steady scope: the same walk over boxes read once, read again after every
// call out. Out of line, so the common walk keeps its registers.
__attribute__((noinline)) Walked WalkSteadyEnemies(RegistryData& data, const ShapeBounds& bounds,
                                                   HitShape* shape, int flags) {
    const std::vector<CGameObject*>& list = data.lists[kEnemyIndex];
    EnemyBoxes& boxes = data.enemyBoxes;
    Walked walked = Walked::Missed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!boxes.valid) {
            FillEnemyBoxes(boxes, list);
        }
        i = FirstInReach(bounds, boxes, i);
        if (i == boxes.count) {
            break;
        }
        ++data.dispatchDepth;
        const bool answer = list[i]->HitTest(shape);
        --data.dispatchDepth;
        boxes.valid = false;
        const Walked now = Answered(answer, flags);
        if (now == Walked::Stopped) {
            return now;
        }
        walked = now == Walked::Hit ? now : walked;
    }
    return walked;
}

// Receivers may add to or empty lists (a bar break clears bullets): the list is re-read after
// every hit test; skipping the ones out of reach runs nothing.
Walked WalkList(RegistryData& data, int k, const ShapeBounds& bounds, HitShape* shape,
                int flags) {
    const std::vector<CGameObject*>& list = data.lists[k];
    Walked walked = Walked::Missed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CGameObject* const* objects = list.data();
        const std::size_t count = list.size();
        while (i < count && bounds.Clear(*objects[i])) {
            ++i;
        }
        if (i == count) {
            break;
        }
        ++data.dispatchDepth;
        const bool answer = objects[i]->HitTest(shape);
        --data.dispatchDepth;
        data.enemyBoxes.valid = false;
        const Walked now = Answered(answer, flags);
        if (now == Walked::Stopped) {
            return now;
        }
        walked = now == Walked::Hit ? now : walked;
    }
    return walked;
}

} // namespace

bool CObjectRegistry::HitTest(int kindMask, HitShape* shape, int flags) {
    RegistryData& data = Data();
    bool hit = false;
    // Receivers may write the shape's totals, never its parts: the bounds hold for the call.
    const ShapeBounds bounds = BoundsOf(*shape);
    // The kinds of the mask in list order, which is the order of their bits.
    unsigned kinds = static_cast<unsigned>(kindMask) & kAllKinds;
    while (kinds != 0) {
        const int k = kIndexOfBit[__builtin_ctz(kinds)];
        kinds &= kinds - 1;
        const Walked walked =
            k == kEnemyIndex && data.steadyScopes > 0 && data.dispatchDepth == 0
                ? WalkSteadyEnemies(data, bounds, shape, flags)
                : WalkList(data, k, bounds, shape, flags);
        if (walked == Walked::Stopped) {
            return true;
        }
        hit = hit || walked == Walked::Hit;
    }
    return hit;
}

bool CObjectRegistry::MayReach(int kindMask, const Vector3& point, float extent) {
    RegistryData& data = Data();
    // The box HitTest would find for such a shape lies inside this one.
    const bool ordinaryX = std::fabs(point.x) + extent <= kRejectLimit;
    const bool ordinaryY = std::fabs(point.y) + extent <= kRejectLimit;
    if (!(ordinaryX & ordinaryY) || !(extent >= 0.0f)) {
        return true;
    }
    ShapeBounds bounds;
    bounds.centreX = point.x;
    bounds.centreY = point.y;
    bounds.halfX = extent + kRejectMargin;
    bounds.halfY = extent + kRejectMargin;
    unsigned kinds = static_cast<unsigned>(kindMask) & kAllKinds;
    while (kinds != 0) {
        const int k = kIndexOfBit[__builtin_ctz(kinds)];
        kinds &= kinds - 1;
        if (k == kEnemyIndex && data.steadyScopes > 0 && data.dispatchDepth == 0) {
            EnemyBoxes& boxes = data.enemyBoxes;
            if (!boxes.valid) {
                FillEnemyBoxes(boxes, data.lists[k]);
            }
            if (FirstInReach(bounds, boxes, 0) < boxes.count) {
                return true;
            }
            continue;
        }
        for (const CGameObject* object : data.lists[k]) {
            if (!bounds.Clear(*object)) {
                return true;
            }
        }
    }
    return false;
}

CGameObject* CObjectRegistry::FindNearest(std::uint8_t kindMask, const Vector3& point) {
    RegistryData& data = Data();
    float best = 2097152.0f;
    CGameObject* bestObject = nullptr;
    // Items are never searched.
    for (int k = 0; k < KIND_COUNT - 1; ++k) {
        if ((kindMask & KIND_BITS[k]) == 0) {
            continue;
        }
        for (CGameObject* object : data.lists[k]) {
            const float dx = object->position.x - point.x;
            const float dy = object->position.y - point.y;
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                bestObject = object;
            }
        }
    }
    return bestObject;
}

void CObjectRegistry::VanishBullets(std::uint8_t kindMask, bool dropItem, bool autoCollect) {
    RegistryData& data = Data();
    const CallingOut out(data);
    for (int index : {1, 3}) {
        const int kind = KIND_BITS[index];
        if ((kindMask & kind) == 0) {
            continue;
        }
        std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            static_cast<CBullet*>(list[i])->Vanish(dropItem, autoCollect);
        }
        for (CGameObject* object : list) {
            object->listedKinds_ &= ~kind;
            object->pendingKinds_ &= ~kind;
        }
        list.clear();
        data.pendingCount[index] = 0;
    }
}

void CObjectRegistry::UpdateBulletsAndItems() {
    RegistryData& data = Data();
    const CallingOut out(data);
    for (int index : {3, 4}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The objects lie wherever their pools keep them: the first two lines of one a few
            // places ahead are fetched while this one updates.
            if (i + kPrefetchAhead < list.size()) {
                Prefetch(list[i + kPrefetchAhead]);
            }
            list[i]->Update();
        }
    }
}

void CObjectRegistry::DrawBulletsAndItems() {
    RegistryData& data = Data();
    const CallingOut out(data);
    for (int index : {3, 4}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Draw();
        }
    }
}

void CObjectRegistry::DrawEnemyCutIns() {
    const CallingOut out(Data());
    // Every object of the enemy list is an enemy base.
    const std::vector<CGameObject*>& list = Data().lists[2];
    for (std::size_t i = 0; i < list.size(); ++i) {
        static_cast<CEnemyBase*>(list[i])->DrawCutIn();
    }
}

void CObjectRegistry::HoldActors() {
    RegistryData& data = Data();
    const CallingOut out(data);
    for (int index : {0, 2}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Hold();
        }
    }
}

void CObjectRegistry::ReleaseActors() {
    RegistryData& data = Data();
    const CallingOut out(data);
    for (int index : {0, 2}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Release();
        }
    }
}

const std::vector<CGameObject*>& CObjectRegistry::List(int kind) {
    const int index = IndexOf(kind);
    return index < 0 ? kEmptyList : Data().lists[index];
}

void CObjectRegistry::Reserve(std::size_t perKind) {
    for (std::vector<CGameObject*>& list : Data().lists) {
        list.reserve(perKind);
    }
}

CObjectRegistry::SteadyEnemies::SteadyEnemies() {
    RegistryData& data = Data();
    ++data.steadyScopes;
    data.enemyBoxes.valid = false;
}

CObjectRegistry::SteadyEnemies::~SteadyEnemies() {
    RegistryData& data = Data();
    --data.steadyScopes;
    data.enemyBoxes.valid = false;
}
