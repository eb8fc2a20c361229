/*
 * Checks how CEnemyRoster turns the enemy events of a stage script into loaded kinds and spawned
 * enemies. Factories are registered statically per spawn type; a roster creates and loads a kind
 * on first use, passes the events on to it and later drives and releases all loaded kinds in fixed
 * orders. Fake kinds log each call with their type number and can be told to fail, so the tests
 * compare whole call sequences. Since registrations outlive a roster, the tests undo them at the
 * end.
 */
#include "game/play/enemy_roster.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sorine {
namespace {

std::vector<std::string> g_log;
std::map<int, bool> g_loadFails;
std::map<int, int> g_spawnFailsAt; // type -> value[1] of the event whose spawn fails

class FakeKind : public RosterKind {
public:
    explicit FakeKind(int type) : type_(type) {}
    ~FakeKind() override { Note("delete"); }
    bool Load() override {
        Note("load");
        // Indexing the map adds a false entry for an unknown type, so kinds load successfully
        // unless a test says otherwise.
        return !g_loadFails[type_];
    }
    bool Spawn(const StageEvent& e) override {
        // Logged before the outcome is decided, so a failing spawn leaves a line too. The failure
        // test counts on this.
        Note("spawn " + std::to_string(static_cast<int>(e.value[1])));
        auto it = g_spawnFailsAt.find(type_);
        return it == g_spawnFailsAt.end() || it->second != static_cast<int>(e.value[1]);
    }
    void UpdateAll() override { Note("update"); }
    void DrawAll() override { Note("draw"); }
    void Release() override { Note("release"); }

private:
    void Note(const std::string& what) { g_log.push_back(std::to_string(type_) + " " + what); }
    int type_;
};

// A factory is a plain function without arguments, so the type number has to be part of the
// function itself. Each type gets its own instance of this template.
template <int Type> std::unique_ptr<RosterKind> MakeFake() {
    return std::make_unique<FakeKind>(Type);
}

// Every type that has a slot. 999 stands before 201 and 202, so loading in this order differs from
// the update order checked below.
constexpr int kAllTypes[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 101,
                             102, 103, 104, 105, 106, 107, 109, 110, 999, 201, 202};

// Expands to one RegisterKind call per table entry. The index is a template argument because
// MakeFake needs the type as a constant.
template <std::size_t... I> void RegisterAll(std::index_sequence<I...>) {
    (CEnemyRoster::RegisterKind(kAllTypes[I], &MakeFake<kAllTypes[I]>), ...);
}

class EnemyRosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_loadFails.clear();
        g_spawnFailsAt.clear();
        RegisterAll(std::make_index_sequence<std::size(kAllTypes)>());
    }
    void TearDown() override {
        for (int type : kAllTypes) {
            // A null factory takes the registration away again.
            CEnemyRoster::RegisterKind(type, nullptr);
        }
    }

    // Script values are floats, so the type is passed as one. The tag goes into value[1], which
    // the fake kind logs, making each event recognisable in the log.
    void AddEnemy(float type, float tag) {
        auto e = std::make_unique<StageEvent>();
        e->category = STAGE_CAT_ENEMY;
        e->isText[0] = e->isText[1] = 0;
        e->value[0] = type;
        e->value[1] = tag;
        script_.Append(std::move(e));
    }

    CStageScript script_;
};

TEST_F(EnemyRosterTest, SlotTableAndUnknownTypes) {
    for (std::size_t i = 0; i < std::size(kAllTypes); ++i) {
        EXPECT_GE(CEnemyRoster::SlotOf(kAllTypes[i]), 0) << kAllTypes[i];
    }
    EXPECT_EQ(CEnemyRoster::SlotOf(SPAWN_KNIGHTS), 19);
    EXPECT_EQ(CEnemyRoster::SlotOf(SPAWN_BOSS_TOKIVAREN), 18);
    EXPECT_EQ(CEnemyRoster::SlotOf(SPAWN_PATTERN_TEST), 20);
    CEnemyRoster roster;
    // Numbers in the gaps and just beyond the ends of the valid ranges. They have no slot, can't
    // be loaded, and registering a factory for them is refused.
    for (int type : {0, 12, 100, 108, 111, 200, 203, 998, -1}) {
        EXPECT_EQ(CEnemyRoster::SlotOf(type), -1) << type;
        EXPECT_FALSE(roster.EnsureKindLoaded(type)) << type;
        EXPECT_FALSE(CEnemyRoster::RegisterKind(type, &MakeFake<1>)) << type;
    }
    // A spawn type whose kind has not been registered cannot be loaded either.
    CEnemyRoster::RegisterKind(SPAWN_ZAKO02, nullptr);
    EXPECT_FALSE(roster.EnsureKindLoaded(SPAWN_ZAKO02));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EnemyRosterTest, AFailedLoadIsNotKept) {
    CEnemyRoster roster;
    g_loadFails[SPAWN_BOSS_ODRA] = true;
    EXPECT_FALSE(roster.EnsureKindLoaded(SPAWN_BOSS_ODRA));
    EXPECT_EQ(roster.KindOf(SPAWN_BOSS_ODRA), nullptr);
    EXPECT_FALSE(roster.EnsureKindLoaded(SPAWN_BOSS_ODRA));
    // A kind whose Load fails is released and deleted at once. Nothing remembers the failure, so
    // the second request builds and loads it anew.
    EXPECT_EQ(g_log, (std::vector<std::string>{"101 load", "101 release", "101 delete", "101 load",
                                               "101 release", "101 delete"}));
    g_log.clear();
    g_loadFails.clear();
    EXPECT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_ODRA));
    // The second request finds the kind already loaded, so "101 load" is logged just once.
    EXPECT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_ODRA));
    EXPECT_NE(roster.KindOf(SPAWN_BOSS_ODRA), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"101 load"}));
}

