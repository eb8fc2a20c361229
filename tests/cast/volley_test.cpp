/*
 * Checks the shots that calls of the enemy patterns hand to their sink, without a running game.
 * Each test passes a pattern a PatternTimer, a RecordingSink and mostly a level, then compares the
 * recorded ShotParams with a table row or with a formula repeated in the test. The timer carries a
 * pattern's progress from call to call, so a test either sets timer.second beforehand to reach a
 * later stage or reuses one timer for several calls. Angles count 4096 units to the turn. Random
 * patterns are checked by seeding the generator twice with the same value.
 */
#include "game/cast/pattern_level.h"
#include "game/cast/small_enemy_patterns.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "tests/cast/recording_sink.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sorine::cast::test {
namespace {

// One volley as the tables of the patterns give it: evenly stepped angles, one speed, one
// ramp and one graphic for every shot.
struct Volley {
    int count;
    // May be negative, as in kAim - 1536 = -436; ExpectVolley masks the sum into 0 to 4095.
    int firstAngle;
    int step;
    float speed;
    float rampDelta;
    int rampFrames;
    int graphic;
};

// The count check is fatal because the loop indexes the shots by v.count. An ASSERT leaves only
// this helper, so CheckTable still goes on to the remaining levels. Shots must come in recorded
// order: from -436 with step 204, shot 0 is expected at 3660 and shot 3 at 176.
void ExpectVolley(const std::vector<ShotParams>& shots, const Volley& v, const char* name,
                  int level) {
    ASSERT_EQ(static_cast<int>(shots.size()), v.count) << name << " level " << level;
    for (int k = 0; k < v.count; ++k) {
        const ShotParams& s = shots[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.angle, (v.firstAngle + k * v.step) & 0xFFF) << name << " level " << level
                                                                << " shot " << k;
        EXPECT_FLOAT_EQ(s.speed, v.speed) << name << " level " << level;
        EXPECT_FLOAT_EQ(s.rampDelta, v.rampDelta) << name << " level " << level;
        EXPECT_EQ(s.rampFrames, v.rampFrames) << name << " level " << level;
        EXPECT_EQ(s.graphic, v.graphic) << name << " level " << level;
    }
}

using OneCall = std::function<void(PatternTimer&, ShotSink&, int level)>;

// Fires the volley of one call at each level (after `setup` prepared the timer) and checks it
// against that level's row.
void CheckTable(const char* name, const OneCall& call, const std::array<Volley, 7>& table,
                PatternTimer setup = {}) {
    for (int level = 0; level < kLevelCount; ++level) {
        RecordingSink sink;
        // A fresh copy for each level, so the progress one level leaves in the timer can't change
        // the next.
        PatternTimer timer = setup;
        call(timer, sink, level);
        ExpectVolley(sink.shots, table[static_cast<std::size_t>(level)], name, level);
    }
}

constexpr int kAim = 1100;  // a little right of straight down
constexpr float k240 = 1.0f / 240.0f;
constexpr float k300 = 1.0f / 300.0f;

TEST(Volleys, Enemy01) {
    // Every row starts at kAim - 512. Three shots at 512 and five at 256 span 1024 units and end
    // at kAim + 512; seven at 128 span 768 and end at kAim + 256.
    CheckTable("enemy01A fan",
               [](PatternTimer& t, ShotSink& s, int lv) { Enemy01AAimedFan(t, s, lv, kAim); },
               {{{3, kAim - 512, 512, 0.75f, 0, 0, 30}, {3, kAim - 512, 512, 0.75f, 0, 0, 30},
                 {3, kAim - 512, 512, 0.75f, 0, 0, 30}, {5, kAim - 512, 256, 0.75f, 0, 0, 30},
                 {5, kAim - 512, 256, 0.75f, 0, 0, 30}, {5, kAim - 512, 256, 0.75f, 0, 0, 30},
                 {7, kAim - 512, 128, 0.75f, 0, 0, 30}}});
    // The count is 4096 / step rounded up, so a ring is closed even where the step doesn't divide
    // the turn. At step 224 that gives 19 shots: the last sits at 18 * 224 = 4032, only 64 units
    // before the first.
    CheckTable("enemy01B ring", [](PatternTimer& t, ShotSink& s, int lv) { Enemy01BRing(t, s, lv); },
               {{{16, 0, 256, 1.25f, 0, 0, 5}, {19, 0, 224, 1.25f, 0, 0, 5},
                 {22, 0, 192, 1.25f, 0, 0, 5}, {26, 0, 160, 1.25f, 0, 0, 5},
                 {32, 0, 128, 1.25f, 0, 0, 5}, {43, 0, 96, 1.25f, 0, 0, 5},
                 {64, 0, 64, 1.25f, 0, 0, 5}}});
    RecordingSink demo;
    PatternTimer timer;
    EXPECT_TRUE(Enemy01CRing(timer, demo));
    ExpectVolley(demo.shots, {64, 0, 64, 2.5f, 0, 0, 5}, "enemy01C ring", 0);
    EXPECT_EQ(timer.countdown, kTimerStopped);
}

// Both calls share one timer, which is what moves the pattern from the single to the pair. The
// sink is cleared between them so that the second check sees the pair alone, at 64 units on either
// side of the aim.
TEST(Volleys, Enemy01ASinglesThenPairs) {
    RecordingSink sink;
    PatternTimer timer;
    Enemy01ASinglesAndPairs(timer, sink, 6, kAim);
    ExpectVolley(sink.shots, {1, kAim, 0, 1.0f, 0, 0, 8}, "single", 6);
    sink.Clear();
    Enemy01ASinglesAndPairs(timer, sink, 6, kAim);
    ExpectVolley(sink.shots, {2, kAim - 64, 128, 1.0f, 0, 0, 8}, "pair", 6);
}

TEST(Volleys, Zako) {
    // Fans and columns cover the half turn centred on the heading.
    const int heading = 300;
    // 300 - 768 is -468, which the mask turns into 3628.
    const int first = (heading - 768) & 0xFFF;
    PatternTimer started;
    started.second = 1;
    // The step is 1536 / (count - 1) in whole numbers, so the fan runs from heading - 768 to
    // heading + 768. Six shots get 307 and end one unit short, at 5 * 307 = 1535.
    CheckTable("zako01C fan",
               [](PatternTimer& t, ShotSink& s, int lv) { Zako01CFans(t, s, lv, heading, 50, 20); },
               {{{3, first, 768, 2.0f, k240, 120, 17}, {3, first, 768, 2.0f, k240, 120, 17},
                 {4, first, 512, 2.0f, k240, 120, 17}, {4, first, 512, 2.0f, k240, 120, 17},
                 {5, first, 384, 2.0f, k240, 120, 17}, {5, first, 384, 2.0f, k240, 120, 17},
                 {6, first, 307, 2.0f, k240, 120, 17}}},
               started);

    RecordingSink twin;
    PatternTimer timer;
    Zako01ATwin(timer, twin, 0, 100);
    ASSERT_EQ(twin.shots.size(), 2u);
    // The twins leave 1500 units to either side of the heading: 100 + 1500 = 1600, and 100 - 1500
    // = -1400, which wraps to 2696.
    EXPECT_EQ(twin.shots[0].angle, 1600);
    EXPECT_EQ(twin.shots[1].angle, (100 - 1500) & 0xFFF);
    EXPECT_EQ(twin.shots[0].graphic, 25);
    EXPECT_FLOAT_EQ(twin.shots[0].speed, 1.5f);

    RecordingSink aimed;
    Zako02Aimed(started, aimed, 0, kAim, 0, 0);
    ExpectVolley(aimed.shots, {1, kAim, 0, 2.5f, k240, 120, 43}, "zako02", 0);
}

// Level 0, 3 and 6 give 3, 4 and 6 directions, because level / 2 drops the remainder. Each
// direction holds level + 1 shots on one angle, so level 6 fires 6 * 7 = 42.
TEST(Volleys, Zako01CColumnsSlowDownAlongEachDirection) {
    for (int level : {0, 3, 6}) {
        RecordingSink sink;
        PatternTimer timer;
        timer.second = 1;
        Zako01CColumns(timer, sink, level, 1024);
        const int directions = level / 2 + 3;
        ASSERT_EQ(static_cast<int>(sink.shots.size()), directions * (level + 1));
        for (int d = 0; d < directions; ++d) {
            for (int j = 0; j <= level; ++j) {
                // Shots are recorded column by column: a whole direction comes before the next one
                // starts.
                const ShotParams& s = sink.shots[static_cast<std::size_t>(d * (level + 1) + j)];
                // Heading 1024 less 768 is 256, the first direction. With four directions the
                // others follow 512 apart, at 768, 1280 and 1792.
                EXPECT_EQ(s.angle, (256 + d * (1536 / (directions - 1))) & 0xFFF);
                EXPECT_NEAR(s.speed, 2.0f - 0.1f * static_cast<float>(j), 1e-6f);
                EXPECT_EQ(s.graphic, 21);
                EXPECT_EQ(s.rampFrames, 120);
            }
        }
        EXPECT_EQ(timer.countdown, kTimerStopped);
    }
}

TEST(Volleys, Zako01BSpreadDrawsOneAngleForEachShot) {
    for (int level = 0; level < kLevelCount; ++level) {
        static constexpr int kSpread[7] = {128, 128, 192, 192, 256, 256, 312};
        const int spread = kSpread[level];
        // The expected angles are drawn first and the same seed is then set again, so the pattern
        // meets the same sequence. It matches only if it draws once for each shot, with the same
        // range and in firing order; an extra draw would shift the angles after it.
        RandomGenerator.Seed(1234);
        std::vector<int> expected;
        for (int k = 0; k < 3 + level; ++k) {
            expected.push_back((kAim - spread / 2 + static_cast<int>(Random(spread))) & 0xFFF);
        }
        RandomGenerator.Seed(1234);
        RecordingSink sink;
        PatternTimer timer;
        timer.second = 2;
        Zako01BSpread(timer, sink, level, kAim);
        ASSERT_EQ(sink.shots.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(sink.shots[k].angle, expected[k]);
            EXPECT_FLOAT_EQ(sink.shots[k].speed, 3.0f);
            EXPECT_EQ(sink.shots[k].graphic, 27);
        }
    }
}

// Five calls on one timer play the whole pattern: steps of 1024, 512, the level's middle step, 512
// and 1024, after which the timer stops. The middle volley alone uses graphic 20.
TEST(Volleys, Knight01AHalfRings) {
    const std::array<int, 7> middle = {256, 128, 128, 128, 64, 64, 32};
    for (int level = 0; level < kLevelCount; ++level) {
        RecordingSink sink;
        PatternTimer timer;
        for (int volley = 0; volley < 5; ++volley) {
            sink.Clear();
            Knight01AHalfRings(timer, sink, level);
            const int step = volley == 2 ? middle[static_cast<std::size_t>(level)]
                                         : (volley == 0 || volley == 4 ? 1024 : 512);
            // Both ends of the half turn get a shot, hence the + 1: step 1024 gives 3 shots at 0,
            // 1024 and 2048, while the middle step 32 of level 6 gives 65.
            ExpectVolley(sink.shots, {2048 / step + 1, 0, step, 1.0f, k300, 60, volley == 2 ? 20 : 0},
                         "knight01A", level);
        }
        EXPECT_EQ(timer.countdown, kTimerStopped);
    }
}

TEST(Volleys, Knight01B) {
    // The fan spans 3072 units with the step rounded down: 3072 / 15 gives 204 for 16 shots, so
    // the last lies 12 units short of kAim + 1536.
    CheckTable("knight01B wide fan",
               [](PatternTimer& t, ShotSink& s, int lv) { Knight01BWideFan(t, s, lv, kAim); },
               {{{16, kAim - 1536, 204, 1.0f, 0, 0, 30}, {20, kAim - 1536, 161, 1.0f, 0, 0, 30},
                 {24, kAim - 1536, 133, 1.0f, 0, 0, 30}, {28, kAim - 1536, 113, 1.0f, 0, 0, 30},
                 {32, kAim - 1536, 99, 1.0f, 0, 0, 30}, {36, kAim - 1536, 87, 1.0f, 0, 0, 30},
                 {40, kAim - 1536, 78, 1.0f, 0, 0, 30}}});

    for (int level : {0, 6}) {
        RecordingSink sink;
        PatternTimer timer;
        Knight01BStreams(timer, sink, level, kAim);
        const int rows = 4 + level;
        ASSERT_EQ(static_cast<int>(sink.shots.size()), rows * 4);
        // The four streams fly parallel at the aimed angle; only their starting points differ,
        // each 8 units out at these angles around the aim. The order matters, as shots are
        // compared by their place in the row.
        const int offsets[4] = {64, 32, -32, -64};
        for (int row = 0; row < rows; ++row) {
            for (int k = 0; k < 4; ++k) {
                const ShotParams& s = sink.shots[static_cast<std::size_t>(row * 4 + k)];
                EXPECT_EQ(s.angle, kAim);
                EXPECT_NEAR(s.speed, 3.0f - 0.15f * static_cast<float>(row), 1e-6f);
                EXPECT_EQ(s.graphic, 10);
                EXPECT_FLOAT_EQ(s.offsetX, 8.0f * AngleCos(kAim + offsets[k]));
                EXPECT_FLOAT_EQ(s.offsetY, 8.0f * AngleSin(kAim + offsets[k]));
            }
        }
        EXPECT_EQ(timer.second, 1);
        EXPECT_EQ(timer.countdown, kTimerStopped);
    }
}

TEST(Volleys, Knight02) {
    // The step is 4096 / (count - 1), not 4096 / count, so the last shot nearly meets the first:
    // with 24 shots it lies at 23 * 178 = 4094.
    CheckTable("knight02 even ring", [](PatternTimer& t, ShotSink& s, int lv) { Knight02Rings(t, s, lv); },
               {{{24, 0, 178, 2.25f, 0.01125f, 60, 43}, {28, 0, 151, 2.25f, 0.01125f, 60, 43},
                 {32, 0, 132, 2.25f, 0.01125f, 60, 43}, {36, 0, 117, 2.25f, 0.01125f, 60, 43},
                 {40, 0, 105, 2.25f, 0.01125f, 60, 43}, {44, 0, 95, 2.25f, 0.01125f, 60, 43},
                 {48, 0, 87, 2.25f, 0.01125f, 60, 43}}});
    PatternTimer odd;
    odd.second = 1;
    RecordingSink shifted;
    Knight02Rings(odd, shifted, 6);
    // An odd timer.second turns the ring by half a step, 87 / 2 = 43.
    ExpectVolley(shifted.shots, {48, 43, 87, 2.25f, 0.01125f, 60, 43}, "knight02 odd ring", 6);

    RandomGenerator.Seed(77);
    std::vector<int> expected;
    for (int k = 0; k < 8 + 2 * 3; ++k) {
        expected.push_back(static_cast<int>(Random(2048)));
    }
    RandomGenerator.Seed(77);
    RecordingSink random;
    PatternTimer timer;
    Knight02RandomHalf(timer, random, 3);
    ASSERT_EQ(random.shots.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(random.shots[k].angle, expected[k]);
        EXPECT_EQ(random.shots[k].graphic, 23);
        EXPECT_FLOAT_EQ(random.shots[k].speed, 1.25f);
    }
}

// What a shot without a free bullet does, pattern by pattern.
TEST(Volleys, MissingBullets) {
    RecordingSink fan;
    // Refusals are given by the index of the take, counted from 0, so this withholds the first of
    // three shots.
    fan.refused = {0};
    PatternTimer timer;
    Enemy01AAimedFan(timer, fan, 0, kAim);
    ASSERT_EQ(fan.shots.size(), 2u) << "the fan skips the shot and keeps its angles";
    EXPECT_EQ(fan.shots[0].angle, kAim);
    EXPECT_EQ(fan.shots[1].angle, kAim + 512);

    RecordingSink ring;
    ring.limit = 10;
    PatternTimer ringTimer;
    ringTimer.countdown = 0;
    // The ring needs 16 bullets at level 0 and gets 10. The false result and the untouched
    // countdown mark the volley as unfinished, though the 10 shots already taken stay in the sink.
    EXPECT_FALSE(Enemy01BRing(ringTimer, ring, 0));
    EXPECT_EQ(ringTimer.countdown, 0) << "the ring is tried again whole in the next frame";
    EXPECT_EQ(ring.shots.size(), 10u);

    RecordingSink columns;
    columns.refused = {1};  // second shot of the first of four columns
    PatternTimer colTimer;
    colTimer.second = 1;
    Zako01CColumns(colTimer, columns, 2, 1024);
    // The first column keeps one shot and loses its last two; the other three have three each, 10
    // in all.
    EXPECT_EQ(columns.shots.size(), 1u + 3u * 3u) << "the next direction's column follows";

    RecordingSink streams;
    streams.refused = {1};
    PatternTimer streamTimer;
    Knight01BStreams(streamTimer, streams, 0, kAim);
    EXPECT_EQ(streams.shots.size(), 1u + 3u * 4u) << "the next row follows";

    // A volley that ends at the missing shot draws no further random angles.
    RandomGenerator.Seed(8);
    // Stands for the one angle the volley may draw, so next is the value that must follow it. The
    // refused second shot must therefore be given up before its angle is drawn.
    Random(128);
    const std::uint32_t next = Random(1u << 30);
    RandomGenerator.Seed(8);
    RecordingSink spread;
    spread.refused = {1};
    PatternTimer spreadTimer;
    Zako01BSpread(spreadTimer, spread, 0, kAim);
    EXPECT_EQ(spread.shots.size(), 1u);
    EXPECT_EQ(Random(1u << 30), next);

    RecordingSink half;
    // The first volley at level 0 has three shots, so the third take is the one that fails.
    half.limit = 2;
    PatternTimer halfTimer;
    Knight01AHalfRings(halfTimer, half, 0);
    EXPECT_EQ(half.shots.size(), 2u);
    EXPECT_EQ(half.takes, 3) << "the volley ends at the first missing bullet";
    EXPECT_EQ(halfTimer.second, 1) << "the next volley still follows";
}

}  // namespace
}  // namespace sorine::cast::test
