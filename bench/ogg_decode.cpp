// Ogg decoding speed of the sound source's first pass (the feeder's work before the loop is
// cached), as a multiple of real time: "x_realtime" seconds of music decoded per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/engine/module_path.h"
#include "game/engine/ogg_decoder.h"
#include "platform/testing.h"
#include "tools/ogg_writer.h"

namespace {

// Encodes ten seconds of tone plus noise into a temporary folder, then times opening the file and
// decoding it whole, with a fresh decoder for each iteration so that no decoder state carries
// over. The program folder points at the temporary one while the loop runs, and is reset before
// the folder is deleted.
void BM_DecodeMusic(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "sorine-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and folder then holds the real name.
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    sorine::tools::OggSettings settings;
    settings.channels = channels;
    settings.sample_rate = channels == 2 ? 44100 : 22050;
    const double seconds = 10.0;
    auto pcm = sorine::tools::SineTone(330.0, seconds, settings, 0.4);
    // The tone is halved before noise from -1000 to 999 is added; at i = 1 the noise is 7919 %
    // 2000 - 1000 = 919.
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(pcm[i] / 2 +
                                           static_cast<std::int16_t>((i * 7919) % 2000) - 1000);
    }
    sorine::tools::WriteOggFile(folder + "/music.ogg", pcm, settings);
    sorine::testing::SetProgramFolder(folder);
    const std::string path = CModulePath().Join("music.ogg");
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        COggDecoder decoder;
        if (!decoder.Open(path)) {
            state.SkipWithError("decode failed");
            break;
        }
        // The length is the same each time, so only the first iteration has to allocate.
        out.resize(decoder.GetPcmLength());
        decoder.ReadPcm(out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    sorine::testing::SetProgramFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DecodeMusic)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
