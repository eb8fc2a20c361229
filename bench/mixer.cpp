// The software mixer's cost: 32 voices playing at once (the formats the game uses: 44.1 kHz
// stereo effects and music, 22.05 kHz mono voices), pulled in output-callback-sized blocks.
// "cpu_per_audio_second" is what one second of mixed audio costs (10ms = 1% of real time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dsound.h"
#include "platform/testing.h"

namespace {

// MakeVoice fills a 16-bit PCM buffer with a quiet sine and hands it over with one reference, or
// returns null when the buffer cannot be created. BM_Mix32Voices starts 32 such buffers looping,
// so none runs out, and then times nothing but the block pulls. Manual audio is switched on before
// the device exists and off only after the buffers and the device are released.
IDirectSoundBuffer* MakeVoice(IDirectSound* ds, WORD channels, DWORD rate, DWORD seconds_x10) {
    const WORD align = static_cast<WORD>(channels * 2);
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
    // Multiplying before dividing keeps tenths of a second exact: mono at 22050 with 20 gives
    // 22050 * 2 * 20 / 10 = 88200 bytes, two seconds.
    const DWORD bytes = rate * align * seconds_x10 / 10;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80AA, bytes, 0, &wfx};
    IDirectSoundBuffer* b = nullptr;
    if (ds->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK) {
        return nullptr;
    }
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0);
    auto* s = static_cast<std::int16_t*>(p);
    for (DWORD i = 0; i < n / 2; ++i) {
        s[i] = static_cast<std::int16_t>(std::sin(i * 0.05) * 3000);
    }
    b->Unlock(p, n, nullptr, 0);
    return b;
}

void BM_Mix32Voices(benchmark::State& state) {
    constexpr std::size_t kBlock = 1024;
    sorine::testing::UseManualAudio(true);
    IDirectSound* ds = nullptr;
    DirectSoundCreate(nullptr, &ds, nullptr);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    std::vector<IDirectSoundBuffer*> voices;
    for (int i = 0; i < 32; ++i) {
        // Every fourth voice is mono; stereo lengths grow from 1.0 s at i = 0 to 4.0 s at i = 30,
        // so the loops wrap at different moments.
        IDirectSoundBuffer* b =
            i % 4 == 3 ? MakeVoice(ds, 1, 22050, 20) : MakeVoice(ds, 2, 44100, 10 + i);
        b->SetVolume(-300 * (i % 5));
        b->Play(0, 0, DSBPLAY_LOOPING);
        voices.push_back(b);
    }
    for (auto _ : state) {
        auto out = sorine::testing::PullAudio(kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // Each pull stands for 1024 / 44100 s, about 23.2 ms; the inverted rate below turns that into
    // time spent per second of audio.
    const double audio_seconds = static_cast<double>(state.iterations()) * kBlock / 44100.0;
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        audio_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (IDirectSoundBuffer* b : voices) {
        b->Release();
    }
    ds->Release();
    sorine::testing::UseManualAudio(false);
}
BENCHMARK(BM_Mix32Voices);

} // namespace
