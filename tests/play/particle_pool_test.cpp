/*
 * Checks a fixed pool of particles: handing out, delay, animation, return to the pool and drawing.
 * Create makes the slots, Alloc hands one out, Init sets it up, and UpdateAll counts down its
 * delay, animates it and frees it when done. Most pool calls are static and work on the pool last
 * created, so the tests share that state and release it at the end.
 */
#include "game/play/particle_pool.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/play/play_resources_fixture.h"

namespace {

using sorine::test::Point;

class ParticlePoolTest : public sorine::test::PlayResourcesTest {
protected:
    void TearDown() override {
        // The pool goes before the base fixture takes down the resources its textures came from.
        pool_.Release();
        PlayResourcesTest::TearDown();
    }
    CParticlePool pool_;
};

TEST_F(ParticlePoolTest, ExhaustedPoolHandsOutNothingAndChangesNothing) {
    ASSERT_TRUE(pool_.Create(512));
    EXPECT_EQ(CParticlePool::GetFreeCount(), 512);
    std::set<CMagicParticle*> taken;
    for (int i = 0; i < 512; ++i) {
        CMagicParticle* p = CParticlePool::Alloc();
        ASSERT_NE(p, nullptr);
        p->Init(Point(100.0f, 100.0f), 0, 0, 1.0f, 5);
        taken.insert(p);
    }
    // A set keeps each address once, so 512 entries mean that no slot was handed out twice.
    EXPECT_EQ(taken.size(), 512u);
    EXPECT_EQ(CParticlePool::Alloc(), nullptr);
    EXPECT_EQ(CParticlePool::GetActiveCount(), 512);
    EXPECT_EQ(CParticlePool::GetFreeCount(), 0);
}

TEST_F(ParticlePoolTest, HandsOutFromTheTopAndTheLastFreedFirst) {
    ASSERT_TRUE(pool_.Create(8));
    CMagicParticle* first = CParticlePool::Alloc();
    CMagicParticle* second = CParticlePool::Alloc();
    CMagicParticle* third = CParticlePool::Alloc();
    // Slots lie side by side in one array, and each Alloc takes the next lower one.
    EXPECT_EQ(first - second, 1);
    EXPECT_EQ(second - third, 1);
    // The last argument is the delay: 10 keeps this particle alive after the other two have
    // finished.
    first->Init(Point(0.0f, 0.0f), 0, 0, 1.0f, 10);
    second->Init(Point(0.0f, 0.0f), 0, 0, 1.0f, 0);
    third->Init(Point(0.0f, 0.0f), 0, 0, 1.0f, 0);
    for (int i = 0; i < 11; ++i) {
        CParticlePool::UpdateAll();
    }
    EXPECT_EQ(CParticlePool::GetActiveCount(), 3);
    // Both finish in the twelfth update and are free in that same frame, in list order.
    CParticlePool::UpdateAll();
    EXPECT_EQ(CParticlePool::GetActiveCount(), 1);
    EXPECT_EQ(CParticlePool::GetActive(0), first);
    // The second particle was freed before the third, so the third is on top of the free slots and
    // comes back first.
    EXPECT_EQ(CParticlePool::Alloc(), third);
    EXPECT_EQ(CParticlePool::Alloc(), second);
}

TEST_F(ParticlePoolTest, DelayedParticleWaitsUnscaledThenAnimatesTwelveFrames) {
    ASSERT_TRUE(pool_.Create(4));
    CMagicParticle* p = CParticlePool::Alloc();
    p->Init(Point(120.0f, 80.0f), 4, 700, 0.5f, 3);
    p->SetGrowth(0.25f, 0.0f, 0.25f);
    // The 0.5 given to Init is not what GetScale returns, which is 2.0 here and stays so during
    // the delay.
    EXPECT_FLOAT_EQ(p->GetScale(), 2.0f);
    for (int i = 0; i < 3; ++i) {
        CParticlePool::UpdateAll();
        EXPECT_FLOAT_EQ(p->GetScale(), 2.0f);
    }
    // Three updates use up the delay of 3 without advancing the animation, which starts with the
    // next one.
    EXPECT_EQ(p->GetDelay(), 0);
    EXPECT_EQ(p->GetFrameCounter(), 0);
    for (int i = 1; i <= 11; ++i) {
        CParticlePool::UpdateAll();
        EXPECT_EQ(p->GetFrameCounter(), i);
        EXPECT_FLOAT_EQ(p->GetScale(), 2.0f + 0.25f * static_cast<float>(i));
        // Six cells of two frames, three to a row.
        const RECT cell = p->GetCell();
        // At frame 7 the cell number is 7 / 2 = 3, which is column 0 of row 1: left 0, top 48.
        EXPECT_EQ(cell.left, ((i / 2) % 3) * 48);
        EXPECT_EQ(cell.top, ((i / 2) / 3) * 48);
    }
    EXPECT_TRUE(p->IsActive());
    CParticlePool::UpdateAll();
    EXPECT_FALSE(p->IsActive());
    EXPECT_EQ(CParticlePool::GetFreeCount(), 4);
    // Particles neither move nor turn.
    EXPECT_FLOAT_EQ(p->position.x, 120.0f);
    EXPECT_FLOAT_EQ(p->position.y, 80.0f);
    EXPECT_EQ(p->GetAngle(), 700);
}

TEST_F(ParticlePoolTest, CreateAgainStartsWithAllFree) {
    ASSERT_TRUE(pool_.Create(16));
    for (int i = 0; i < 5; ++i) {
        CParticlePool::Alloc()->Init(Point(0.0f, 0.0f), 1, 0, 1.0f, 0);
    }
    // Creating again without a Release drops the five particles still active.
    ASSERT_TRUE(pool_.Create(32));
    EXPECT_EQ(CParticlePool::GetActiveCount(), 0);
    EXPECT_EQ(CParticlePool::GetFreeCount(), 32);
    pool_.Release();
    EXPECT_EQ(CParticlePool::GetFreeCount(), 0);
    // A released pool answers like an exhausted one, with null.
    EXPECT_EQ(CParticlePool::Alloc(), nullptr);
}

TEST_F(ParticlePoolTest, DrawsVisibleParticlesOneQuadEach) {
    ASSERT_TRUE(pool_.Create(8));
    CParticlePool::Alloc()->Init(Point(100.0f, 100.0f), 0, 0, 1.0f, 0);
    CParticlePool::Alloc()->Init(Point(200.0f, 100.0f), 3, 1024, 1.0f, 0);
    CParticlePool::Alloc()->Init(Point(300.0f, 100.0f), 3, 0, 1.0f, 2); // still waiting
    ClearDraws();
    pool_.DrawAll();
    // The third particle has a delay left and is skipped. The other two use different textures, so
    // they cannot share a flush.
    EXPECT_EQ(DrawnQuads(), 2);
    EXPECT_EQ(Draws().size(), 2u); // one flush per texture that holds quads
}

TEST_F(ParticlePoolTest, MissingTextureFailsCreate) {
    // One missing picture is enough to make Create fail.
    RemoveFile("magicefecct03.bmp");
    EXPECT_FALSE(pool_.Create(8));
}

} // namespace
