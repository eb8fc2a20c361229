// The kind managers of the thirteen small-enemy classes: each owns its instances (live, then
// removed until the roster is rebuilt) and the two pictures they share, and spawns instances
// from stage events or, for the control-demo kinds, at given points.
#pragma once

#include "game/cast/enemy01.h"
#include "game/cast/enemy02.h"
#include "game/cast/knight_kinds.h"
#include "game/cast/zako.h"
#include "game/play/enemy_kind.h"

#include <memory>
#include <new>

namespace sorine::cast {

template <class Enemy>
class CSmallEnemyKind : public CEnemyKind {
public:
    CSmallEnemyKind() = default;
    ~CSmallEnemyKind() { Release(); }
    CSmallEnemyKind(const CSmallEnemyKind&) = delete;
    CSmallEnemyKind& operator=(const CSmallEnemyKind&) = delete;

    bool Load() { return LoadSheet(Enemy::kSheet, &mainTexture, &whiteTexture); }

    void Release() {
        DeleteInstances();
        live.shrink_to_fit();
        removed.shrink_to_fit();
    }

    bool Spawn(const StageEvent& event) {
        Enemy* enemy = Create();
        if (enemy == nullptr) {
            return false;
        }
        enemy->PlaceFromEvent(event);
        return true;
    }

protected:
    // A new, loaded instance appended to the live list; null when it cannot be made or loaded.
    Enemy* Create() {
        std::unique_ptr<Enemy> enemy(new (std::nothrow) Enemy());
        if (!enemy || !enemy->Load()) {
            return nullptr;
        }
        Enemy* placed = enemy.get();
        live.push_back(std::move(enemy));
        return placed;
    }
};

// The control-demo kinds are spawned at given points; a stage event never spawns them.
template <class Enemy>
class CDemoEnemyKind : public CSmallEnemyKind<Enemy> {
public:
    bool Spawn(const StageEvent&) { return false; }
    bool Spawn(const Vector3& start, const Vector3& target, const Vector3& exit, int delay) {
        Enemy* enemy = this->Create();
        if (enemy == nullptr) {
            return false;
        }
        enemy->Place(start, target, exit, delay);
        return true;
    }
};

// Fills the roster's factory table with the eleven stage kinds and the two control-demo kinds.
void RegisterSmallEnemyKinds();

}  // namespace sorine::cast

class CEnemy01AKind : public sorine::cast::CSmallEnemyKind<CEnemy01A> {};
class CEnemy01BKind : public sorine::cast::CSmallEnemyKind<CEnemy01B> {};
class CEnemy01CKind : public sorine::cast::CDemoEnemyKind<CEnemy01C> {};
class CEnemy01DKind : public sorine::cast::CDemoEnemyKind<CEnemy01D> {};
class CEnemy02AKind : public sorine::cast::CSmallEnemyKind<CEnemy02A> {};
class CEnemy02BKind : public sorine::cast::CSmallEnemyKind<CEnemy02B> {};
class CZako01AKind : public sorine::cast::CSmallEnemyKind<CZako01A> {};
class CZako01BKind : public sorine::cast::CSmallEnemyKind<CZako01B> {};
class CZako01CKind : public sorine::cast::CSmallEnemyKind<CZako01C> {};
class CZako02Kind : public sorine::cast::CSmallEnemyKind<CZako02> {};
class CKnight01AKind : public sorine::cast::CSmallEnemyKind<CKnight01A> {};
class CKnight01BKind : public sorine::cast::CSmallEnemyKind<CKnight01B> {};
class CKnight02Kind : public sorine::cast::CSmallEnemyKind<CKnight02> {};
