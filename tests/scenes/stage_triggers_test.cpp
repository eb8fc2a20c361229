/*
 * Tests how stage-script events become triggers and in which frame each of them fires. Event makes
 * a script record from numbers and texts, Build turns the records into a trigger list, and FireAll
 * is called once per simulated frame with the boss state and a target. The target turns each call
 * into a string, and FireFrames pairs these with frame numbers, so that timing can be compared as
 * a plain list. The first value of a trigger event is its kind; the meaning of the others depends
 * on that kind.
 */
#include "game/scenes/stage_triggers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/hud.h"
#include "game/play/stage_script.h"

namespace {

using sorine::StageTriggers;

// What the firings asked for, frame by frame.
class RecordingTarget : public sorine::TriggerTarget {
public:
    // std::to_string prints six decimals, so 0.25 is recorded as "scale 0.250000"; expected
    // strings must match that form.
    void ScaleScroll(float amount) override { calls.push_back("scale " + std::to_string(amount)); }
    void StepScroll(float dx, float dy) override {
        calls.push_back("step " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void OpenDialogue(const std::string& name) override { calls.push_back("dialogue " + name); }
    void ChangeMusic(const std::string& path) override { calls.push_back("music " + path); }
    std::vector<std::string> calls;
};

// Values fill the fields from 0 upwards, while each text names its own field: {{3, "talk"}} marks
// field 3 as text. Indexes are not checked, so they must fit the arrays of StageEvent.
std::unique_ptr<StageEvent> Event(std::uint32_t category, std::vector<float> values,
                                  std::vector<std::pair<int, std::string>> texts = {}) {
    auto event = std::make_unique<StageEvent>();
    event->category = category;
    for (std::size_t i = 0; i < values.size(); ++i) {
        event->value[i] = values[i];
    }
    for (const auto& [i, text] : texts) {
        event->isText[static_cast<std::size_t>(i)] = 1;
        event->text[static_cast<std::size_t>(i)] = text;
    }
    return event;
}

// Frames (counted from 1) in which the list fired something, with what it fired.
std::vector<std::pair<int, std::string>>
FireFrames(StageTriggers& triggers, int frames,
           const std::vector<std::pair<int, int>>& boss_states = {}) {
    RecordingTarget target;
    std::vector<std::pair<int, std::string>> fired;
    int boss = BOSS_NONE;
    for (int frame = 1; frame <= frames; ++frame) {
        // A state holds from its frame until the next one listed: {8, active} and {11, defeated}
        // give no boss in frames 1 to 7, an active one in 8 to 10 and a defeated one from 11.
        for (const auto& [at, state] : boss_states) {
            if (at == frame) {
                boss = state;
            }
        }
        // Emptied each frame, so that a call is counted only for the frame that made it.
        target.calls.clear();
        triggers.FireAll(boss, target);
        for (const std::string& call : target.calls) {
            fired.emplace_back(frame, call);
        }
    }
    return fired;
}

// Eight events go in and five triggers come out: the other heroine's dialogue, the enemy event and
// kind 5 are left out, and the rest keep their order.
TEST(StageTriggers, BuildKeepsTheKindsInScriptOrder) {
    CStageScript script;
    script.Append(Event(STAGE_CAT_TRIGGER, {2, 1, 0}, {{3, "other"}})); // the other heroine's
    script.Append(Event(STAGE_CAT_TRIGGER, {2, 0, 5}, {{3, "talk"}}));
    script.Append(Event(STAGE_CAT_ENEMY, {1, 0, 0}));
    script.Append(Event(STAGE_CAT_TRIGGER, {3, 2}, {{2, "stage_1.ogg"}}));
    script.Append(Event(STAGE_CAT_TRIGGER, {5, 1})); // dropped
    script.Append(Event(STAGE_CAT_TRIGGER, {4, 9}));
    script.Append(Event(STAGE_CAT_TRIGGER, {6, 3}));
    script.Append(Event(STAGE_CAT_TRIGGER, {1.9f, 0.5f, -1.0f, 2, 7}));
    StageTriggers triggers;
    ASSERT_TRUE(triggers.Build(script, 0));
    const auto& list = triggers.List();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->kind, TRIGGER_DIALOGUE);
    EXPECT_EQ(list[0]->delay, 5);
    EXPECT_EQ(list[0]->names[0], "talk");
    EXPECT_EQ(list[1]->kind, TRIGGER_MUSIC);
    EXPECT_EQ(list[1]->names[0], "bgm\\stage_1.ogg");
    EXPECT_EQ(list[2]->kind, 4);
    EXPECT_EQ(list[3]->kind, 6);
    EXPECT_EQ(list[4]->kind, TRIGGER_SCROLL_STEP); // 1.9 truncates to 1
    EXPECT_EQ(list[4]->count, 2);
    EXPECT_EQ(list[4]->delay, 7);

    // The other heroine keeps her own dialogue instead.
    ASSERT_TRUE(triggers.Build(script, 1));
    // The second Build replaces the list rather than adding to it, so index 0 is now her dialogue.
    EXPECT_EQ(triggers.List()[0]->names[0], "other");
}

// A delay of n first fires in frame n + 1, and a count of c fires in c frames running: delay 2
// with count 3 gives frames 3, 4 and 5. Delays of -2 and -3 wait for the boss to be active or
// defeated.
TEST(StageTriggers, DelaysCountsAndBossWaits) {
    CStageScript script;
    script.Append(Event(STAGE_CAT_TRIGGER, {2, 0, 0}, {{3, "first"}})); // delay 0: frame 1
    script.Append(Event(STAGE_CAT_TRIGGER, {0, 0.25f, 3, 2}));          // frames 3, 4, 5
    // The count of 5 has no effect here: a step that waits for the boss fires a single time.
    script.Append(Event(STAGE_CAT_TRIGGER, {1, 1, 2, 5, -2}));          // once, at the boss
    script.Append(Event(STAGE_CAT_TRIGGER, {3, -3}, {{2, "win.ogg"}})); // at the defeat
    script.Append(Event(STAGE_CAT_TRIGGER, {0, 1, 0, 0}));              // count 0: never
    StageTriggers triggers;
    ASSERT_TRUE(triggers.Build(script, 0));
    // Runs one frame past the defeat, which would show the music being started twice.
    const auto fired = FireFrames(triggers, 12, {{8, BOSS_ACTIVE}, {11, BOSS_DEFEATED}});
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "dialogue first"}, {3, "scale 0.250000"},         {4, "scale 0.250000"},
        {5, "scale 0.250000"}, {8, "step 1.000000 2.000000"}, {11, "music bgm\\win.ogg"},
    };
    EXPECT_EQ(fired, expected);
}

