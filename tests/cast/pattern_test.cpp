/*
 * Runs the small enemies' shot patterns against a recording sink and compares the frames they fire
 * in with expected lists. A pattern keeps its progress in a PatternTimer: a call may fire, then
 * leaves a countdown or the stopped mark, which the caller has to respect before calling again.
 * FiringFrames plays this caller; a few tests call a pattern directly to read the countdown it
 * leaves. Random pauses draw from one shared generator, so the tests that measure them seed it
 * first.
 */
#include "game/cast/pattern_level.h"
#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "tests/cast/recording_sink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sorine::cast::test {
namespace {

class MathTables : public ::testing::Environment {
public:
    void SetUp() override { InitMathTables(); }
};
// Registered during static initialisation, so it is in place before the tests start. The test
// framework takes ownership of the object and deletes it.
const ::testing::Environment* const kMath = ::testing::AddGlobalTestEnvironment(new MathTables);

using Pattern = std::function<bool(PatternTimer&, ShotSink&)>;

// Drives one timer the way the enemy base does: a stopped timer is skipped, a positive
// countdown counts down, and at 0 or below the pattern runs. Returns the frames (from 0) in
// which the pattern fired at least one shot.
std::vector<int> FiringFrames(const Pattern& pattern, PatternTimer timer, int frames,
                              RecordingSink& sink) {
    std::vector<int> fired;
    for (int frame = 0; frame < frames; ++frame) {
        // Tested first so that the stopped mark is neither counted down nor taken as due.
        if (timer.countdown == kTimerStopped) {
            continue;
        }
        // A countdown of n set in frame f fires in frame f + n + 1: 8 set in frame 0 is used up in
        // frames 1 to 8, and the pattern runs in frame 9.
        if (timer.countdown > 0) {
            timer.countdown -= 1;
            continue;
        }
        // A call that just sets a lead-in adds no shot and so leaves no entry.
        const std::size_t before = sink.shots.size();
        pattern(timer, sink);
        if (sink.shots.size() != before) {
            fired.push_back(frame);
        }
    }
    return fired;
}

std::vector<int> Spaced(int first, int gap, int count) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(first + i * gap);
    }
    return frames;
}

