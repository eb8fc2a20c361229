#include "game/engine/random.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace {

// Outputs of the reference algorithm with its 1998 seeding, computed independently.
TEST(Random, MatchesTheReferenceSequence) {
    CRandom seeded;
    seeded.Seed(4357);
    CRandom never_seeded;
    const std::uint32_t first[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u,
                                   2463794868u};
    for (std::uint32_t expected : first) {
        EXPECT_EQ(seeded.Next(), expected);
        EXPECT_EQ(never_seeded.Next(), expected);
    }
    std::uint32_t v = 0;
    for (int i = 5; i <= 623; ++i) {
        v = seeded.Next();
    }
    EXPECT_EQ(v, 589403970u);            // output 623, the last of the first block
    EXPECT_EQ(seeded.Next(), 1044672925u);  // output 624, after regeneration
    for (int i = 625; i < 999; ++i) {
        seeded.Next();
    }
    EXPECT_EQ(seeded.Next(), 1030650439u);

    CRandom other;
    other.Seed(20070203);
    EXPECT_EQ(other.Next(), 3811310366u);
    EXPECT_EQ(other.Next(), 2876654308u);
    EXPECT_EQ(other.Next(), 3743775596u);
}

TEST(Random, ModuloAndZero) {
    RandomGenerator.Seed(4357);
    EXPECT_EQ(Random(0), 0u);  // draws nothing
    EXPECT_EQ(Random(1), 0u);  // draws 2867219139
    EXPECT_EQ(Random(1000), 1585203162u % 1000);
}

// Start-up seeds from the millisecond clock, so two launches at different moments part ways.
TEST(Random, StartUpSeedComesFromTheClock) {
    sorine::testing::UseVirtualClock(true);
    std::uint32_t firsts[2] = {};
    for (int launch = 0; launch < 2; ++launch) {
        sorine::testing::SetVirtualTime(launch == 0 ? 1234u : 98765u);
        SeedRandomGeneratorFromClock();
        CRandom expected;
        expected.Seed(launch == 0 ? 1234u : 98765u);
        firsts[launch] = RandomGenerator.Next();
        EXPECT_EQ(firsts[launch], expected.Next());
    }
    EXPECT_NE(firsts[0], firsts[1]);
    sorine::testing::UseVirtualClock(false);
}

}  // namespace
