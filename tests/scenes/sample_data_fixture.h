// Runs of the game scene on the generated sample data: the build's output folder as the
// program folder, no draw recording, the virtual clock, a replay log and every enemy kind
// registered, all undone after the test. Each run sets its own seed.
#pragma once

#include <memory>

#include "game/cast/knights_battle.h"
#include "game/play/enemy_base.h"
#include "game/scenes/game_scene.h"
#include "tests/scenes/scene_fixture.h"

namespace sorine::test {

class SampleDataTest : public SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The knight of the battle that the shots reach first: the shielding one, then the
    // others; null once all have fallen.
    static const CEnemyBase* FirstActiveKnight(const CKnightsBattle& battle);

    std::unique_ptr<CGameScene> scene_;
};

} // namespace sorine::test
