#include "game/scenes/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <vector>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/replay_log.h"
#include "game/engine/system_settings.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/play/score.h"
#include "game/play/scroll_layer.h"
#include "game/play/stage_script.h"
#include "game/scenes/scenario_window.h"
#include "platform/testing.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using sorine::test::EventField;
using sorine::test::NamedScript;
using sorine::test::Num;
using sorine::test::ScriptBuilder;
using sorine::test::StageEntrySource;
using sorine::test::Txt;

constexpr std::uint32_t kLayer = STAGE_CAT_LAYER;
constexpr std::uint32_t kTrigger = STAGE_CAT_TRIGGER;

// The score, the player, the objects and the generator: what a replay must reproduce.
std::uint64_t StateHash(const CGameScene& scene) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    const auto bits = [](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    CRandom copy = RandomGenerator;
    mix(copy.Next());
    mix(GetScore());
    mix(GetStageScore());
    mix(static_cast<std::uint64_t>(Lives));
    mix(static_cast<std::uint64_t>(BossState));
    const CPlayer* player = scene.Player();
    mix(bits(player->position.x));
    mix(bits(player->position.y));
    mix(static_cast<std::uint64_t>(player->state));
    mix(static_cast<std::uint64_t>(player->GetBombs()));
    mix(static_cast<std::uint64_t>(player->GetGauge()));
    for (int kind : {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY, KIND_ENEMY_BULLET, KIND_ITEM}) {
        mix(CObjectRegistry::List(kind).size());
    }
    mix(static_cast<std::uint64_t>(CParticlePool::GetActiveCount()));
    mix(static_cast<std::uint64_t>(CEffectList::GetCount()));
    mix(bits(scene.Scroll()->scale));
    return h;
}

std::vector<EventField> ScrollLayer() {
    return {Num(0), Txt("tile.bmp"), Num(1), Num(0), Num(1), Num(16), Num(16), Num(1)};
}
std::vector<EventField> Dialogue(float delay, const std::string& name, float character = 0) {
    return {Num(2), Num(character), Num(delay), Txt(name)};
}

