/*
 * Checks the DirectSound layer by its exact output samples. The Mixer fixture switches to manual
 * audio, where sound advances only when a test calls PullAudio, so a number of frames pulled is an
 * exact step in time. A typical test creates a buffer, fills it through Lock and Unlock, plays it,
 * pulls frames and compares them with the samples written. The last test leaves the fixture aside
 * and lets a silent device play in real time. The audio switches are shared by the process, so
 * they are put back after use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

using sorine::testing::PullAudio;

// Derives the dependent fields from the three given: 2 channels of 16 bits make a 4-byte frame,
// and at 44100 Hz that is 176400 bytes a second. It checks nothing, so tests can also build
// formats the mixer must refuse.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

constexpr DWORD kStaticFlags = 0x80AA;
// Differs from the static flags by bit 0x100 alone. The notification test creates its buffer with
// this value.
constexpr DWORD kStreamFlags = 0x81AA;

// Holds the device and the buffers made through Create, and releases both after each test. A test
// that gets a buffer in another way has to release it itself or add it to buffers_.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        // Switched before the device is created, so the device starts out in manual mode.
        sorine::testing::UseManualAudio(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
        ASSERT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        for (IDirectSoundBuffer* b : buffers_) {
            b->Release();
        }
        ds_->Release();
        // Counts the sound buffers still alive: a reference that a test forgot to release shows up
        // here.
        EXPECT_EQ(sorine::testing::SoundBufferCount(), 0u);
        sorine::testing::UseManualAudio(false);
    }

    // Takes the format by value because the description needs a pointer to it. The fixture keeps
    // the reference, so callers must not release the result unless they first take it out of
    // buffers_.
    IDirectSoundBuffer* Create(WAVEFORMATEX wfx, DWORD bytes, DWORD flags = kStaticFlags) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &wfx};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer != nullptr) {
            buffers_.push_back(buffer);
        }
        return buffer;
    }

    // Writes 16-bit samples from the start of the buffer.
    static void Fill(IDirectSoundBuffer* b, const std::vector<std::int16_t>& samples) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        // DSBLOCK_ENTIREBUFFER makes the offset and size arguments count for nothing.
        ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        // The samples, two bytes each, must fill the buffer exactly, or the copy below would run
        // past the vector or leave old data. A failed check leaves only this helper, not the
        // calling test.
        ASSERT_EQ(n1, samples.size() * 2);
        std::memcpy(p1, samples.data(), n1);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }

    static DWORD Status(IDirectSoundBuffer* b) {
        DWORD s = 0;
        EXPECT_EQ(b->GetStatus(&s), DS_OK);
        return s;
    }

    IDirectSound* ds_ = nullptr;
    // One reference per entry, released by TearDown.
    std::vector<IDirectSoundBuffer*> buffers_;
};

// Stereo frames (l, r) = (i, -i) * step.
std::vector<std::int16_t> Ramp(int frames, int step = 7) {
    // The right channel mirrors the left, so swapped or mixed channels would show. With the
    // default step, 1000 frames reach 999 * 7 = 6993, well inside 16 bits.
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<std::int16_t>(i * step));
        s.push_back(static_cast<std::int16_t>(-i * step));
    }
    return s;
}

TEST_F(Mixer, OneShotPlaysItsBytesOnceThenClearsPlaying) {
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 1000 * 4);
    const auto ramp = Ramp(1000);
    Fill(b, ramp);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
    auto first = PullAudio(600);
    // 600 frames are 1200 samples, equal to the source to the bit: same rate, same format and full
    // volume leave the data unchanged.
    EXPECT_EQ(first, std::vector<std::int16_t>(ramp.begin(), ramp.begin() + 1200));
    DWORD play = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    // Positions are in bytes: 600 frames * 4.
    EXPECT_EQ(play, 2400u);
    auto second = PullAudio(600);
    // 400 frames, or 800 samples, are left to play; the other 200 frames of the pull must be
    // silence.
    EXPECT_EQ(std::vector<std::int16_t>(second.begin(), second.begin() + 800),
              std::vector<std::int16_t>(ramp.begin() + 1200, ramp.end()));
    EXPECT_EQ(std::vector<std::int16_t>(second.begin() + 800, second.end()),
              std::vector<std::int16_t>(400, 0));
    EXPECT_EQ(Status(b), 0u);
    // Play again from where a finished buffer rests: its start.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(PullAudio(1)[0], 0);
}

TEST_F(Mixer, ADuplicatePlaysTheSameSamplesOnItsOwnCursor) {
    IDirectSoundBuffer* original = Create(Format(2, 44100, 16), 1000 * 4);
    const auto ramp = Ramp(1000);
    Fill(original, ramp);
    ASSERT_EQ(original->SetVolume(-602), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds_->DuplicateSoundBuffer(original, &copy), DS_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(sorine::testing::SoundBufferCount(), 2u);
    LONG volume = 0;
    ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -602);
    // Raising the copy's volume must not reach the original: the level is taken over when
    // duplicating but held per buffer.
    ASSERT_EQ(copy->SetVolume(0), DS_OK);
    ASSERT_EQ(original->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -602);

    // The original alone, then both together, the copy 300 frames behind: the sum of the
    // two cursors' samples, each at its own volume.
    const float half = static_cast<float>(std::pow(10.0, -602 / 2000.0));
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(copy), 0u);
    // The result is dropped; the pull only moves the original 300 frames ahead before the copy
    // starts.
    PullAudio(300);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    const auto both = PullAudio(400);
    for (int i = 0; i < 400; ++i) {
        // Frame k has its left sample at index 2 * k. For i = 399 the original is at frame 699 and
        // the copy at 399: 4893 * 0.5 + 2793 = 5239.5, far from clipping. The tolerance of 1
        // covers rounding.
        const float expected = ramp[2 * (300 + i)] * half + ramp[2 * i];
        ASSERT_NEAR(both[2 * i], expected, 1.0) << i;
    }

    // The samples outlive the buffer they were written into; writes through either buffer
    // are heard by both.
    buffers_.erase(buffers_.begin());
    // Already taken out of buffers_, so TearDown will not release it a second time.
    original->Release();
    EXPECT_EQ(Status(copy), DSBSTATUS_PLAYING);
    // The copy has played 400 frames and now sounds alone at full volume.
    EXPECT_EQ(PullAudio(1)[0], ramp[2 * 400]);
    ASSERT_EQ(copy->Stop(), DS_OK);
    Fill(copy, std::vector<std::int16_t>(2000, 1234));
    ASSERT_EQ(copy->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(PullAudio(1)[0], 1234);
    // The copy did not come from Create, so the test releases it.
    copy->Release();

    // Only secondary buffers have samples to share.
    DSBUFFERDESC primary_desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&primary_desc, &primary, nullptr), DS_OK);
    // Starts as a valid pointer, so the null below shows that a refused call clears it.
    IDirectSoundBuffer* none = primary;
    EXPECT_EQ(ds_->DuplicateSoundBuffer(primary, &none), DSERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ds_->DuplicateSoundBuffer(nullptr, &none), DSERR_INVALIDPARAM);
    primary->Release();
}

TEST_F(Mixer, LoopingWrapsAndStopKeepsThePosition) {
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 100 * 4);
    const auto ramp = Ramp(100);
    Fill(b, ramp);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    const auto out = PullAudio(250);
    for (int i = 0; i < 250; ++i) {
        // 250 frames make two full laps of 100 and half a third.
        ASSERT_EQ(out[2 * i], ramp[2 * (i % 100)]) << i;
    }
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    ASSERT_EQ(b->Stop(), DS_OK);
    DWORD play = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    // The third lap stopped at frame 50, which is byte 200.
    EXPECT_EQ(play, 50u * 4);
    EXPECT_EQ(PullAudio(10), std::vector<std::int16_t>(20, 0));
    // A position inside a frame goes to that frame's start.
    ASSERT_EQ(b->SetCurrentPosition(4 * 10 + 3), DS_OK);
    ASSERT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    // Byte 43 lies inside frame 10, which starts at byte 40.
    EXPECT_EQ(play, 40u);
    // 400 is the buffer's size, so the last position allowed is 399.
    EXPECT_EQ(b->SetCurrentPosition(400), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, LockAcrossTheWrapGivesTwoParts) {
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 400);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // 392 + 16 runs 8 bytes past the end at 400, so the range splits into the last 8 bytes and the
    // first 8.
    ASSERT_EQ(b->Lock(392, 16, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 8u);
    EXPECT_EQ(n2, 8u);
    // The second part begins at the start of the buffer, 392 bytes before the first.
    EXPECT_EQ(static_cast<std::uint8_t*>(p1) - static_cast<std::uint8_t*>(p2), 392);
    const std::int16_t tail[4] = {1, 2, 3, 4};
    const std::int16_t head[4] = {5, 6, 7, 8};
    std::memcpy(p1, tail, 8);
    std::memcpy(p2, head, 8);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // Within the buffer: no second part.
    ASSERT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 16u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

    ASSERT_EQ(b->SetCurrentPosition(392), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // From byte 392, two frames come from the tail, then the loop wraps and two come from the
    // head. This shows that both parts reached the right place.
    EXPECT_EQ(PullAudio(4), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    struct Bad {
        DWORD offset, bytes;
        bool second_part;
    };
    // Refused in turn: an offset at the very end, an empty range, more bytes than the buffer has,
    // and a wrapping range when the caller gave nowhere to put the second part.
    for (const Bad bad :
         {Bad{400, 4, true}, Bad{0, 0, true}, Bad{0, 404, true}, Bad{392, 16, false}}) {
        EXPECT_EQ(b->Lock(bad.offset, bad.bytes, &p1, &n1, bad.second_part ? &p2 : nullptr,
                          bad.second_part ? &n2 : nullptr, 0),
                  DSERR_INVALIDPARAM)
            << bad.offset << "+" << bad.bytes;
    }
    std::uint8_t elsewhere[8];
    // Unlock must refuse a pointer that lies outside the buffer.
    EXPECT_EQ(b->Unlock(elsewhere, 8, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, VolumeInHundredthsOfADecibel) {
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 64 * 4);
    Fill(b, std::vector<std::int16_t>(128, 20000));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    struct Case {
        LONG centibels;
        double gain;
    };
    // The gains follow 10^(centibels / 2000): -2000 gives 0.1, so 20000 becomes 2000. At -10000,
    // the lowest level, the result is silence to within the tolerance.
    for (const Case c :
         {Case{0, 1.0}, Case{-602, 0.5}, Case{-2000, 0.1}, Case{-4000, 0.01}, Case{-10000, 0.0}}) {
        ASSERT_EQ(b->SetVolume(c.centibels), DS_OK);
        LONG back = 1;
        ASSERT_EQ(b->GetVolume(&back), DS_OK);
        EXPECT_EQ(back, c.centibels);
        const auto out = PullAudio(8);
        // The tolerance comes to 21, enough for -602 being only close to a half.
        EXPECT_NEAR(out[0], 20000 * c.gain, 20000 * 0.001 + 1) << c.centibels;
        // Compares the first and last sample of the eight frames: a new level applies at once,
        // without a fade.
        EXPECT_EQ(out[0], out[15]);
    }
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    // Made without volume control, so even the level 0 is refused.
    IDirectSoundBuffer* fixed = Create(Format(2, 44100, 16), 64, DSBCAPS_STATIC);
    EXPECT_EQ(fixed->SetVolume(0), DSERR_CONTROLUNAVAIL);
}

TEST_F(Mixer, VoicesAddAndClip) {
    IDirectSoundBuffer* a = Create(Format(2, 44100, 16), 16 * 4);
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 16 * 4);
    Fill(a, std::vector<std::int16_t>(32, 1000));
    Fill(b, std::vector<std::int16_t>(32, -300));
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(sorine::testing::PlayingSoundBufferCount(), 2u);
    // 1000 - 300 = 700.
    EXPECT_EQ(PullAudio(1)[0], 700);
    Fill(a, std::vector<std::int16_t>(32, 30000));
    Fill(b, std::vector<std::int16_t>(32, 30000));
    // 30000 + 30000 must stop at the 16-bit limit; plain wrapping would give -5536. Both buffers
    // are still playing, so the new samples are heard from the second frame on.
    EXPECT_EQ(PullAudio(1)[1], 32767);
}

TEST_F(Mixer, ConvertsRateAndChannels) {
    // Mono 22050 Hz: each source frame lasts two output frames, halfway values between them,
    // the same in both channels.
    IDirectSoundBuffer* mono = Create(Format(1, 22050, 16), 100 * 2);
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 100; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i * 100));
    }
    Fill(mono, ramp);
    ASSERT_EQ(mono->Play(0, 0, 0), DS_OK);
    // 100 source frames last 200 output frames; the last ten lie past the end.
    const auto out = PullAudio(210);
    // Output frame i lies at source position i / 2, worth i * 50: frame 3 falls between 100 and
    // 200 and gives 150. The loop stops at 198 because the last source frame has no successor to
    // blend towards.
    for (int i = 0; i < 198; ++i) {
        ASSERT_EQ(out[2 * i], i * 50) << i;
        ASSERT_EQ(out[2 * i + 1], i * 50) << i;
    }
    EXPECT_EQ(out[2 * 200], 0);
    EXPECT_EQ(sorine::testing::PlayingSoundBufferCount(), 0u);

    // Unsigned 8-bit, stereo 88200 Hz: every other source frame is heard.
    IDirectSoundBuffer* eight = Create(Format(2, 88200, 8), 8 * 2);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(eight->Lock(0, 16, &p, &n, nullptr, nullptr, 0), DS_OK);
    // In unsigned 8-bit sound 0x80 is silence, and (value - 0x80) * 256 gives the 16-bit sample:
    // 0xC0 becomes 16384, 0x40 -16384 and 0xFF 32512. The frames to be skipped hold 0, which would
    // come out as -32768 if heard.
    const std::uint8_t bytes[16] = {0xC0, 0x40, 0, 0, 0x80, 0xFF, 0, 0,
                                    0xC0, 0x40, 0, 0, 0x80, 0xFF, 0, 0};
    std::memcpy(p, bytes, 16);
    ASSERT_EQ(eight->Unlock(p, n, nullptr, 0), DS_OK);
    ASSERT_EQ(eight->Play(0, 0, 0), DS_OK);
    // Eight source frames at double rate last four output frames, so the fifth is silent.
    EXPECT_EQ(PullAudio(5),
              (std::vector<std::int16_t>{16384, -16384, 0, 32512, 16384, -16384, 0, 32512, 0, 0}));
}

TEST_F(Mixer, NotificationsFireAtEachPositionOnEveryLap) {
    IDirectSoundBuffer* b = Create(Format(2, 44100, 16), 1000 * 4, kStreamFlags);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), DS_OK);
    // Manual-reset events stay set until the helper below resets them, so a signal is kept until
    // it is looked at.
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE half = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Offsets are in bytes: 2000 is frame 500, the middle of the buffer.
    const DSBPOSITIONNOTIFY positions[2] = {{0, start}, {2000, half}};
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    auto signalled = [](HANDLE e) {
        const bool set = WaitForSingleObject(e, 0) == WAIT_OBJECT_0;
        ResetEvent(e);
        return set;
    };
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(signalled(start)); // play starts on position 0
    EXPECT_FALSE(signalled(half));
    // The positions cannot be changed while the buffer plays.
    EXPECT_EQ(notify->SetNotificationPositions(2, positions), DSERR_INVALIDCALL);
    for (int lap = 0; lap < 3; ++lap) {
        // Stops one frame short of the middle, so the single frame pulled next shows that the
        // event fires exactly at frame 500. The second half does the same for the wrap to frame 0,
        // where each lap ends.
        PullAudio(499);
        EXPECT_FALSE(signalled(start));
        EXPECT_FALSE(signalled(half));
        PullAudio(1);
        EXPECT_TRUE(signalled(half)) << lap;
        PullAudio(499);
        EXPECT_FALSE(signalled(start));
        PullAudio(1);
        EXPECT_TRUE(signalled(start)) << lap;
        EXPECT_FALSE(signalled(half));
    }
    // One pull across both positions reports both.
    PullAudio(1200);
    // The pull starts at frame 0, passes 500, wraps at 1000 and ends at frame 200.
    EXPECT_TRUE(signalled(start));
    EXPECT_TRUE(signalled(half));

    // Stopped first, because a playing buffer answers DSERR_INVALIDCALL and the argument checks
    // below would not be seen.
    ASSERT_EQ(b->Stop(), DS_OK);
    // 4000 is the buffer's size, one past the last byte.
    const DSBPOSITIONNOTIFY outside{4000, start};
    EXPECT_EQ(notify->SetNotificationPositions(1, &outside), DSERR_INVALIDPARAM);
    const DSBPOSITIONNOTIFY no_event{0, nullptr};
    EXPECT_EQ(notify->SetNotificationPositions(1, &no_event), DSERR_INVALIDPARAM);
    notify->Release();
    CloseHandle(start);
    CloseHandle(half);

    // Only a buffer made for notifications has the interface.
    IDirectSoundBuffer* plain = Create(Format(2, 44100, 16), 64);
    // Any non-null value will do: it shows that the failed query clears the pointer.
    void* none = &notify;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSoundNotify, &none), DSERR_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Mixer, BufferCreationChecksItsDescription) {
    WAVEFORMATEX good = Format(2, 44100, 16);
    WAVEFORMATEX three = Format(3, 44100, 16);
    WAVEFORMATEX float32 = Format(2, 44100, 32);
    // Two 16-bit channels need a 4-byte frame, so a block size of 2 contradicts the other fields.
    WAVEFORMATEX lying = good;
    lying.nBlockAlign = 2;
    struct Case {
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX* format;
        HRESULT expected;
    };
    // Each case breaks one rule. A secondary buffer needs a format and room for at least one
    // frame, so 2 bytes are too few for a 4-byte one; a primary buffer must have neither a size
    // nor a format.
    for (const Case c : {Case{kStaticFlags, 0, &good, DSERR_INVALIDPARAM},
                         Case{kStaticFlags, 2, &good, DSERR_INVALIDPARAM},
                         Case{kStaticFlags, 16, nullptr, DSERR_INVALIDPARAM},
                         Case{kStaticFlags, 16, &three, DSERR_BADFORMAT},
                         Case{kStaticFlags, 16, &float32, DSERR_BADFORMAT},
                         Case{kStaticFlags, 16, &lying, DSERR_INVALIDPARAM},
                         Case{DSBCAPS_PRIMARYBUFFER, 16, nullptr, DSERR_INVALIDPARAM},
                         Case{DSBCAPS_PRIMARYBUFFER, 0, &good, DSERR_INVALIDPARAM}}) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), c.flags, c.bytes, 0, c.format};
        // Serves only as a non-null marker and is never used as a buffer; the null check below
        // shows that each refusal clears it.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(this);
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected)
            << c.flags << " " << c.bytes;
        EXPECT_EQ(buffer, nullptr);
    }
    // A structure size four bytes short must be refused though all else is valid.
    DSBUFFERDESC small{sizeof(DSBUFFERDESC) - 4, kStaticFlags, 16, 0, &good};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&small, &buffer, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(Mixer, PrimaryBufferTakesTheOutputFormat) {
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    buffers_.push_back(primary);
    const WAVEFORMATEX wanted = Format(2, 44100, 16);
    ASSERT_EQ(primary->SetFormat(&wanted), DS_OK);
    WAVEFORMATEX back{};
    ASSERT_EQ(primary->GetFormat(&back, sizeof back, nullptr), DS_OK);
    EXPECT_EQ(back.nSamplesPerSec, 44100u);
    EXPECT_EQ(back.nAvgBytesPerSec, 176400u);
    const WAVEFORMATEX bad = Format(6, 44100, 16);
    EXPECT_NE(primary->SetFormat(&bad), DS_OK);
    void* p = nullptr;
    DWORD n = 0;
    // The primary buffer gives no access to its samples.
    EXPECT_NE(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DS_OK);
    // The primary buffer is no voice of the mixer.
    EXPECT_EQ(sorine::testing::SoundBufferCount(), 0u);

    DSCAPS caps{};
    // The caller has to fill in the structure's size before asking.
    EXPECT_EQ(ds_->GetCaps(&caps), DSERR_INVALIDPARAM);
    caps.dwSize = sizeof caps;
    ASSERT_EQ(ds_->GetCaps(&caps), DS_OK);
    EXPECT_NE(caps.dwFlags & DSCAPS_SECONDARY16BIT, 0u);
    EXPECT_EQ(caps.dwFlags & DSCAPS_EMULDRIVER, 0u);
}

TEST(DirectSoundDevice, WithoutAnAudioDeviceASilentOnePlaysInRealTime) {
    // Has to be set before the device is created, as that is when a silent device takes the place
    // of a real one.
    sorine::testing::SetNoAudioDevice(true);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_TRUE(sorine::testing::AudioDeviceIsSilent());
    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(ds->GetCaps(&caps), DS_OK);
    EXPECT_NE(caps.dwFlags & DSCAPS_EMULDRIVER, 0u);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX wfx = Format(2, 44100, 16);
    // 441 frames at 44100 Hz last 10 ms.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kStaticFlags, 441 * 4, 0, &wfx};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // A 10 ms sound ends by itself; the bound only keeps a broken build from hanging.
    DWORD status = DSBSTATUS_PLAYING;
    // At most 1000 waits of 5 ms, about five seconds.
    for (int i = 0; i < 1000 && (status & DSBSTATUS_PLAYING) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        b->GetStatus(&status);
    }
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    b->Release();
    ds->Release();
    // The silent device goes away with the last reference to the DirectSound object.
    EXPECT_FALSE(sorine::testing::AudioDeviceIsSilent());
    sorine::testing::SetNoAudioDevice(false);

    sorine::testing::SetDirectSoundCreateFails(true);
    // A non-null marker, never used as an object, to show that the failed call clears the pointer.
    ds = reinterpret_cast<IDirectSound*>(&status);
    EXPECT_NE(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_EQ(ds, nullptr);
    sorine::testing::SetDirectSoundCreateFails(false);
}

} // namespace
