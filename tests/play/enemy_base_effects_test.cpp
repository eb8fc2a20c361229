// The enemy base with real particles and defeat sounds: the replay-relevant
// random draws of sparks and the explosion, and the two defeat sounds.
#include "game/play/enemy_base.h"

#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/sound_effect.h"
#include "game/play/object_registry.h"
#include "game/play/particle_pool.h"
#include "tests/engine/graphics_fixture.h"
#include "tools/ogg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace sorine {
namespace {

// Gives an enemy at (100, 200) real particles and sounds, backed by picture and sound files
// written to a test folder. The pool is left uncreated because each particle test needs its own
// size.
class EnemyEffectsTest : public test::RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        MakeDevice();
        sorine::testing::UseManualAudio(true);
        sound_ = std::make_unique<CSoundDevice>();
        ASSERT_TRUE(sound_->Initialize(nullptr, 44100, 2, 16));
        for (const char* name : {"magicefecct01.bmp", "magicefecct02.bmp", "magicefecct03.bmp",
                                 "magicefecct04.bmp", "magicefecct05.bmp"}) {
            // A 4 by 4 picture at 32 bits takes 16 pixel values, here all bits set.
            folder_.Write(name,
                          test::MakeBmp(4, 4, 32, std::vector<std::uint32_t>(16, 0xFFFFFFFFu)));
        }
        tools::OggSettings s;
        for (const char* name : {"Defeating.ogg", "Defeating02.ogg"}) {
            ASSERT_TRUE(tools::WriteOggFile(folder_ / name, tools::SineTone(440.0, 0.2, s), s));
        }
        CObjectRegistry::ClearAll();
        enemy_.state = OBJ_ACTIVE;
        // The third value of the initialiser lands in y, not the second, so this is x 100 and y
        // 200.
        enemy_.position = Vector3{100.0f, 0.0f, 200.0f};
    }
    void TearDown() override {
        // Particles, registry entries and cached resources go before the sound and graphics
        // devices, in the reverse of the order in which the tests build on them.
        pool_.Release();
        CObjectRegistry::ClearAll();
        CResourceCache::ReleaseAll();
        sound_.reset();
        sorine::testing::UseManualAudio(false);
        TearDownDevice();
        RecordingDeviceTest::TearDown();
    }

    CParticlePool pool_;
    std::unique_ptr<CSoundDevice> sound_;
    CEnemyBase enemy_;
};

TEST_F(EnemyEffectsTest, SparkDrawsComeInTheOrderAngleScaleDelayTurn) {
    ASSERT_TRUE(pool_.Create(2));
    // The same seed is set again after the call, so the test can repeat the draws one by one and
    // compare each with what the particle received. Swapping two draws in EmitSparks would change
    // the values even if the total stayed equal.
    RandomGenerator.Seed(99);
    enemy_.EmitSparks(3, 5, 10.0f); // only two particles to take
    ASSERT_EQ(CParticlePool::GetActiveCount(), 2);
    RandomGenerator.Seed(99);
    for (int i = 0; i < 2; ++i) {
        const int a = static_cast<int>(Random(4096));
        // A draw of 50 gives 0.65, which GetScale reports as 2.6. The comparison below is exact,
        // so the arithmetic must keep this form and order.
        const float scale = static_cast<float>(Random(100)) * 0.01f + 0.15f;
        const int delay = static_cast<int>(Random(8));
        const int turn = static_cast<int>(Random(4096));
        const CMagicParticle* p = CParticlePool::GetActive(i);
        EXPECT_EQ(p->GetKind(), 3);
        EXPECT_EQ(p->position.x, 100.0f + 10.0f * AngleCos(a));
        EXPECT_EQ(p->position.y, 200.0f + 10.0f * AngleSin(a));
        EXPECT_EQ(p->GetScale(), 4.0f * scale);
        EXPECT_EQ(p->GetDelay(), delay);
        EXPECT_EQ(p->GetAngle(), turn);
    }
    // Nothing more was drawn once the pool ran dry.
    const std::uint32_t next = RandomGenerator.Next();
    RandomGenerator.Seed(99);
    // Two particles at four draws each use eight numbers, so the value taken after EmitSparks must
    // be the ninth. Drawing for the third, unavailable particle would shift it.
    for (int i = 0; i < 8; ++i) {
        RandomGenerator.Next();
    }
    EXPECT_EQ(next, RandomGenerator.Next());
}