class GameScene : public sorine::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        sorine::testing::UseVirtualClock(true);
        sorine::testing::SetVirtualTime(4321);
        ASSERT_TRUE(CReplayLog::Allocate());
        CReplayLog::Reset(0);
        WritePicture("emblem.bmp", 32, 32);
        WriteScenarios();
        WriteStages(0);
    }
    void TearDown() override {
        scene_.reset();
        RemoveFile("syscfg.dat"); // a run that raised the high score saved it
        CReplayLog::Free();
        sorine::testing::UseVirtualClock(false);
        SceneTest::TearDown();
    }

    void WriteScenarios() {
        std::vector<NamedScript> scripts;
        for (const char* key : STAGE_KEYS) {
            scripts.push_back(
                {std::string(key) + "_talk", ScriptBuilder().Text(key).Op('C').Bytes()});
        }
        scripts.push_back({"intro", ScriptBuilder()
                                        .Picture('G', 0, "emblem.bmp")
                                        .Show('D', 0, 1)
                                        .Text("hi")
                                        .Op('Q')
                                        .Bytes()});
        scripts.push_back({"after", ScriptBuilder().Text("won").Op('C').Bytes()});
        WriteFile("senario.pak", sorine::test::SenarioPak(scripts));
    }
    // Every stage: a scroll layer and one dialogue that clears it after `delay` play frames.
    // The first stage has the boss road instead: an intro that ends, and a dialogue after the
    // boss's defeat that clears it.
    void WriteStages(float delay) {
        std::vector<StageEntrySource> entries;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::string key = STAGE_KEYS[i];
            StageEntrySource entry{key, {{kLayer, ScrollLayer()}}};
            if (i == 0 && boss_road_) {
                entry.events.push_back({kLayer, {Num(1), Txt("emblem.bmp")}});
                entry.events.push_back({kTrigger, Dialogue(30, "intro")});
                entry.events.push_back({kTrigger, {Num(3), Num(10), Txt("missing.ogg")}});
                entry.events.push_back({kTrigger, {Num(0), Num(0.01f), Num(10), Num(0)}});
                entry.events.push_back({kTrigger, Dialogue(-3, "after")});
            } else {
                entry.events.push_back({kTrigger, Dialogue(delay, key + "_talk")});
                entry.events.push_back(
                    {kTrigger, Dialogue(0, "stage5_talk", 1)}); // the other heroine's
            }
            entries.push_back(entry);
        }
        WriteFile("stage.pak", sorine::test::StagePak(entries));
    }

    void NewScene() {
        scene_.reset();
        scene_ = std::make_unique<CGameScene>();
        trace_.clear();
        input_frames_ = 0;
    }
    // One frame as the scene manager runs it: `keys` sets the keyboard first, `poke` may act
    // on the field before an input frame (standing in for enemies), numbered from 0.
    std::int32_t Frame() {
        if (keys_) {
            keys_(frames_);
        }
        UpdateInput();
        const bool input_frame = CGameScene::TakesInput(scene_->GetPhase());
        if (input_frame && poke_) {
            poke_(input_frames_);
        }
        const std::int32_t next = scene_->Run();
        ++frames_;
        if (input_frame) {
            ++input_frames_;
            hashes_.push_back(StateHash(*scene_));
        }
        if (trace_.empty() || trace_.back() != scene_->GetPhase()) {
            trace_.push_back(scene_->GetPhase());
        }
        return next;
    }
    // Frames until the scene leaves, at most `limit`; the scene id it leaves to.
    std::int32_t RunToEnd(int limit = 40000) {
        for (int i = 0; i < limit; ++i) {
            const std::int32_t next = Frame();
            if (next != SCENE_GAME) {
                return next;
            }
        }
        return SCENE_GAME;
    }
    std::int32_t FramesWhile(std::int32_t phase, int limit = 2000) {
        int frames = 0;
        while (scene_->GetPhase() == phase && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Shot pressed on every second frame: dialogues, results and the loading pictures go on.
    void TapShot() {
        keys_ = [](int frame) { sorine::testing::SetKeyDown('Z', frame % 2 == 0); };
    }
    void StartAt(std::int32_t stage, std::int32_t continues = 3) {
        CSystemSettings::SetStartStage(stage);
        CSystemSettings::SetContinues(continues);
        NewScene();
    }
    // The high score in syscfg.dat; -1 when there is no whole file.
    static std::int32_t SavedHighScore() {
        std::ifstream in(Folder() + "/syscfg.dat", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() != 35) {
            return -1;
        }
        std::int32_t high = 0;
        std::memcpy(&high, bytes.data() + 31, sizeof high);
        return high;
    }
    void OutOfLives() {
        for (int i = 0; i < 3; ++i) {
            scene_->Player()->LoseLife();
        }
    }

    bool boss_road_ = false;
    std::unique_ptr<CGameScene> scene_;
    std::function<void(int)> keys_;
    std::function<void(int)> poke_;
    std::vector<std::int32_t> trace_;
    std::vector<std::uint64_t> hashes_;
    int frames_ = 0;
    int input_frames_ = 0;
};

std::vector<std::int32_t> StageRoad() {
    return {GAME_PHASE_PLAY, GAME_PHASE_DIALOGUE, GAME_PHASE_PLAY, GAME_PHASE_RESULT,
            GAME_PHASE_STAGE_END};
}
std::vector<std::int32_t> NextStageRoad() {
    std::vector<std::int32_t> road = {GAME_PHASE_SWAP_WALLS, GAME_PHASE_LOADING_IN,
                                      GAME_PHASE_LOADING, GAME_PHASE_LOADING_OUT};
    for (std::int32_t phase : StageRoad()) {
        road.push_back(phase);
    }
    return road;
}

TEST_F(GameScene, AWholeRunOfDialogueStagesEndsAtTheStaffRoll) {
    StartAt(0);
    TapShot();
    EXPECT_EQ(RunToEnd(), SCENE_STAFF_ROLL);
    std::vector<std::int32_t> expected = {GAME_PHASE_START_STAGE};
    const auto append = [&expected](const std::vector<std::int32_t>& road) {
        expected.insert(expected.end(), road.begin(), road.end());
    };
    append(StageRoad());
    for (int stage = 1; stage < 7; ++stage) {
        append(NextStageRoad());
    }
    expected.push_back(GAME_PHASE_ENDING); // no continue used: the extra stage follows
    append(NextStageRoad());
    expected.push_back(GAME_PHASE_LEAVE);
    EXPECT_EQ(trace_, expected);
    EXPECT_EQ(scene_->StageIndex(), 8);
    // Eight results of mode 0: 500000, three bombs, no chain, no boss time (full bonus).
    const std::uint32_t per_stage = 500000u + 3u * 10000u + CResultScreen::TimeBonus(0);
    EXPECT_EQ(GetScore(), 8u * per_stage);
    EXPECT_EQ(scene_->Result().Rank(), 4);
    for (int stage = 1; stage <= 8; ++stage) {
        EXPECT_TRUE(CSystemSettings::IsStageReached(stage)) << stage;
    }
    // Only the chosen heroine's dialogues were kept.
    EXPECT_EQ(scene_->Triggers().List().size(), 1u);
    EXPECT_TRUE(scene_->NoContinueUsed());
}

// Where a cleared stage leads, by the stage and whether a continue was used.
TEST_F(GameScene, StageEndRouting) {
    struct Case {
        std::int32_t start;
        bool continued;
        std::int32_t after_stage_end;
        std::int32_t leaves_to;
    };
    const Case cases[] = {
        {0, false, GAME_PHASE_SWAP_WALLS, SCENE_GAME},
        {5, true, GAME_PHASE_SWAP_WALLS, SCENE_GAME},
        {6, false, GAME_PHASE_ENDING, SCENE_GAME}, // then the extra stage
        {6, true, GAME_PHASE_ENDING, SCENE_STAFF_ROLL},
        {7, false, GAME_PHASE_LEAVE, SCENE_STAFF_ROLL}, // stage select at the extra stage
    };
    WriteStages(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        StartAt(c.start);
        CSystemSettings::SetPracticeMode(c.start != 0); // a stage select goes the same road
        keys_ = nullptr;
        ReleaseKeys();
        if (c.continued) {
            poke_ = [this](int k) {
                if (k == 2) {
                    OutOfLives();
                }
            };
        } else {
            poke_ = nullptr;
        }
        // Up to the continue prompt (or the dialogue), then shot on every second frame.
        while (scene_->GetPhase() != GAME_PHASE_CONTINUE &&
               scene_->GetPhase() != GAME_PHASE_DIALOGUE) {
            ASSERT_EQ(Frame(), SCENE_GAME);
        }
        if (c.continued) {
            EXPECT_EQ(scene_->ContinueCountdown(), 599);
        }
        TapShot();
        while (scene_->GetPhase() != GAME_PHASE_STAGE_END) {
            ASSERT_EQ(Frame(), SCENE_GAME);
        }
        EXPECT_EQ(scene_->Result().Numbers()[0], c.continued ? 0u : 500000u);
        EXPECT_EQ(FramesWhile(GAME_PHASE_STAGE_END), 64);
        EXPECT_EQ(scene_->GetPhase(), c.after_stage_end);
        EXPECT_EQ(scene_->NoContinueUsed(), !c.continued);
        if (c.after_stage_end == GAME_PHASE_ENDING) {
            EXPECT_GT(FramesWhile(GAME_PHASE_ENDING, 20000), 1);
            EXPECT_EQ(scene_->Ending().Phase(), CEnding::kPhaseDone);
            EXPECT_EQ(scene_->GetPhase(), c.continued ? GAME_PHASE_LEAVE : GAME_PHASE_SWAP_WALLS);
            EXPECT_EQ(scene_->Music() == nullptr, c.continued);
        }
        if (scene_->GetPhase() == GAME_PHASE_LEAVE) {
            EXPECT_EQ(Frame(), c.leaves_to);
        }
    }
}

TEST_F(GameScene, ContinueCountdownRunsOutIntoTheGameOver) {
    WriteStages(600);
    StartAt(0, 2);
    poke_ = [this](int k) {
        if (k == 5) {
            OutOfLives();
        }
    };
    while (scene_->GetPhase() != GAME_PHASE_MISS_FADE) {
        ASSERT_EQ(Frame(), SCENE_GAME);
    }
    EXPECT_EQ(FramesWhile(GAME_PHASE_MISS_FADE), 32);
    EXPECT_EQ(scene_->FadeAlpha(), 128);
    ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_CONTINUE);
    std::vector<int> digits;
    while (scene_->GetPhase() == GAME_PHASE_CONTINUE) {
        const int digit = CGameScene::ContinueDigit(scene_->ContinueCountdown());
        if (digits.empty() || digits.back() != digit) {
            digits.push_back(digit);
        }
        Frame();
    }
    EXPECT_EQ(digits, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_GAME_OVER);
    EXPECT_EQ(scene_->ContinuesLeft(), 2);
    EXPECT_EQ(FramesWhile(GAME_PHASE_GAME_OVER, 30), 30); // waits for a key
    sorine::testing::SetKeyDown('X', true);
    EXPECT_EQ(Frame(), SCENE_GAME);
    EXPECT_EQ(Frame(), SCENE_LOGO);
}

