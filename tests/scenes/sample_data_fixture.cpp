/*
 * Switches the scene fixture to the generated data for the length of one test and puts the shared
 * state back afterwards. The log and the enemy kinds are registered outside the scene, so SetUp
 * prepares them before a test creates scene_, and TearDown destroys the scene before taking them
 * away.
 */
#include "tests/scenes/sample_data_fixture.h"

#include <array>

#include "game/cast/boss_kinds.h"
#include "game/cast/small_enemy_kinds.h"
#include "game/engine/replay_log.h"
#include "game/play/enemy_roster.h"
#include "platform/testing.h"

namespace sorine::test {

namespace {

// Every spawn type the program may register at start-up, unregistered again after the run.
constexpr std::array<int, 23> kSpawnTypes = {
    SPAWN_ENEMY01A,     SPAWN_ENEMY02A,       SPAWN_ENEMY02B,      SPAWN_ENEMY01B,
    SPAWN_ZAKO01A,      SPAWN_KNIGHT01A,      SPAWN_ZAKO01B,       SPAWN_ZAKO01C,
    SPAWN_ZAKO02,       SPAWN_KNIGHT01B,      SPAWN_KNIGHT02,      SPAWN_BOSS_ODRA,
    SPAWN_BOSS_SEFA,    SPAWN_BOSS_PIRELLE,   SPAWN_BOSS_TALVENNA, SPAWN_BOSS_MORKEL,
    SPAWN_BOSS_SEFA2,   SPAWN_BOSS_ALDWENBY,  SPAWN_KNIGHTS,       SPAWN_BOSS_TOKIVAREN,
    SPAWN_ENEMY01C,     SPAWN_ENEMY01D,       SPAWN_PATTERN_TEST};

} // namespace

void SampleDataTest::SetUp() {
    SceneTest::SetUp();
    sorine::testing::SetProgramFolder(SORINE_TEST_OUT_DIR);
    sorine::testing::SetDrawRecording(false);
    sorine::testing::UseVirtualClock(true);
    ASSERT_TRUE(CReplayLog::Allocate());
    sorine::cast::RegisterSmallEnemyKinds();
    sorine::cast::RegisterBossKinds();
}

void SampleDataTest::TearDown() {
    // The scene goes first, while the kinds and the replay log it ran with still exist.
    scene_.reset();
    for (int type : kSpawnTypes) {
        // A null entry takes the kind out again, so that later tests do not find it.
        CEnemyRoster::RegisterKind(type, nullptr);
    }
    CReplayLog::Free();
    sorine::testing::UseVirtualClock(false);
    sorine::testing::SetDrawRecording(true);
    SceneTest::TearDown();
}

const CEnemyBase* SampleDataTest::FirstActiveKnight(const CKnightsBattle& battle) {
    // The order of this list decides which knight is returned. The casts give the four different
    // types one common pointer type, which the braced list needs.
    for (const CEnemyBase* knight : {static_cast<const CEnemyBase*>(&battle.morkel),
                                     static_cast<const CEnemyBase*>(&battle.odra),
                                     static_cast<const CEnemyBase*>(&battle.pirelle),
                                     static_cast<const CEnemyBase*>(&battle.talvenna)}) {
        if (knight->IsActive()) {
            return knight;
        }
    }
    return nullptr;
}

} // namespace sorine::test