TEST_F(EnemyEffectsTest, ExplosionRingAndCentre) {
    ASSERT_TRUE(pool_.Create(40));
    RandomGenerator.Seed(7);
    enemy_.Explode();
    // Thirty-two ring particles plus the centre; the pool of 40 leaves room for all of them.
    ASSERT_EQ(CParticlePool::GetActiveCount(), 33);
    // The draws per ring particle: angle, scale, delay, turn; then the centre's turn.
    RandomGenerator.Seed(7);
    for (int i = 0; i < 32; ++i) {
        const int a = static_cast<int>(Random(4096));
        const float scale = static_cast<float>(Random(100)) * 0.01f + 0.15f;
        // The ring spreads its delays over 32 values, where the sparks above use 8.
        const int delay = static_cast<int>(Random(32));
        const int turn = static_cast<int>(Random(4096));
        const CMagicParticle* p = CParticlePool::GetActive(i);
        const float dx = p->position.x - 100.0f;
        const float dy = p->position.y - 200.0f;
        // The distance goes through squares and a root, so it gets a tolerance, unlike the exact
        // comparison of x that follows.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 96.0f, 0.01f);
        EXPECT_EQ(p->position.x, 100.0f + 96.0f * AngleCos(a)) << i;
        EXPECT_EQ(p->GetKind(), 4);
        EXPECT_EQ(p->GetScale(), 4.0f * scale) << i;
        EXPECT_EQ(p->GetDelay(), delay) << i;
        EXPECT_EQ(p->GetAngle(), turn) << i;
    }
    // The centre is taken last, after the ring's indices 0 to 31. Its turn is likewise the next
    // number after the ring's 128 draws.
    CMagicParticle* centre = CParticlePool::GetActive(32);
    EXPECT_EQ(centre->GetAngle(), static_cast<int>(Random(4096)));
    EXPECT_EQ(centre->position.x, 100.0f);
    EXPECT_EQ(centre->position.y, 200.0f);
    EXPECT_EQ(centre->GetScale(), 4.0f);
    EXPECT_EQ(centre->GetDelay(), 40);
    // It grows by 0.25 a frame once its delay has run out.
    for (int i = 0; i < 42; ++i) {
        centre->Update();
    }
    // Of the 42 updates, 40 use up the delay and two grow the particle: 4.0 + 2 x 0.25 = 4.5.
    EXPECT_EQ(centre->GetScale(), 4.5f);
}

TEST_F(EnemyEffectsTest, WithThirtyFreeParticlesTheRingHasThirtyAndNoCentre) {
    ASSERT_TRUE(pool_.Create(30));
    enemy_.Explode();
    ASSERT_EQ(CParticlePool::GetActiveCount(), 30);
    // The ring is served first and uses up the pool. The centre would sit exactly at x 100, so no
    // particle may be found there.
    for (int i = 0; i < 30; ++i) {
        EXPECT_NE(CParticlePool::GetActive(i)->position.x, 100.0f);
    }
}

TEST_F(EnemyEffectsTest, DefeatSoundsLoadAndPlayDuringTheFlash) {
    ASSERT_TRUE(enemy_.Load());
    ASSERT_NE(enemy_.defeatSounds[0], nullptr);
    ASSERT_NE(enemy_.defeatSounds[1], nullptr);
    enemy_.state = ENEMY_DEFEAT_FLASH;
    enemy_.RunSpecialStates(); // counter 1
    EXPECT_TRUE(enemy_.defeatSounds[0]->IsPlaying());
    EXPECT_FALSE(enemy_.defeatSounds[1]->IsPlaying());
    // These 39 calls bring the counter from 1 to 40, the call that both ends the flash and starts
    // the second sound.
    for (int i = 1; i < 40; ++i) {
        enemy_.RunSpecialStates();
    }
    EXPECT_EQ(enemy_.state, ENEMY_DEFEAT_FADE);
    EXPECT_TRUE(enemy_.defeatSounds[1]->IsPlaying());
}

TEST_F(EnemyEffectsTest, LoadFailsAtTheFirstMissingSound) {
    // The first sound still loads and stays set after the failure, so a false result from Load
    // does not mean that both pointers are null.
    std::remove((folder_ / "Defeating02.ogg").c_str());
    EXPECT_FALSE(enemy_.Load());
    EXPECT_NE(enemy_.defeatSounds[0], nullptr);
    EXPECT_EQ(enemy_.defeatSounds[1], nullptr);
    CEnemyBase other;
    // A second enemy starts with neither sound. The earlier successful load of this file by enemy_
    // does not help it: with the file gone, its Load fails at the first sound.
    std::remove((folder_ / "Defeating.ogg").c_str());
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(other.defeatSounds[0], nullptr);
}

} // namespace
} // namespace sorine
