// The enemy roster: one kind per spawn type of the stage scripts, created on first use,
// driven once a frame and released at the end of the stage. The kinds live in a higher layer,
// which registers a factory per spawn type; a type without one cannot be spawned.
#pragma once

#include "game/play/stage_script.h"

#include <array>
#include <memory>

constexpr int SPAWN_ENEMY01A = 1;
constexpr int SPAWN_ENEMY02A = 2;
constexpr int SPAWN_ENEMY02B = 3;
constexpr int SPAWN_ENEMY01B = 4;
constexpr int SPAWN_ZAKO01A = 5;
constexpr int SPAWN_KNIGHT01A = 6;
constexpr int SPAWN_ZAKO01B = 7;
constexpr int SPAWN_ZAKO01C = 8;
constexpr int SPAWN_ZAKO02 = 9;
constexpr int SPAWN_KNIGHT01B = 10;
constexpr int SPAWN_KNIGHT02 = 11;
constexpr int SPAWN_BOSS_ODRA = 101;
constexpr int SPAWN_BOSS_SEFA = 102;
constexpr int SPAWN_BOSS_PIRELLE = 103;
constexpr int SPAWN_BOSS_TALVENNA = 104;
constexpr int SPAWN_BOSS_MORKEL = 105;
constexpr int SPAWN_BOSS_SEFA2 = 106;
constexpr int SPAWN_BOSS_ALDWENBY = 107;
constexpr int SPAWN_KNIGHTS = 109;
constexpr int SPAWN_BOSS_TOKIVAREN = 110;
constexpr int SPAWN_ENEMY01C = 201;
constexpr int SPAWN_ENEMY01D = 202;
constexpr int SPAWN_PATTERN_TEST = 999;

namespace sorine {

constexpr int kRosterSlots = 23;

// What the roster calls on the kind in a slot: a kind manager, or the knights battle, which
// stands in its slot by itself.
class RosterKind {
public:
    virtual ~RosterKind() = default;
    virtual bool Load() = 0;
    virtual bool Spawn(const StageEvent& event) = 0;
    virtual void UpdateAll() = 0;
    virtual void DrawAll() = 0;
    // The kind's own release routine. The roster deletes the slot object afterwards, once.
    virtual void Release() = 0;
};

// Makes a new, unloaded kind; null when it cannot be allocated.
using RosterKindFactory = std::unique_ptr<RosterKind> (*)();

// A kind manager class with Load, Spawn, UpdateAll, DrawAll and Release, seen by the roster.
template <class Kind> class RosterKindOf : public RosterKind {
public:
    bool Load() override { return kind_.Load(); }
    bool Spawn(const StageEvent& event) override { return kind_.Spawn(event); }
    void UpdateAll() override { kind_.UpdateAll(); }
    void DrawAll() override { kind_.DrawAll(); }
    void Release() override { kind_.Release(); }
    Kind& Get() { return kind_; }

private:
    Kind kind_;
};

// One enemy object in place of a kind (the knights battle): its update and draw slots run,
// and its destructor is its release.
template <class Object> class RosterObjectOf : public RosterKind {
public:
    bool Load() override { return object_.Load(); }
    bool Spawn(const StageEvent& event) override { return object_.Spawn(event); }
    void UpdateAll() override { object_.Update(); }
    void DrawAll() override { object_.Draw(); }
    void Release() override {}
    Object& Get() { return object_; }

private:
    Object object_;
};

template <class T> std::unique_ptr<RosterKind> MakeRosterKind() {
    return std::unique_ptr<RosterKind>(new (std::nothrow) T());
}

} // namespace sorine

class CEnemyRoster {
public:
    CEnemyRoster() = default;
    ~CEnemyRoster() { ReleaseAll(); }
    CEnemyRoster(const CEnemyRoster&) = delete;
    CEnemyRoster& operator=(const CEnemyRoster&) = delete;

    bool Init() { return true; }
    bool EnsureKindLoaded(int spawnType);
    bool SpawnStageEnemies(const CStageScript* script);
    void UpdateAll();
    void DrawAll();
    void ReleaseAll();

    // The created kind of a spawn type, or null (the control demo drives its kinds directly).
    sorine::RosterKind* KindOf(int spawnType) const;

    // -1 for a type that is not a spawn type (108 among them).
    static int SlotOf(int spawnType);
    // Fills the factory table; false for a type that is not a spawn type. A null factory
    // empties the entry.
    static bool RegisterKind(int spawnType, sorine::RosterKindFactory factory);

private:
    std::array<std::unique_ptr<sorine::RosterKind>, sorine::kRosterSlots> slots_;
};
