/*
 * Checks what CResourceCache shares, what it keeps separate and when it lets go, by counting
 * texture bytes, sound buffers and blocks of decoded samples, and by measuring the loudness of the
 * mixed output. Pictures are shared by name, while sounds are a new object on each load, although
 * effects of one file share their samples. The cache and its volumes are static, so they outlive a
 * test and the fixture has to empty and reset them. Files are deleted or rewritten between
 * requests to tell a cached answer from a fresh load.
 */
#include "game/engine/resource_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/engine/graphics_device.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/streaming_sound.h"
#include "platform/testing_video.h"
#include "tests/engine/graphics_fixture.h"
#include "tests/engine/sound_support.h"

namespace sorine::test {
namespace {

using testing::PullAudio;

// Adds a graphics device on recording video to the sound fixture, since the cache holds both
// pictures and sounds.
class ResourceCache : public SoundTest {
protected:
    void SetUp() override {
        // Recording has to be switched on before the device is created, and TearDown switches it
        // off after the device is gone.
        testing::UseRecordingVideo(true);
        SoundTest::SetUp();
        graphics_ = std::make_unique<CGraphicsDevice>();
        ASSERT_TRUE(graphics_->Create(800, 600, 1, 32, 3));
    }
    void TearDown() override {
        // The cache is emptied first, while the graphics device and the sound set-up its objects
        // were made with still exist.
        CResourceCache::ReleaseAll();
        // The volumes are process-wide: put the defaults back for the next test.
        CResourceCache::SetVoiceVolume(100);
        CResourceCache::SetEffectVolume(100);
        CResourceCache::SetMusicVolume(20);
        graphics_.reset();
        SoundTest::TearDown();
        testing::UseRecordingVideo(false);
    }
    // Writes a 24-bit picture of one colour. The width is widened before the multiplication, so
    // the pixel count is computed as size_t.
    void WritePicture(const std::string& name, int w, int h) {
        dir_.Write(name, MakeBmp(w, h, 24,
                                 std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h,
                                                            0xFF336699u)));
    }
    // Gives the largest absolute sample, or 0 for an empty block. Samples are widened to int first
    // because -32768 has no positive counterpart in 16 bits.
    static int Peak(const std::vector<std::int16_t>& samples) {
        int p = 0;
        for (std::int16_t s : samples) {
            p = std::max(p, std::abs(static_cast<int>(s)));
        }
        return p;
    }

