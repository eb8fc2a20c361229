#include "game/play/object_registry.h"

#include "game/play/bullet.h"
#include "game/play/enemy_base.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

constexpr int KIND_COUNT = 5;
// List order of the passes: player, shots, enemies, bullets, items.
constexpr std::array<int, KIND_COUNT> KIND_BITS = {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY,
                                                   KIND_ENEMY_BULLET, KIND_ITEM};

struct RegistryData {
    std::array<std::vector<CGameObject*>, KIND_COUNT> lists;
    std::array<int, KIND_COUNT> pendingCount = {};
    // Bumped by ClearAll: bookkeeping stored in objects from an older epoch means "not listed",
    // so clearing never has to touch objects that may be gone.
    unsigned epoch = 1;
};

// Inlined: every hit test of every bullet starts here.
inline __attribute__((always_inline)) RegistryData& Data() {
    static RegistryData data;
    return data;
}

const std::vector<CGameObject*> kEmptyList;

constexpr unsigned kAllKinds = KIND_PLAYER | KIND_PLAYER_SHOT | KIND_ENEMY | KIND_ENEMY_BULLET |
                               KIND_ITEM;
// The list index of each kind bit (bits 0, 1, 4, 5 and 8).
constexpr std::array<int, 9> kIndexOfBit = {0, 1, -1, -1, 2, 3, -1, -1, 4};

constexpr std::size_t kPrefetchAhead = 6;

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
        if (boxed && !(Ordinary(x) && Ordinary(y))) {
            return false;
        }
        const bool farX = std::fabs(x - centreX) - reach > halfX;
        const bool farY = std::fabs(y - centreY) - reach > halfY;
        return farX | farY;
    }
};

ShapeBounds BoundsOf(const HitShape& shape) {
    ShapeBounds bounds;
    // Most shapes are one bullet's circle.
    if (shape.flags == SHAPE_CIRCLES && shape.circleCount == 1 && shape.pointCount <= 0) {
        const float r = std::fabs(shape.circleRadii[0]);
        const Vector3& c = shape.circleCentres[0];
        bounds.Take(c.x - r, c.x + r, c.y - r, c.y + r);
        bounds.Finish();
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
    ++data.epoch;
}

CGameObject* CObjectRegistry::GetFirst(int kind) {
    if (kind != KIND_PLAYER) {
        return nullptr;
    }
    const std::vector<CGameObject*>& players = Data().lists[0];
    return players.empty() ? nullptr : players.front();
}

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
        // Receivers may add to or empty lists (a bar break clears bullets): re-read the list
        // after every hit test; skipping the ones out of reach runs nothing.
        const std::vector<CGameObject*>& list = data.lists[k];
        for (std::size_t i = 0; i < list.size(); ++i) {
            CGameObject* const* objects = list.data();
            const std::size_t count = list.size();
            while (i < count && bounds.Clear(*objects[i])) {
                ++i;
            }
            if (i == count) {
                break;
            }
            if (objects[i]->HitTest(shape)) {
                if ((flags & HIT_STOP_AT_FIRST) != 0) {
                    return true;
                }
                hit = true;
            }
        }
    }
    return hit;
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
    for (int index : {3, 4}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Draw();
        }
    }
}

void CObjectRegistry::DrawEnemyCutIns() {
    // Every object of the enemy list is an enemy base.
    const std::vector<CGameObject*>& list = Data().lists[2];
    for (std::size_t i = 0; i < list.size(); ++i) {
        static_cast<CEnemyBase*>(list[i])->DrawCutIn();
    }
}

void CObjectRegistry::HoldActors() {
    RegistryData& data = Data();
    for (int index : {0, 2}) {
        const std::vector<CGameObject*>& list = data.lists[index];
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Hold();
        }
    }
}

void CObjectRegistry::ReleaseActors() {
    RegistryData& data = Data();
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