TEST(PatternLevel, OutOfRangeLevelsUseTheNearestEnd) {
    constexpr LevelTable<int> table = {10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(ByLevel(table, -5), 10);
    EXPECT_EQ(ByLevel(table, 3), 13);
    EXPECT_EQ(ByLevel(table, 6), 16);
    EXPECT_EQ(ByLevel(table, 1000), 16);

    // A pattern fed a wild level behaves as at the nearest real level.
    RecordingSink wild;
    RecordingSink nightmare;
    PatternTimer a;
    PatternTimer b;
    Knight02Rings(a, wild, 77);
    Knight02Rings(b, nightmare, 6);
    EXPECT_EQ(wild.shots.size(), nightmare.shots.size());
}

// Frames of the shots from the first call, for each pattern whose spacing is fixed.
struct SpacingCase {
    const char* name;
    Pattern pattern;
    std::vector<int> frames;
};

TEST(PatternSpacing, VolleysComeAtTheirCountdowns) {
    // The lead-in patterns spend their first call on a countdown of run + pause less an amount
    // that depends on the level. Level 0 of the zako01C fans: 40 + 30 - 4 = 66, so the first
    // volley comes in frame 67 and the second in 72.
    const int run = 40;
    const int pause = 30;
    const std::vector<SpacingCase> cases = {
        {"enemy01A fan once", [](PatternTimer& t, ShotSink& s) { return Enemy01AAimedFan(t, s, 0, 0); },
         {0}},
        {"enemy01A pairs, normal",
         [](PatternTimer& t, ShotSink& s) { return Enemy01ASinglesAndPairs(t, s, 2, 0); }, {0, 9}},
        {"enemy01A pairs, hard",
         [](PatternTimer& t, ShotSink& s) { return Enemy01ASinglesAndPairs(t, s, 3, 0); },
         {0, 9, 18}},
        {"enemy01B ring once", [](PatternTimer& t, ShotSink& s) { return Enemy01BRing(t, s, 4); }, {0}},
        {"zako01A twins, level 0", [](PatternTimer& t, ShotSink& s) { return Zako01ATwin(t, s, 0, 0); },
         {0}},
        {"zako01A twins, level 3", [](PatternTimer& t, ShotSink& s) { return Zako01ATwin(t, s, 3, 0); },
         Spaced(0, 11, 4)},
        {"zako01B spreads", [](PatternTimer& t, ShotSink& s) { return Zako01BSpread(t, s, 2, 0); },
         Spaced(0, 5, 4)},
        {"zako01C fans, level 0",
         [=](PatternTimer& t, ShotSink& s) { return Zako01CFans(t, s, 0, 1024, run, pause); },
         Spaced(run + pause - 4 + 1, 5, 2)},
        {"zako01C fans, level 6",
         [=](PatternTimer& t, ShotSink& s) { return Zako01CFans(t, s, 6, 1024, run, pause); },
         Spaced(run + pause - 28 + 1, 5, 8)},
        {"zako01C columns", [](PatternTimer& t, ShotSink& s) { return Zako01CColumns(t, s, 5, 1024); },
         {121}},
        {"zako02 aimed, level 1",
         [=](PatternTimer& t, ShotSink& s) { return Zako02Aimed(t, s, 1, 0, run, pause); },
         Spaced(run + pause - 30 + 1, 11, 3)},
        {"knight01A half rings", [](PatternTimer& t, ShotSink& s) { return Knight01AHalfRings(t, s, 2); },
         Spaced(0, 5, 5)},
        {"knight01B streams", [](PatternTimer& t, ShotSink& s) { return Knight01BStreams(t, s, 2, 0); },
         {0}},
        {"knight01B wide fan", [](PatternTimer& t, ShotSink& s) { return Knight01BWideFan(t, s, 2, 0); },
         {0}},
        {"knight02 random half", [](PatternTimer& t, ShotSink& s) { return Knight02RandomHalf(t, s, 1); },
         Spaced(0, 9, 6)},
        {"knight02 rings, level 0", [](PatternTimer& t, ShotSink& s) { return Knight02Rings(t, s, 0); },
         {0}},
        {"knight02 rings, level 5", [](PatternTimer& t, ShotSink& s) { return Knight02Rings(t, s, 5); },
         Spaced(0, 17, 3)},
        {"knight02 rings, level 6", [](PatternTimer& t, ShotSink& s) { return Knight02Rings(t, s, 6); },
         Spaced(0, 17, 4)},
    };
    for (const SpacingCase& c : cases) {
        RecordingSink sink;
        // 400 frames run well past the last expected volley, so an extra volley after it fails the
        // case too.
        EXPECT_EQ(FiringFrames(c.pattern, PatternTimer{}, 400, sink), c.frames) << c.name;
    }
}

TEST(PatternSpacing, LeadInThatComesOutNegativeFiresInTheNextFrame) {
    RecordingSink sink;
    // Run and pause of 0 leave less than nothing after the subtraction. A countdown below 0 counts
    // as due, hence the first volley in frame 1, not 0.
    const Pattern zako02 = [](PatternTimer& t, ShotSink& s) { return Zako02Aimed(t, s, 6, 0, 0, 0); };
    EXPECT_EQ(FiringFrames(zako02, PatternTimer{}, 200, sink), Spaced(1, 11, 8));
    RecordingSink huge;
    const Pattern saturating = [](PatternTimer& t, ShotSink& s) {
        return Zako01CFans(t, s, 0, 0, 2147483647, 2147483647);
    };
    // Called directly: the countdown is far too long to step through, and FiringFrames works on a
    // copy of the timer. The sum of run and pause has to clamp at the largest int before 4 is
    // taken off.
    PatternTimer timer;
    saturating(timer, huge);
    EXPECT_EQ(timer.countdown, 2147483647 - 4);
}

TEST(PatternSpacing, Enemy02ShotsTotalLevelPlusOneAtRandomPauses) {
    for (int level = 0; level < kLevelCount; ++level) {
        RandomGenerator.Seed(99);
        RecordingSink sinkA;
        const Pattern a = [level](PatternTimer& t, ShotSink& s) { return Enemy02AAimed(t, s, level, 0); };
        const std::vector<int> framesA = FiringFrames(a, PatternTimer{}, 1000, sinkA);
        ASSERT_EQ(framesA.size(), static_cast<std::size_t>(level + 1));
        for (std::size_t i = 1; i < framesA.size(); ++i) {
            // The gap is the countdown plus the firing frame: pauses of 15 to 19 give 16 to 20
            // here, and 30 to 39 give 31 to 40 below.
            const int gap = framesA[i] - framesA[i - 1];
            EXPECT_GE(gap, 16);
            EXPECT_LE(gap, 20);
        }
        RecordingSink sinkB;
        const Pattern b = [level](PatternTimer& t, ShotSink& s) { return Enemy02BAimed(t, s, level, 0); };
        const std::vector<int> framesB = FiringFrames(b, PatternTimer{}, 1000, sinkB);
        ASSERT_EQ(framesB.size(), static_cast<std::size_t>(level + 1));
        for (std::size_t i = 1; i < framesB.size(); ++i) {
            const int gap = framesB[i] - framesB[i - 1];
            EXPECT_GE(gap, 31);
            EXPECT_LE(gap, 40);
        }
        EXPECT_EQ(sinkA.shots[0].graphic, 24);
        EXPECT_FLOAT_EQ(sinkA.shots[0].speed, 1.0f);
        EXPECT_FLOAT_EQ(sinkB.shots[0].speed, 1.25f);
    }
}

TEST(PatternSpacing, Enemy02PauseDrawsOneNumberPerShotButTheLast) {
    RandomGenerator.Seed(5);
    // Records the first two draws after the seed. Reseeded, the pattern must use up the first as
    // its pause, so the draw after both calls has to equal the second; a draw on the last shot
    // would shift it.
    const int firstPause = static_cast<int>(Random(5));
    const std::uint32_t afterwards = Random(1u << 30);
    RandomGenerator.Seed(5);
    RecordingSink sink;
    PatternTimer timer;
    Enemy02AAimed(timer, sink, 1, 0);
    EXPECT_EQ(timer.countdown, 15 + firstPause);
    Enemy02AAimed(timer, sink, 1, 0);
    EXPECT_EQ(timer.countdown, kTimerStopped);
    EXPECT_EQ(Random(1u << 30), afterwards) << "the last shot draws no pause";
}

}  // namespace
}  // namespace sorine::cast::test