TEST_F(GameScene, ContinuingAddsOnePointAndWithoutContinuesTheFadeEndsTheGame) {
    WriteStages(600);
    StartAt(0, 1);
    poke_ = [this](int k) {
        if (k == 5 || k == 200) {
            OutOfLives();
        }
    };
    while (scene_->GetPhase() != GAME_PHASE_CONTINUE) {
        ASSERT_EQ(Frame(), SCENE_GAME);
    }
    const std::uint32_t score = GetScore();
    FramesWhile(GAME_PHASE_CONTINUE, 100);
    sorine::testing::SetKeyDown('Z', true);
    Frame();
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_RESUME_FADE);
    EXPECT_EQ(GetScore(), score + 1);
    EXPECT_EQ(scene_->ContinuesLeft(), 0);
    EXPECT_EQ(Lives, CPlayer::kMaxLives);
    EXPECT_FALSE(scene_->NoContinueUsed());
    EXPECT_TRUE(scene_->ContinuedThisStage());
    EXPECT_EQ(FramesWhile(GAME_PHASE_RESUME_FADE), 32);
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_PLAY);
    // Out of lives again with no continue left: straight from the fade to the game over.
    while (scene_->GetPhase() == GAME_PHASE_PLAY) {
        Frame();
    }
    FramesWhile(GAME_PHASE_MISS_FADE);
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_GAME_OVER);
}