TEST_F(EnemyRosterTest, SpawnsEveryEnemyEventInOrderWithOneKindPerType) {
    AddEnemy(1.9f, 10); // truncated toward zero: type 1
    AddEnemy(5, 11);
    AddEnemy(1, 12);
    AddEnemy(SPAWN_ENEMY01C, 13); // loaded, never spawned here
    AddEnemy(SPAWN_ENEMY01D, 14);
    AddEnemy(SPAWN_ENEMY01D, 15);
    // An event of another category must be passed over; treated as an enemy, it would add "7 load"
    // to the log.
    auto trigger = std::make_unique<StageEvent>();
    trigger->category = STAGE_CAT_TRIGGER;
    trigger->value[0] = 7;
    script_.Append(std::move(trigger));
    CEnemyRoster roster;
    ASSERT_TRUE(roster.Init());
    EXPECT_TRUE(roster.SpawnStageEnemies(&script_));
    // Kinds load when their first event comes up, not in advance: type 5 loads after the first
    // spawn of type 1, and the third event reuses the loaded type 1. Types 201 and 202 are loaded
    // but never told to spawn, even when the type appears twice.
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 load", "1 spawn 10", "5 load", "5 spawn 11",
                                               "1 spawn 12", "201 load", "202 load"}));
}

TEST_F(EnemyRosterTest, DispatchStopsAtTheFirstFailure) {
    struct Case {
        const char* what;
        float badType;
        bool loadFails;
        bool spawnFails;
    };
    const Case cases[] = {
        {"type 108", 108, false, false},
        {"text type (value 0)", 0, false, false},
        {"huge type", 1e30f, false, false},
        {"load fails", SPAWN_ZAKO02, true, false},
        {"spawn fails", SPAWN_ZAKO02, false, true},
    };
    for (const Case& c : cases) {
        // Called by hand because all cases run in one test: it clears the logs and failure
        // settings, and the script is emptied separately.
        SetUp();
        script_.Release();
        AddEnemy(1, 1);
        AddEnemy(2, 2);
        AddEnemy(3, 3);
        // The fourth event is the bad one. Three good ones come before it, and the event after it,
        // of type 4, must never be reached.
        AddEnemy(c.badType, 4);
        AddEnemy(4, 5);
        g_loadFails[SPAWN_ZAKO02] = c.loadFails;
        if (c.spawnFails) {
            g_spawnFailsAt[SPAWN_ZAKO02] = 4;
        }
        CEnemyRoster roster;
        EXPECT_FALSE(roster.SpawnStageEnemies(&script_)) << c.what;
        int spawned = 0;
        for (const std::string& line : g_log) {
            spawned += line.find("spawn") != std::string::npos ? 1 : 0;
            EXPECT_NE(line, "4 load") << c.what;
        }
        // The three good events spawn in every case. The fourth spawn line appears only when the
        // spawn itself fails, since the other failures stop before Spawn is called.
        EXPECT_EQ(spawned, c.spawnFails ? 4 : 3) << c.what;
    }
}

