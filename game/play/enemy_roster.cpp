/*
 * Maps the spawn types of a stage script to fixed slots and keeps at most one kind in each.
 * Factories are registered first, in a table shared by all rosters; SpawnStageEnemies then creates
 * and loads each kind at its first event and passes it the events. UpdateAll, DrawAll and
 * ReleaseAll walk the slots in fixed orders and skip the empty ones.
 */
#include "game/play/enemy_roster.h"

#include "game/engine/saturate.h"

#include <cassert>
#include <vector>

namespace {

struct SpawnSlot {
    int type;
    int slot;
};

// Slot numbers do not follow the type numbers: type 109 has slot 19 and type 110 has slot 18. A
// new entry also needs its slot in both order tables below, or its kind would never be updated or
// released.
constexpr std::array<SpawnSlot, sorine::kRosterSlots> kSpawnSlots = {{
    {SPAWN_ENEMY01A, 0},        {SPAWN_ENEMY02A, 1},      {SPAWN_ENEMY02B, 2},
    {SPAWN_ENEMY01B, 3},        {SPAWN_ZAKO01A, 4},       {SPAWN_KNIGHT01A, 5},
    {SPAWN_ZAKO01B, 6},         {SPAWN_ZAKO01C, 7},       {SPAWN_ZAKO02, 8},
    {SPAWN_KNIGHT01B, 9},       {SPAWN_KNIGHT02, 10},     {SPAWN_BOSS_ODRA, 11},
    {SPAWN_BOSS_SEFA, 12},      {SPAWN_BOSS_PIRELLE, 13}, {SPAWN_BOSS_TALVENNA, 14},
    {SPAWN_BOSS_MORKEL, 15},    {SPAWN_BOSS_SEFA2, 16},   {SPAWN_BOSS_ALDWENBY, 17},
    {SPAWN_BOSS_TOKIVAREN, 18}, {SPAWN_KNIGHTS, 19},      {SPAWN_PATTERN_TEST, 20},
    {SPAWN_ENEMY01C, 21},       {SPAWN_ENEMY01D, 22},
}};

// The knights battle (19) updates before tokivaren (18); the control-demo kinds before the
// pattern test object.
constexpr std::array<int, sorine::kRosterSlots> kUpdateOrder = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 18, 21, 22, 20};
// Runs down the slot numbers except that 20 comes first. It is not the exact reverse of the update
// order, since 19 comes before 18 in both.
constexpr std::array<int, sorine::kRosterSlots> kReleaseOrder = {
    20, 22, 21, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

// A local static is built at first use, so kinds can register even during static initialisation.
// Entries start out null.
std::array<sorine::RosterKindFactory, sorine::kRosterSlots>& Factories() {
    static std::array<sorine::RosterKindFactory, sorine::kRosterSlots> table{};
    return table;
}

bool IsControlDemoType(int type) {
    return type == SPAWN_ENEMY01C || type == SPAWN_ENEMY01D;
}

} // namespace

int CEnemyRoster::SlotOf(int spawnType) {
    for (const SpawnSlot& s : kSpawnSlots) {
        if (s.type == spawnType) {
            return s.slot;
        }
    }
    return -1;
}

bool CEnemyRoster::RegisterKind(int spawnType, sorine::RosterKindFactory factory) {
    int slot = SlotOf(spawnType);
    if (slot < 0) {
        return false;
    }
    Factories()[slot] = factory;
    return true;
}

sorine::RosterKind* CEnemyRoster::KindOf(int spawnType) const {
    int slot = SlotOf(spawnType);
    return slot < 0 ? nullptr : slots_[slot].get();
}

bool CEnemyRoster::EnsureKindLoaded(int spawnType) {
    int slot = SlotOf(spawnType);
    if (slot < 0) {
        return false;
    }
    if (slots_[slot]) {
        return true;
    }
    sorine::RosterKindFactory factory = Factories()[slot];
    if (!factory) {
        return false;
    }
    std::unique_ptr<sorine::RosterKind> kind = factory();
    if (!kind) {
        return false;
    }
    // A kind that failed to load is not kept: a later call would otherwise report it ready.
    if (!kind->Load()) {
        // Gives back whatever a partial load acquired before the object is deleted on return.
        kind->Release();
        return false;
    }
    slots_[slot] = std::move(kind);
    return true;
}

// Stops at the first event that fails, and enemies spawned by earlier events stay. An unknown type
// or one without a factory counts as a failure.
bool CEnemyRoster::SpawnStageEnemies(const CStageScript* script) {
    assert(script);
    std::vector<StageEvent*> events;
    script->Select(STAGE_CAT_ENEMY, events);
    for (const StageEvent* e : events) {
        int type = SaturatingInt(e->value[0]);
        if (!EnsureKindLoaded(type)) {
            return false;
        }
        // These kinds are loaded but not spawned here; KindOf gives access to them.
        if (IsControlDemoType(type)) {
            continue;
        }
        // SlotOf cannot give -1 here, because EnsureKindLoaded has already succeeded for this
        // type.
        if (!slots_[SlotOf(type)]->Spawn(*e)) {
            return false;
        }
    }
    return true;
}

void CEnemyRoster::UpdateAll() {
    for (int slot : kUpdateOrder) {
        if (slots_[slot]) {
            slots_[slot]->UpdateAll();
        }
    }
}

void CEnemyRoster::DrawAll() {
    for (int slot : kUpdateOrder) {
        if (slots_[slot]) {
            slots_[slot]->DrawAll();
        }
    }
}

void CEnemyRoster::ReleaseAll() {
    for (int slot : kReleaseOrder) {
        if (slots_[slot]) {
            slots_[slot]->Release();
            // Emptying the slot makes a second call harmless, which matters because the destructor
            // calls ReleaseAll again.
            slots_[slot].reset();
        }
    }
}