TEST_F(GameScene, PauseMenuResumesOrQuitsAndItsFramesOnlyDraw) {
    WriteStages(6000);
    StartAt(0);
    while (scene_->Player() == nullptr || scene_->Player()->state != CPlayer::kPlayingState) {
        ASSERT_EQ(Frame(), SCENE_GAME); // the player takes input once it has entered
    }
    ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_PLAY);
    sorine::testing::SetKeyDown('A', true);
    Frame();
    ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_PAUSE);
    const std::uint64_t paused = StateHash(*scene_);
    const std::uint32_t logged = CReplayLog::GetPosition();
    for (int i = 0; i < 100; ++i) { // holding pause does not resume
        Frame();
    }
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_PAUSE);
    EXPECT_EQ(StateHash(*scene_), paused);
    EXPECT_EQ(CReplayLog::GetPosition(), logged);
    ReleaseKeys();
    Frame();
    sorine::testing::SetKeyDown(VK_UP, true); // wraps to quit
    Frame();
    EXPECT_EQ(scene_->PauseCursor(), 1);
    ReleaseKeys();
    Frame();
    sorine::testing::SetKeyDown(VK_DOWN, true); // wraps back to resume
    Frame();
    EXPECT_EQ(scene_->PauseCursor(), 0);
    sorine::testing::SetKeyDown('Z', true);
    Frame();
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_PLAY);
    ReleaseKeys();
    Frame();
    EXPECT_EQ(CReplayLog::GetPosition(), logged + 1);

    // Quit: the replay slots while the log has room, the title once it is full.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        if (full) {
            CReplayLog::SetEnabled(true);
            while (CReplayLog::HasRoom()) {
                CReplayLog::Record(0);
            }
        }
        ReleaseKeys();
        Frame();
        sorine::testing::SetKeyDown('A', true);
        Frame();
        ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_PAUSE);
        ReleaseKeys();
        Frame();
        sorine::testing::SetKeyDown(VK_DOWN, true);
        Frame();
        ReleaseKeys();
        Frame();
        sorine::testing::SetKeyDown('Z', true);
        Frame();
        ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_LEAVE);
        EXPECT_EQ(Frame(), full ? SCENE_TITLE : SCENE_REPLAY_SLOTS);
        scene_->SetPhase(GAME_PHASE_PLAY);
    }
}

