// The first stage of the generated sample data played through the game scene: its waves, the
// dialogue before the boss, the fight with its three bars, the dialogue after, the result and
// the hand-off to the second stage. The test keeps the player alive and steers it under the
// nearest enemy with the shot held; dialogues and the result go on with taps of the shot.
// The run ends once the second stage's play has begun.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/cast/boss_odra.h"
#include "game/engine/replay_log.h"
#include "game/engine/scene.h"
#include "game/engine/system_settings.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scenario_window.h"
#include "platform/testing.h"
#include "tests/scenes/sample_data_fixture.h"

namespace {

class StageOneRun : public sorine::test::SampleDataTest {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sorine::testing::SetVirtualTime(20261218); // the run's seed
        CReplayLog::Reset(0);
    }

    static CBossOdra* Boss() {
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY)) {
            if (auto* boss = dynamic_cast<CBossOdra*>(object)) {
                return boss;
            }
        }
        return nullptr;
    }

    // The x the player steers to: the boss while it is there, else the lowest enemy.
    static bool TargetX(float& x) {
        if (const CBossOdra* boss = Boss()) {
            x = boss->position.x;
            return true;
        }
        const CGameObject* lowest = nullptr;
        for (const CGameObject* object : CObjectRegistry::List(KIND_ENEMY)) {
            if (lowest == nullptr || object->position.y > lowest->position.y) {
                lowest = object;
            }
        }
        if (lowest != nullptr) {
            x = lowest->position.x;
        }
        return lowest != nullptr;
    }

    void Keys(int frame) {
        ReleaseKeys();
        const std::int32_t phase = scene_->GetPhase();
        if (phase != GAME_PHASE_PLAY && phase != GAME_PHASE_EMBLEM_IN &&
            phase != GAME_PHASE_EMBLEM_OUT) {
            Key('Z', frame % 2 == 0);
            return;
        }
        Key('Z', true);
        float x = 0.0f;
        const CPlayer* player = scene_->Player();
        if (player != nullptr && TargetX(x)) {
            Key(VK_LEFT, x < player->position.x - 6.0f);
            Key(VK_RIGHT, x > player->position.x + 6.0f);
        }
    }
};

TEST_F(StageOneRun, FromTheFirstWaveToTheSecondStage) {
    CSystemSettings::SetStartStage(0);
    CSystemSettings::SetContinues(3);
    scene_ = std::make_unique<CGameScene>();

    std::vector<std::int32_t> trace;
    std::vector<std::string> dialogues;
    bool boss_seen = false;
    bool defeated = false;
    std::array<bool, 3> bar_full{};
    std::array<int, 3> bar_broken_at{-1, -1, -1};
    int result_frames = 0;
    // The boss-fight frame count of the first stage; the second stage's set-up resets it.
    std::uint32_t boss_frames = 0;
    std::int32_t next = SCENE_GAME;
    int frame = 0;
    bool second_stage_plays = false;
    for (; frame < 30000 && next == SCENE_GAME && !second_stage_plays; ++frame) {
        Keys(frame);
        UpdateInput();
        Lives = CPlayer::kMaxLives; // the test plays the stage, not the dodging
        next = scene_->Run();
        const std::int32_t phase = scene_->GetPhase();
        if (trace.empty() || trace.back() != phase) {
            trace.push_back(phase);
            if (phase == GAME_PHASE_DIALOGUE && scene_->Scenario()->Current() != nullptr) {
                dialogues.push_back(scene_->Scenario()->Current()->name);
            }
        }
        boss_seen = boss_seen || Boss() != nullptr;
        defeated = defeated || BossState == BOSS_DEFEATED;
        if (BossState == BOSS_ACTIVE) {
            for (std::size_t bar = 0; bar < 3; ++bar) {
                bar_full[bar] = bar_full[bar] || BossGauge[bar] > 0.0f;
                if (bar_full[bar] && bar_broken_at[bar] < 0 && BossGauge[bar] <= 0.0f) {
                    bar_broken_at[bar] = frame;
                }
            }
        }
        result_frames += phase == GAME_PHASE_RESULT ? 1 : 0;
        boss_frames = std::max<std::uint32_t>(boss_frames, scene_->BossFrames());
        second_stage_plays = scene_->StageIndex() == 1 && phase == GAME_PHASE_PLAY;
    }

    // Stage two sets up (its boss is spawned with the stage) and its play begins.
    EXPECT_TRUE(second_stage_plays);
    EXPECT_EQ(next, SCENE_GAME);
    EXPECT_EQ(scene_->StageIndex(), 1);
    // The waves, the boss's dialogue, the fight, the closing dialogue straight after the
    // emblem has faded out, its close (C) back to play, the result, stage two's set-up and
    // the start of its play.
    const std::vector<std::int32_t> expected = {
        GAME_PHASE_START_STAGE, GAME_PHASE_PLAY,      GAME_PHASE_DIALOGUE,
        GAME_PHASE_EMBLEM_IN,   GAME_PHASE_PLAY,      GAME_PHASE_EMBLEM_OUT,
        GAME_PHASE_DIALOGUE,    GAME_PHASE_PLAY,      GAME_PHASE_RESULT,
        GAME_PHASE_STAGE_END,   GAME_PHASE_SWAP_WALLS, GAME_PHASE_LOADING_IN,
        GAME_PHASE_LOADING,     GAME_PHASE_LOADING_OUT, GAME_PHASE_PLAY};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(dialogues, (std::vector<std::string>{"odra_before_0.txt", "odra_after_0.txt"}));
    EXPECT_TRUE(boss_seen);
    EXPECT_TRUE(defeated);
    for (std::size_t bar = 0; bar < 3; ++bar) {
        EXPECT_TRUE(bar_full[bar]) << bar;
        EXPECT_GE(bar_broken_at[bar], 0) << bar;
    }
    // The top bar empties first.
    EXPECT_LT(bar_broken_at[2], bar_broken_at[1]);
    EXPECT_LT(bar_broken_at[1], bar_broken_at[0]);
    EXPECT_GT(result_frames, 0);
    EXPECT_GT(boss_frames, 0u);
    EXPECT_TRUE(CSystemSettings::IsStageReached(1));
}

} // namespace
