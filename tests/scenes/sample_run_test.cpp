// Every stage of the generated sample data played through the game scene, for each heroine:
// started from the stage select, its waves, the dialogue before the boss, the fight to its
// defeat, the dialogue after, the result, and what follows (the next stage's set-up, the
// ending, the staff roll). The player is kept alive and steered under its target with the shot
// held; dialogues and results go on with taps of the shot.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/cast/knights_battle.h"
#include "game/engine/replay_log.h"
#include "game/engine/scene.h"
#include "game/engine/system_settings.h"
#include "game/play/enemy_base.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scenario_window.h"
#include "platform/testing.h"
#include "tests/scenes/sample_data_fixture.h"

namespace {

struct RunCase {
    int stage;
    int heroine;
};

std::string CaseName(const ::testing::TestParamInfo<RunCase>& info) {
    return std::string(STAGE_KEYS[static_cast<std::size_t>(info.param.stage)]) + "_heroine" +
           std::to_string(info.param.heroine);
}

class SampleRun : public sorine::test::SampleDataTest,
                  public ::testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sorine::testing::SetVirtualTime(20261219); // the run's seed
        CReplayLog::Reset(0);
    }

    // While a boss fights, the enemy with the most life left; otherwise the lowest enemy.
    static const CGameObject* Target() {
        const CGameObject* best = nullptr;
        for (const CGameObject* object : CObjectRegistry::List(KIND_ENEMY)) {
            if (const auto* battle = dynamic_cast<const CKnightsBattle*>(object)) {
                if (const CEnemyBase* knight = FirstActiveKnight(*battle)) {
                    return knight;
                }
                continue;
            }
            const auto* enemy = dynamic_cast<const CEnemyBase*>(object);
            if (enemy == nullptr || object->position.y < 0.0f) {
                continue;
            }
            if (best == nullptr) {
                best = object;
            } else if (BossState == BOSS_ACTIVE) {
                if (enemy->life > static_cast<const CEnemyBase*>(best)->life) {
                    best = object;
                }
            } else if (object->position.y > best->position.y) {
                best = object;
            }
        }
        return best;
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
        const CPlayer* player = scene_->Player();
        const CGameObject* target = Target();
        if (player != nullptr && target != nullptr) {
            Key(VK_LEFT, target->position.x < player->position.x - 6.0f);
            Key(VK_RIGHT, target->position.x > player->position.x + 6.0f);
        }
    }
};

TEST_P(SampleRun, TheStageIsPlayedToItsBossAndBeyond) {
    const RunCase run = GetParam();
    CSystemSettings::SetStartStage(run.stage);
    CSystemSettings::SetCharacter(run.heroine);
    CSystemSettings::SetPracticeMode(true);
    CSystemSettings::SetContinues(3);
    scene_ = std::make_unique<CGameScene>();

    const std::string key = STAGE_KEYS[static_cast<std::size_t>(run.stage)];
    std::vector<std::string> dialogues;
    bool boss_fought = false;
    bool boss_before_dialogue = false;
    bool defeated = false;
    bool result_shown = false;
    std::int32_t last_phase = -100;
    std::int32_t next = SCENE_GAME;
    int frame = 0;
    // Stage seven runs on into the ending, which a held shot leaves quickly; past the ending
    // of a practice run that used no continue comes the extra stage.
    for (; frame < 40000 && next == SCENE_GAME; ++frame) {
        Keys(frame);
        UpdateInput();
        Lives = CPlayer::kMaxLives; // the test plays the stages, not the dodging
        next = scene_->Run();
        const std::int32_t phase = scene_->GetPhase();
        if (phase != last_phase && phase == GAME_PHASE_DIALOGUE &&
            scene_->StageIndex() == run.stage && scene_->Scenario()->Current() != nullptr) {
            dialogues.push_back(scene_->Scenario()->Current()->name);
            boss_before_dialogue = boss_before_dialogue || (dialogues.size() == 1 && boss_fought);
        }
        last_phase = phase;
        if (scene_->StageIndex() == run.stage) {
            boss_fought = boss_fought || BossState == BOSS_ACTIVE;
            defeated = defeated || BossState == BOSS_DEFEATED;
            result_shown = result_shown || phase == GAME_PHASE_RESULT;
        }
        const bool moved_on = scene_->StageIndex() != run.stage &&
                              scene_->GetPhase() == GAME_PHASE_PLAY;
        if (moved_on || phase == GAME_PHASE_ENDING) {
            break;
        }
    }

    EXPECT_NE(next, SCENE_QUIT) << "stopped in phase " << scene_->GetPhase() << " at frame "
                                << frame;
    EXPECT_TRUE(boss_fought);
    EXPECT_FALSE(boss_before_dialogue) << "the boss fought before its dialogue";
    EXPECT_TRUE(defeated);
    EXPECT_TRUE(result_shown);
    // A cleared stage opens the next one in the stage select.
    if (run.stage < 7) {
        EXPECT_TRUE(CSystemSettings::IsStageReached(run.stage + 1));
    }
    // One dialogue before the boss and one after it, named after the stage's boss.
    ASSERT_EQ(dialogues.size(), 2u);
    EXPECT_NE(dialogues[0].find("_before_"), std::string::npos) << dialogues[0];
    EXPECT_NE(dialogues[1].find("_after_"), std::string::npos) << dialogues[1];
    if (run.stage < 6) {
        EXPECT_EQ(scene_->StageIndex(), run.stage + 1);
    } else if (run.stage == 6) {
        EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_ENDING);
    } else {
        EXPECT_EQ(next, SCENE_STAFF_ROLL);
    }
}

std::vector<RunCase> AllStages() {
    std::vector<RunCase> cases;
    for (int stage = 0; stage < 8; ++stage) {
        for (int heroine = 0; heroine < 2; ++heroine) {
            cases.push_back({stage, heroine});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, SampleRun, ::testing::ValuesIn(AllStages()), CaseName);

} // namespace