    std::unique_ptr<CGraphicsDevice> graphics_;
};

TEST_F(ResourceCache, StartsAtTheDefaultVolumes) {
    EXPECT_EQ(CResourceCache::GetVoiceVolume(), 100);
    EXPECT_EQ(CResourceCache::GetEffectVolume(), 100);
    EXPECT_EQ(CResourceCache::GetMusicVolume(), 20);
}

TEST_F(ResourceCache, APictureIsLoadedOnceWhateverTheCaseOfItsName) {
    WritePicture("cg/title.bmp", 100, 60);
    CSprite* first = CResourceCache::GetTexture(GamePath("cg\\title.bmp"), 0, false, false);
    ASSERT_NE(first, nullptr);
    const DWORD bytes = CTextureBase::TextureBytes();
    // The texture's sides are rounded up to powers of two: 100x60 becomes 128x64, at 4 bytes a
    // pixel.
    EXPECT_EQ(bytes, 128u * 64u * 4u);
    // Gone from the disk, still served from the cache; the new key is ignored.
    std::filesystem::remove(dir_ / "cg/title.bmp");
    EXPECT_EQ(CResourceCache::GetTexture(GamePath("CG\\Title.BMP"), 0xFF336699u, true, false),
              first);
    EXPECT_EQ(CTextureBase::TextureBytes(), bytes);
    EXPECT_EQ(CResourceCache::GetTexture(GamePath("cg\\missing.bmp"), 0, false, false), nullptr);

    // A scene switch empties the cache: the next request reads the file again.
    CResourceCache::ReleaseAll();
    EXPECT_EQ(CTextureBase::TextureBytes(), 0u);
    EXPECT_EQ(CResourceCache::GetTexture(GamePath("cg\\title.bmp"), 0, false, false), nullptr);
    WritePicture("cg/title.bmp", 20, 10);
    CSprite* again = CResourceCache::GetTexture(GamePath("cg\\title.bmp"), 0, false, false);
    ASSERT_NE(again, nullptr);
    // The width is that of the new picture and not of a rounded-up texture, which also proves that
    // the file was read again.
    EXPECT_EQ(again->ImageWidth(), 20);
}

TEST_F(ResourceCache, ReleasingOnePictureLeavesTheOthers) {
    WritePicture("a.bmp", 8, 8);
    WritePicture("b.bmp", 16, 16);
    CSprite* a = CResourceCache::GetTexture(GamePath("a.bmp"), 0, false, false);
    CSprite* b = CResourceCache::GetTexture(GamePath("b.bmp"), 0, false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A sprite the cache never handed out. Releasing it, or null, must leave both cached pictures
    // alone.
    CSprite stranger;
    CResourceCache::ReleaseTexture(nullptr);
    CResourceCache::ReleaseTexture(&stranger);
    EXPECT_EQ(CTextureBase::TextureBytes(), (8u * 8u + 16u * 16u) * 4u);
    CResourceCache::ReleaseTextureByName(GamePath("A.BMP"));
    EXPECT_EQ(CTextureBase::TextureBytes(), 16u * 16u * 4u);
    CResourceCache::ReleaseTexture(b);
    EXPECT_EQ(CTextureBase::TextureBytes(), 0u);
    // Released pictures are no longer found by name: asking again loads them anew.
    CSprite* b2 = CResourceCache::GetTexture(GamePath("B.bmp"), 0, false, false);
    ASSERT_NE(b2, nullptr);
    // The count going from 0 back to 1024 shows a real load; the next request, in another letter
    // case, then gets the same sprite.
    EXPECT_EQ(CTextureBase::TextureBytes(), 16u * 16u * 4u);
    EXPECT_EQ(CResourceCache::GetTexture(GamePath("b.BMP"), 0, false, false), b2);
    CResourceCache::ReleaseTextureByName(GamePath("a.bmp"));  // not cached: nothing happens
    EXPECT_EQ(CTextureBase::TextureBytes(), 16u * 16u * 4u);
}

TEST_F(ResourceCache, EachEffectLoadIsItsOwnSound) {
    WriteOgg("se/shot.ogg", tools::SineTone(500, 0.1, Stereo44(), 0.3), Stereo44());
    CSoundEffect* one = CResourceCache::LoadSoundEffect(GamePath("se\\shot.ogg"));
    CSoundEffect* two = CResourceCache::LoadSoundEffect(GamePath("se\\shot.ogg"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    one->Play(false);
    PullAudio(100);
    two->Play(false);
    // The second starts while the first is still sounding, which one shared sound object could not
    // do.
    EXPECT_EQ(testing::PlayingSoundBufferCount(), 2u);
    EXPECT_EQ(CResourceCache::LoadVoice(GamePath("voice\\none.ogg")), nullptr);
    // The failed voice load returned null and left no buffer behind, so the count is still that of
    // the two effects.
    EXPECT_EQ(testing::SoundBufferCount(), 2u);
    CResourceCache::ReleaseSoundEffect(one);
    EXPECT_EQ(testing::SoundBufferCount(), 1u);
    CResourceCache::ReleaseVoice(two); // not a voice: stays
    EXPECT_EQ(testing::SoundBufferCount(), 1u);
}

TEST_F(ResourceCache, EffectsOfOneFileShareItsDecodedSound) {
    WriteOgg("se/hit.ogg", tools::SineTone(500, 0.2, Stereo44(), 0.5), Stereo44());
    WriteOgg("se/other.ogg", tools::SineTone(700, 0.2, Stereo44(), 0.5), Stereo44());
    CSoundEffect* one = CResourceCache::LoadSoundEffect(GamePath("se\\hit.ogg"));
    ASSERT_NE(one, nullptr);
    // The same file in any letter case: one block of samples; a voice and another file
    // decode their own.
    CSoundEffect* two = CResourceCache::LoadSoundEffect(GamePath("SE\\Hit.ogg"));
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(testing::SoundDataCount(), 1u);
    ASSERT_NE(CResourceCache::LoadVoice(GamePath("se\\hit.ogg")), nullptr);
    ASSERT_NE(CResourceCache::LoadSoundEffect(GamePath("se\\other.ogg")), nullptr);
    // Four sounds stand on three blocks of samples: both hit effects share one, while the hit
    // voice and the other effect have their own.
    EXPECT_EQ(testing::SoundBufferCount(), 4u);
    EXPECT_EQ(testing::SoundDataCount(), 3u);

    // Each is its own sound: the two play at once, at their own volume, and stopping one
    // leaves the other playing.
    one->Play(false);
    PullAudio(1000);
    const int alone = Peak(PullAudio(1000));
    // A silent second effect must not change the peak. If the volume were applied to the shared
    // samples, the first effect would fall silent with it.
    two->SetVolume(0);
    two->Play(false);
    EXPECT_EQ(testing::PlayingSoundBufferCount(), 2u);
    EXPECT_NEAR(Peak(PullAudio(1000)), alone, alone * 0.05);
    two->SetVolume(100);
    one->Stop();
    EXPECT_FALSE(one->IsPlaying());
    EXPECT_TRUE(two->IsPlaying());
    // With the volumes back at 100 and the first stopped, the peak is again that of a single
    // effect; two sounding together could add up to more.
    EXPECT_NEAR(Peak(PullAudio(1000)), alone, alone * 0.05);

    // Released first, the samples stay with the effect made from them; a third effect is
    // made from the one still alive.
    CResourceCache::ReleaseSoundEffect(one);
    CSoundEffect* three = CResourceCache::LoadSoundEffect(GamePath("se\\hit.ogg"));
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(two->IsPlaying());
    // Still three: the block outlived the first effect because the second uses it, and the third
    // joined it instead of decoding a new one.
    EXPECT_EQ(testing::SoundDataCount(), 3u);

    // A file gone from the disk fails to load as it always did, shared or not.
    std::filesystem::remove(dir_ / "se/hit.ogg");
    // The file must be readable even while its samples are still in memory, so sharing does not
    // hide a missing file.
    EXPECT_EQ(CResourceCache::LoadSoundEffect(GamePath("se\\hit.ogg")), nullptr);
    EXPECT_TRUE(two->IsPlaying());
}

TEST_F(ResourceCache, VolumeChangesReachLoadedObjects) {
    // Voice and music use the same tone at the same strength, so their peaks can be compared
    // directly further down.
    WriteOgg("v.ogg", tools::SineTone(441, 1.0, Stereo44(), 0.8), Stereo44());
    WriteOgg("bgm/m.ogg", tools::SineTone(441, 3.0, Stereo44(), 0.8), Stereo44());
    CSoundEffect* voice = CResourceCache::LoadVoice(GamePath("v.ogg"));
    ASSERT_NE(voice, nullptr);
    voice->Play(false);
    const int full = Peak(PullAudio(1000));
    EXPECT_GT(full, 20000);
    // Values below 0 are stored as 0, and the change reaches the voice that is already playing.
    CResourceCache::SetVoiceVolume(-5);
    EXPECT_EQ(CResourceCache::GetVoiceVolume(), 0);
    EXPECT_EQ(Peak(PullAudio(1000)), 0);
    // A voice loaded now starts at the stored volume too.
    CSoundEffect* later = CResourceCache::LoadVoice(GamePath("v.ogg"));
    ASSERT_NE(later, nullptr);
    later->Play(false);
    EXPECT_EQ(Peak(PullAudio(1000)), 0);
    // Both voices are stopped so that the peaks that follow measure the music alone.
    voice->Stop();
    later->Stop();

    // Music starts at 20 (about -14 dB); 150 becomes 100, full volume for the playing stream.
    CStreamingSound* music = CResourceCache::PlayMusic(GamePath("bgm\\m.ogg"));
    ASSERT_NE(music, nullptr);
    const int quiet = Peak(PullAudio(1000));
    EXPECT_NEAR(quiet, full * 0.2, full * 0.01);
    CResourceCache::SetMusicVolume(150);
    EXPECT_EQ(CResourceCache::GetMusicVolume(), 100);
    EXPECT_NEAR(Peak(PullAudio(1000)), full, full * 0.01);
}

TEST_F(ResourceCache, MissingMusicIsStillListedAndReleaseAllFreesEverything) {
    WriteOgg("se.ogg", tools::SineTone(500, 0.1, Stereo44(), 0.3), Stereo44());
    WriteOgg("bgm/long.ogg", Sweep(3.0, Stereo44()), Stereo44());
    WritePicture("p.bmp", 4, 4);
    CStreamingSound* missing = CResourceCache::PlayMusic(GamePath("bgm\\missing.ogg"));
    // Unlike the other loaders, PlayMusic returns an object even when the file is missing, so
    // callers must ask IsPlaying and not rely on null.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsPlaying());
    CStreamingSound* music = CResourceCache::PlayMusic(GamePath("bgm\\long.ogg"));
    EXPECT_TRUE(music->IsRunning());
    ASSERT_NE(CResourceCache::LoadSoundEffect(GamePath("se.ogg")), nullptr);
    ASSERT_NE(CResourceCache::LoadVoice(GamePath("se.ogg")), nullptr);
    ASSERT_NE(CResourceCache::GetTexture(GamePath("p.bmp"), 0, false, false), nullptr);
    // Music, effect and voice have one buffer each; the missing music has none, yet it can be
    // released like any other.
    EXPECT_EQ(testing::SoundBufferCount(), 3u);
    CResourceCache::ReleaseMusic(missing);
    CResourceCache::ReleaseAll();
    EXPECT_EQ(testing::SoundBufferCount(), 0u);
    EXPECT_EQ(CTextureBase::TextureBytes(), 0u);
}

} // namespace
} // namespace sorine::test