TEST_F(GameScene, DialogueFramesOnlyDrawAndTriggersWaitForThePlayFrame) {
    WriteStages(3);
    StartAt(0);
    for (int i = 0; i < 5; ++i) { // load, start stage, three frames of delay
        Frame();
    }
    ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_PLAY);
    Frame(); // the trigger fires, and the same frame leads to the dialogue
    ASSERT_EQ(scene_->GetPhase(), GAME_PHASE_DIALOGUE);
    const std::uint64_t before = StateHash(*scene_);
    const std::uint32_t logged = CReplayLog::GetPosition();
    for (int i = 0; i < 50; ++i) {
        Frame();
    }
    EXPECT_EQ(scene_->Scenario()->GetState(), SCENARIO_WAIT_KEY);
    EXPECT_EQ(StateHash(*scene_), before);
    EXPECT_EQ(CReplayLog::GetPosition(), logged);
}

TEST_F(GameScene, MissingFilesEndTheProgramQuietly) {
    for (const char* name :
         {"senario.pak", "stage.pak", "pause_menu.bmp", "sorine.bmp", "rank.bmp"}) {
        SCOPED_TRACE(name);
        const std::string saved = [&] {
            std::ifstream in(Folder() + "/" + name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        RemoveFile(name);
        StartAt(0);
        std::int32_t next = SCENE_GAME;
        for (int i = 0; i < 4 && next == SCENE_GAME; ++i) {
            next = Frame();
        }
        EXPECT_EQ(next, SCENE_QUIT);
        WriteFile(name, std::vector<std::uint8_t>(saved.begin(), saved.end()));
        CResourceCache::ReleaseAll();
    }
}

TEST_F(GameScene, AMissingEndingEndsTheProgramAfterTheLastStage) {
    const std::string saved = [&] {
        std::ifstream in(Folder() + "/ending.pak", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    RemoveFile("ending.pak");
    StartAt(6);
    TapShot();
    EXPECT_EQ(RunToEnd(), SCENE_QUIT);
    EXPECT_EQ(trace_[trace_.size() - 2], GAME_PHASE_ENDING);
    WriteFile("ending.pak", std::vector<std::uint8_t>(saved.begin(), saved.end()));
}

// The scene manager empties the cache before it releases the scene: the release must hand the
// music back by pointer and read nothing the cache owned (the sanitizers watch).
TEST_F(GameScene, ReleaseAfterTheCacheWasEmptied) {
    boss_road_ = true;
    WriteStages(0);
    StartAt(0);
    while (scene_->Music() == nullptr && frames_ < 200) {
        ASSERT_EQ(Frame(), SCENE_GAME);
    }
    ASSERT_NE(scene_->Music(), nullptr);
    CResourceCache::ReleaseAll();
    scene_->Release();
    EXPECT_EQ(scene_->Music(), nullptr);
    EXPECT_EQ(scene_->Player(), nullptr);
    EXPECT_TRUE(CObjectRegistry::List(KIND_PLAYER).empty());
    scene_->Release(); // twice, as the destructor does after a switch
    // The next run loads everything again.
    scene_->SetPhase(GAME_PHASE_LOAD);
    EXPECT_EQ(Frame(), SCENE_GAME);
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_START_STAGE);
}

// A recorded run with a pause, a continue and the boss road (emblem fades on both sides of the
// dialogues), played back from its replay file with other live keys: every input frame gives
// the same state.
TEST_F(GameScene, AReplayReproducesTheRunFrameByFrame) {
    boss_road_ = true;
    WriteStages(40);
    const auto pokes = [this](int k) {
        if (k == 100) {
            BossState = BOSS_ACTIVE;
        }
        if (k == 150) {
            OutOfLives();
        }
        if (k == 320) {
            BossState = BOSS_DEFEATED;
        }
    };
    StartAt(0, 3);
    poke_ = pokes;
    int pause_at = -1;
    int continue_frames = 0;
    int second_stage_frames = 0;
    keys_ = [&](int frame) {
        ReleaseKeys();
        const std::int32_t phase = scene_->GetPhase();
        if (phase == GAME_PHASE_PAUSE) {
            if (scene_->StageIndex() == 0) {
                sorine::testing::SetKeyDown('Z', frame == pause_at + 60);
            } else {
                // In the second stage: down to quit, then shot.
                sorine::testing::SetKeyDown(VK_DOWN, scene_->PauseCursor() == 0 && frame % 4 == 0);
                sorine::testing::SetKeyDown('Z', scene_->PauseCursor() == 1 && frame % 4 == 2);
            }
            return;
        }
        sorine::testing::SetKeyDown(frame % 40 < 20 ? VK_LEFT : VK_RIGHT, true);
        sorine::testing::SetKeyDown(VK_UP, frame % 70 < 10);
        sorine::testing::SetKeyDown('X', frame % 150 == 0);
        sorine::testing::SetKeyDown('C', frame % 230 == 0);
        if (phase == GAME_PHASE_CONTINUE) {
            sorine::testing::SetKeyDown('Z', ++continue_frames == 45);
            return;
        }
        sorine::testing::SetKeyDown('Z', frame % 2 == 0);
        if (phase == GAME_PHASE_PLAY && input_frames_ == 250 && pause_at < 0) {
            pause_at = frame;
            sorine::testing::SetKeyDown('Z', false);
            sorine::testing::SetKeyDown('A', true);
        }
        // In the second stage, some play, then pause and quit.
        if (scene_->StageIndex() == 1 && phase == GAME_PHASE_PLAY && ++second_stage_frames > 25) {
            sorine::testing::SetKeyDown('A', true);
        }
    };
    ASSERT_EQ(RunToEnd(), SCENE_REPLAY_SLOTS);
    EXPECT_EQ(continue_frames, 45);
    EXPECT_FALSE(scene_->NoContinueUsed());
    EXPECT_EQ(scene_->StageIndex(), 1);
    const std::vector<std::int32_t> recorded_trace = trace_;
    for (std::int32_t phase : {GAME_PHASE_PAUSE, GAME_PHASE_CONTINUE, GAME_PHASE_EMBLEM_IN,
                               GAME_PHASE_EMBLEM_OUT, GAME_PHASE_RESULT}) {
        EXPECT_NE(std::find(trace_.begin(), trace_.end(), phase), trace_.end()) << phase;
    }
    const std::vector<std::uint64_t> recorded = hashes_;
    const std::uint32_t score = GetScore();
    ASSERT_TRUE(CReplayLog::Save(Folder() + "/replay0.dat", "test"));

    // Playback: other keys on the keyboard, which only the dialogues and menus read.
    CReplayLog::Reset(1);
    ASSERT_TRUE(CReplayLog::Load(Folder() + "/replay0.dat"));
    CSystemSettings::SetStartStage(5); // the replay's own start stage wins
    ASSERT_TRUE(CReplayLog::Load(Folder() + "/replay0.dat"));
    sorine::testing::SetVirtualTime(99999);
    hashes_.clear();
    NewScene();
    poke_ = pokes;
    keys_ = [](int frame) {
        ReleaseKeys();
        sorine::testing::SetKeyDown('Z', frame % 6 == 0);
    };
    EXPECT_EQ(RunToEnd(), SCENE_LOGO); // the log ran out
    EXPECT_TRUE(scene_->IsPlayback());
    ASSERT_GE(hashes_.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(hashes_[i], recorded[i]) << "input frame " << i;
    }
    EXPECT_EQ(GetScore(), score);
    EXPECT_FALSE(scene_->NoContinueUsed()); // the continue was played back, not a game over
    EXPECT_EQ(std::find(trace_.begin(), trace_.end(), GAME_PHASE_GAME_OVER), trace_.end());

    // The same scene object, switched to again as the scene manager does, records a new run:
    // the playback that ran out ends nothing of it.
    CResourceCache::ReleaseAll();
    scene_->Release();
    CReplayLog::Reset(0);
    scene_->SetPhase(GAME_PHASE_LOAD);
    poke_ = nullptr;
    keys_ = nullptr;
    ReleaseKeys();
    for (int i = 0; i < 30; ++i) { // the stage's dialogue comes after 40 play frames
        ASSERT_EQ(Frame(), SCENE_GAME) << "frame " << i;
    }
    EXPECT_FALSE(scene_->IsPlayback());
    EXPECT_EQ(scene_->GetPhase(), GAME_PHASE_PLAY);
}

// The high score the HUD drew in the latest recorded frame, read from the cells of its nine
// white digits (frame_score.bmp is 16 pixels square here).
std::string DrawnHighScore() {
    const CSprite* digits =
        CResourceCache::GetTexture(CModulePath().Join("frame_score.bmp"), 0, false, false);
    for (const auto& draw : sorine::testing::GetVideoRecord().draws) {
        if (digits == nullptr || draw.texture != digits->GetTexture() ||
            draw.vertices.size() < 18 * 4) {
            continue;
        }
        std::string text;
        for (std::size_t i = 1; i < 18; i += 2) {
            const auto& corner = draw.vertices[4 * i];
            const long left = std::lround(corner.u * 16.0f);
            const long top = std::lround(corner.v * 16.0f);
            text += static_cast<char>('0' + (top / 15) * 5 + left / 13);
        }
        return text;
    }
    return "";
}

TEST_F(GameScene, TheHighScoreFollowsTheScoreAtOnceAndIsSavedWhenTheRunEnds) {
    WriteStages(40); // the first play frames come before any dialogue
    CSystemSettings::SetHighScore(1000);
    StartAt(0);
    poke_ = [](int k) {
        if (k < 2) {
            AddScore(600);
        }
    };
    while (input_frames_ < 1) {
        Frame();
    }
    EXPECT_EQ(GetScore(), 600u);
    EXPECT_EQ(CSystemSettings::GetHighScore(), 1000);
    sorine::testing::ClearVideoRecord();
    Frame();
    EXPECT_EQ(GetScore(), 1200u);
    EXPECT_EQ(CSystemSettings::GetHighScore(), 1200);
    EXPECT_EQ(DrawnHighScore(), "000001200"); // in the frame that passed it
    // The stage bonuses of the results go on raising it.
    TapShot();
    EXPECT_EQ(RunToEnd(), SCENE_STAFF_ROLL);
    const auto final_score = static_cast<std::int32_t>(GetScore());
    EXPECT_GT(final_score, 1000000);
    EXPECT_EQ(CSystemSettings::GetHighScore(), final_score);
    scene_.reset(); // the scene manager releases the scene as the run ends
    EXPECT_EQ(SavedHighScore(), final_score);
    CSystemSettings::Reset();
    CSystemSettings::Load();
    EXPECT_EQ(CSystemSettings::GetHighScore(), final_score);

    // A later, poorer run leaves it where it is.
    poke_ = nullptr;
    keys_ = nullptr;
    StartAt(0);
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(CSystemSettings::GetHighScore(), final_score);
}

TEST_F(GameScene, PracticeRunsAndReplaysNeverRaiseTheHighScore) {
    // A replay file of a run that recorded nothing: its playback ends after the entry.
    CReplayLog::SetStartStage(0);
    ASSERT_TRUE(CReplayLog::Save(Folder() + "/replay0.dat", "empty"));
    struct Case {
        const char* name;
        bool practice;
        bool playback;
    };
    for (const Case& c : {Case{"practice", true, false}, Case{"playback", false, true}}) {
        CSystemSettings::SetHighScore(1000);
        CSystemSettings::SetPracticeMode(c.practice);
        CReplayLog::Reset(c.playback ? 1 : 0);
        if (c.playback) {
            ASSERT_TRUE(CReplayLog::Load(Folder() + "/replay0.dat"));
        }
        StartAt(c.practice ? 1 : 0);
        poke_ = [](int k) {
            if (k == 0) {
                AddScore(500000);
            }
        };
        for (int i = 0; i < 60 && Frame() == SCENE_GAME; ++i) {
        }
        EXPECT_EQ(GetScore(), 500000u) << c.name;
        EXPECT_EQ(CSystemSettings::GetHighScore(), 1000) << c.name;
        scene_.reset();
        EXPECT_EQ(SavedHighScore(), -1) << c.name; // nothing was saved
    }
    CSystemSettings::SetPracticeMode(false);
    CReplayLog::Reset(0);
}

} // namespace
