/*
 * Fills the roster's factory table with one entry per spawn code for the bosses, the pattern test
 * object and the knights' battle. Only the addresses of MakeRosterKind instantiations are handed
 * over, so no boss is built and no sheet is loaded here. A further boss needs its header included
 * and its own spawn code registered in the same way.
 */
#include "game/cast/boss_kinds.h"

#include "game/cast/boss_aldwenby.h"
#include "game/cast/boss_morkel.h"
#include "game/cast/boss_odra.h"
#include "game/cast/boss_pirelle.h"
#include "game/cast/boss_tokivaren.h"
#include "game/cast/knights_battle.h"
#include "game/cast/pattern_test_object.h"
#include "game/cast/boss_sefa.h"
#include "game/cast/boss_sefa2.h"
#include "game/cast/boss_talvenna.h"
#include "game/play/enemy_roster.h"

namespace sorine::cast {

void RegisterBossKinds() {
    CEnemyRoster::RegisterKind(SPAWN_BOSS_ODRA,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossOdraKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_MORKEL,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossMorkelKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_ALDWENBY,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossAldwenbyKind>>);
    CEnemyRoster::RegisterKind(SPAWN_PATTERN_TEST,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CPatternTestKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_PIRELLE,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossPirelleKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_TOKIVAREN,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossTokivarenKind>>);
    // The knights are wrapped by RosterObjectOf around the battle class itself; the other entries
    // wrap a separate kind class in RosterKindOf. The wrapper has to suit the class it is given.
    CEnemyRoster::RegisterKind(SPAWN_KNIGHTS,
                               &sorine::MakeRosterKind<sorine::RosterObjectOf<CKnightsBattle>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_TALVENNA,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossTalvennaKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_SEFA,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossSefaKind>>);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_SEFA2,
                               &sorine::MakeRosterKind<sorine::RosterKindOf<CBossSefa2Kind>>);
}

} // namespace sorine::cast