TEST(StageTriggers, SixtyFramesOfScaleAddUp) {
    CStageScript script;
    script.Append(Event(STAGE_CAT_TRIGGER, {0, 0.01f, 60, 0}));
    StageTriggers triggers;
    ASSERT_TRUE(triggers.Build(script, 0));
    // Adds the amounts up instead of recording them, starting from a scale of 1.
    struct Scale : RecordingTarget {
        void ScaleScroll(float amount) override { scale += amount; }
        float scale = 1.0f;
    } target;
    // Runs 40 frames more than the count, so the sum 1 + 60 * 0.01 = 1.6 also shows that firing
    // stops. The tolerance is for float rounding.
    for (int i = 0; i < 100; ++i) {
        triggers.FireAll(BOSS_NONE, target);
    }
    EXPECT_NEAR(target.scale, 1.6f, 1e-5f);
}

// The list holds at most 128 triggers. Of 130 events, numbers 128 and 129 are dropped while Build
// still succeeds, so the last one kept is 127.
TEST(StageTriggers, TheHundredAndTwentyNinthIsIgnored) {
    CStageScript script;
    for (int i = 0; i < 130; ++i) {
        script.Append(
            Event(STAGE_CAT_TRIGGER, {3, static_cast<float>(i)}, {{2, std::to_string(i)}}));
    }
    StageTriggers triggers;
    ASSERT_TRUE(triggers.Build(script, 0));
    ASSERT_EQ(triggers.List().size(), 128u);
    EXPECT_EQ(triggers.List().back()->names[0], "bgm\\127");
    // Building again reuses the records from the first.
    CStageScript one;
    one.Append(Event(STAGE_CAT_TRIGGER, {4}));
    ASSERT_TRUE(triggers.Build(one, 0));
    ASSERT_EQ(triggers.List().size(), 1u);
    // The first build had put a music name in this place, so a reused record must be cleared
    // before it is filled.
    EXPECT_EQ(triggers.List()[0]->names[0], "");
    EXPECT_EQ(triggers.List()[0]->count, 0);
}

// 3e9 lies beyond the 32-bit maximum of 2147483647, and a plain cast of such a float would be
// undefined, so the conversion has to clamp.
TEST(StageTriggers, OutOfRangeValuesSaturate) {
    CStageScript script;
    script.Append(Event(STAGE_CAT_TRIGGER, {0, 1, 3e9f, -3e9f}));
    script.Append(Event(STAGE_CAT_TRIGGER, {1e20f}));
    StageTriggers triggers;
    ASSERT_TRUE(triggers.Build(script, 0));
    // The second event is missing from the list: 1e20 as a kind matches no trigger.
    ASSERT_EQ(triggers.List().size(), 1u);
    EXPECT_EQ(triggers.List()[0]->count, 2147483647);
    EXPECT_LT(triggers.List()[0]->delay, -3); // a negative delay fires at once
    // Even with the largest count, one frame makes a single call.
    EXPECT_EQ(FireFrames(triggers, 1).size(), 1u);
}

} // namespace
