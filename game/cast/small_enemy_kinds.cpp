/*
 * Ties each small-enemy spawn type to a factory for its kind class in the enemy roster.
 */
#include "game/cast/small_enemy_kinds.h"

#include "game/play/enemy_roster.h"

namespace sorine::cast {

namespace {

template <class Kind>
void Register(int spawnType) {
    // Only the factory's address is stored, so registering creates no kind object.
    CEnemyRoster::RegisterKind(spawnType, &sorine::MakeRosterKind<sorine::RosterKindOf<Kind>>);
}

}  // namespace

void RegisterSmallEnemyKinds() {
    Register<CEnemy01AKind>(SPAWN_ENEMY01A);
    Register<CEnemy02AKind>(SPAWN_ENEMY02A);
    Register<CEnemy02BKind>(SPAWN_ENEMY02B);
    Register<CEnemy01BKind>(SPAWN_ENEMY01B);
    Register<CZako01AKind>(SPAWN_ZAKO01A);
    Register<CKnight01AKind>(SPAWN_KNIGHT01A);
    Register<CZako01BKind>(SPAWN_ZAKO01B);
    Register<CZako01CKind>(SPAWN_ZAKO01C);
    Register<CZako02Kind>(SPAWN_ZAKO02);
    Register<CKnight01BKind>(SPAWN_KNIGHT01B);
    Register<CKnight02Kind>(SPAWN_KNIGHT02);
    // The last two are control-demo kinds: they are registered like the others, but their Spawn
    // from a stage event returns false.
    Register<CEnemy01CKind>(SPAWN_ENEMY01C);
    Register<CEnemy01DKind>(SPAWN_ENEMY01D);
}

}  // namespace sorine::cast