TEST_F(EnemyRosterTest, AnEmptyScriptSucceeds) {
    CEnemyRoster roster;
    // No events means nothing to fail, so the result is true and no kind is loaded.
    EXPECT_TRUE(roster.SpawnStageEnemies(&script_));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EnemyRosterTest, UpdateDrawAndReleaseOrders) {
    CEnemyRoster roster;
    for (int type : kAllTypes) {
        ASSERT_TRUE(roster.EnsureKindLoaded(type));
    }
    g_log.clear();
    roster.UpdateAll();
    std::vector<std::string> want;
    // Rising type order, although 999 was loaded before 201 and 202. The order thus follows the
    // roster and not the order of loading.
    const int order[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 101,
                         102, 103, 104, 105, 106, 107, 109, 110, 201, 202, 999};
    for (int type : order) {
        want.push_back(std::to_string(type) + " update");
    }
    EXPECT_EQ(g_log, want);

    g_log.clear();
    roster.DrawAll();
    for (auto& w : want) {
        // Drawing uses the same order as updating, so the expected lines are rewritten in place:
        // "1 update" becomes "1 draw".
        w.replace(w.find("update"), 6, "draw");
    }
    EXPECT_EQ(g_log, want);

    g_log.clear();
    roster.ReleaseAll();
    want.clear();
    // Almost the reverse of the update order, except that 109 is released before 110. A plain
    // backward walk over the update order would fail here.
    const int releaseOrder[] = {999, 202, 201, 109, 110, 107, 106, 105, 104, 103, 102, 101,
                                11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1};
    for (int type : releaseOrder) {
        want.push_back(std::to_string(type) + " release");
        want.push_back(std::to_string(type) + " delete"); // deleted once, right after
    }
    EXPECT_EQ(g_log, want);
    for (int type : kAllTypes) {
        EXPECT_EQ(roster.KindOf(type), nullptr);
    }
    g_log.clear();
    // The slots were emptied by the first release, so a second one finds nothing to release or
    // delete.
    roster.ReleaseAll();
    EXPECT_TRUE(g_log.empty());
}

} // namespace
} // namespace sorine

namespace sorine {
namespace {

// A separate log for the adapter test, whose fakes do not derive from RosterKind and carry no type
// number.
std::vector<std::string> g_battle;

// Stands in for the knights battle: one object in its slot, updated and drawn through its own
// slots, released by its destructor alone.
struct FakeBattle {
    bool Load() {
        g_battle.push_back("load");
        return true;
    }
    bool Spawn(const StageEvent&) {
        g_battle.push_back("spawn");
        return true;
    }
    void Update() { g_battle.push_back("update"); }
    void Draw() { g_battle.push_back("draw"); }
    // Logging here makes a second destruction visible, which the test guards against.
    ~FakeBattle() { g_battle.push_back("destroyed"); }
};

// Stands in for a kind manager class.
struct FakeManager {
    bool Load() { return true; }
    bool Spawn(const StageEvent&) { return true; }
    void UpdateAll() { g_battle.push_back("kind update"); }
    // Logs nothing, so the single "draw" in the expected list comes from the battle object.
    void DrawAll() {}
    void Release() { g_battle.push_back("kind release"); }
};

TEST(EnemyRosterAdapters, TheBattleObjectIsDestroyedOnceAndKindsForward) {
    g_battle.clear();
    // Two adapters fit different classes to the same interface: RosterObjectOf wraps an object
    // with Update and Draw and no Release, while RosterKindOf forwards to a class that has
    // UpdateAll, DrawAll and Release.
    CEnemyRoster::RegisterKind(SPAWN_KNIGHTS, &MakeRosterKind<RosterObjectOf<FakeBattle>>);
    CEnemyRoster::RegisterKind(SPAWN_ZAKO02, &MakeRosterKind<RosterKindOf<FakeManager>>);
    {
        CEnemyRoster roster;
        auto e = std::make_unique<StageEvent>();
        e->category = STAGE_CAT_ENEMY;
        e->value[0] = SPAWN_KNIGHTS;
        CStageScript script;
        script.Append(std::move(e));
        ASSERT_TRUE(roster.SpawnStageEnemies(&script));
        ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_ZAKO02));
        roster.UpdateAll();
        roster.DrawAll();
        roster.ReleaseAll();
        // The manager is updated before the battle although it was loaded after it, and at release
        // the battle goes first. Releasing the battle shows up only as its destruction.
        EXPECT_EQ(g_battle, (std::vector<std::string>{"load", "spawn", "kind update", "update",
                                                      "draw", "destroyed", "kind release"}));
    }
    // Checked after the roster has left its scope: still seven entries, so its destructor neither
    // destroyed the battle nor released the kind a second time.
    EXPECT_EQ(g_battle.size(), 7u);
    CEnemyRoster::RegisterKind(SPAWN_KNIGHTS, nullptr);
    CEnemyRoster::RegisterKind(SPAWN_ZAKO02, nullptr);
}

} // namespace
} // namespace sorine
