// The process-wide directory of live play-field objects, one list per kind: hit-test
// broadcast, nearest-target search and the once-a-frame passes. Owns nothing; removals are
// queued and applied once a frame so an object may end itself in the middle of a pass.
#pragma once

#include "game/play/game_object.h"

#include <cstdint>
#include <vector>

constexpr int KIND_PLAYER = 1;
constexpr int KIND_PLAYER_SHOT = 2;
constexpr int KIND_ENEMY = 16;
constexpr int KIND_ENEMY_BULLET = 32;
constexpr int KIND_ITEM = 256;

constexpr int HIT_STOP_AT_FIRST = 0x1000;

// Where aims go when no player is registered.
constexpr float DEFAULT_AIM_X = 289.0f;
constexpr float DEFAULT_AIM_Y = 600.0f;

class CObjectRegistry {
public:
    // An object is listed at most once per kind; adding it again while its removal is queued
    // cancels the removal instead.
    static void Add(int kind, CGameObject* object);
    static void Remove(int kind, CGameObject* object);
    static void ApplyRemovals();
    static void ClearAll();

    static CGameObject* GetFirst(int kind);
    static bool HitTest(int kindMask, HitShape* shape, int flags);
    // False only when HitTest, called now, would offer no object of the mask's kinds a shape
    // without a box whose parts all lie within extent of the point on x and on y.
    static bool MayReach(int kindMask, const Vector3& point, float extent);
    static CGameObject* FindNearest(std::uint8_t kindMask, const Vector3& point);
    static void VanishBullets(std::uint8_t kindMask, bool dropItem, bool autoCollect);
    static void UpdateBulletsAndItems();
    static void DrawBulletsAndItems();
    static void DrawEnemyCutIns();
    static void HoldActors();
    static void ReleaseActors();

    // The listed objects of one kind, in list order (empty for any other value).
    static const std::vector<CGameObject*>& List(int kind);
    // Room for this many objects per kind, so lists do not grow during a stage.
    static void Reserve(std::size_t perKind);

    // Opened around a run of hit tests (the player's shots, one after another) by a caller that
    // vouches that, while it lives, no code outside the registry's own calls to objects moves
    // an enemy or changes its reach. The enemies' positions are then read once and kept until
    // a call to any object or a change of the enemy list, instead of for every shape.
    class SteadyEnemies {
    public:
        SteadyEnemies();
        ~SteadyEnemies();
        SteadyEnemies(const SteadyEnemies&) = delete;
        SteadyEnemies& operator=(const SteadyEnemies&) = delete;
    };

private:
    static int IndexOf(int kind);
    static void EraseFromList(int index);
};
