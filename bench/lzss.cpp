// LZSS decoding of a picture-sized stream against a plain copy of the same output bytes; the
// counter memcpy_ratio says how many times slower than memcpy the decoder is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/lzss.h"

namespace {

// A hand-made stream in the shape of picture data: each group is four literals and four
// copies of 18 bytes from just behind the write position (runs of similar pixels).
std::vector<BYTE> MakeStream(int groups, int& output_size) {
    std::vector<BYTE> stream;
    int r = 4096 - 18;
    output_size = 0;
    for (int g = 0; g < groups; ++g) {
        stream.push_back(0x0F);
        for (int k = 0; k < 4; ++k) {
            stream.push_back(static_cast<BYTE>(g * 31 + k * 7));
        }
        r = (r + 4) & 4095;
        for (int k = 0; k < 4; ++k) {
            const int source = (r - 20 - k * 3) & 4095;
            stream.push_back(static_cast<BYTE>(source & 0xFF));
            stream.push_back(static_cast<BYTE>(((source >> 4) & 0xF0) | 15));
            r = (r + 18) & 4095;
        }
        output_size += 4 + 4 * 18;
    }
    return stream;
}

void BM_LzssDecode(benchmark::State& state) {
    int size = 0;
    const std::vector<BYTE> stream = MakeStream(static_cast<int>(state.range(0)), size);
    std::vector<BYTE> out(static_cast<std::size_t>(size));
    std::vector<BYTE> copy(out.size());
    BYTE* target = out.data();
    LzssDecode(stream.data(), stream.size(), &target, size, false);

    // The memcpy of the same bytes, timed once beside the decoder for the ratio.
    constexpr int kCopies = 200;
    const auto copy_start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(copy.data(), out.data(), out.size());
        benchmark::ClobberMemory();
    }
    const double copy_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - copy_start).count() / kCopies;

    double decode_ns = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LzssDecode(stream.data(), stream.size(), &target, size, false));
        benchmark::ClobberMemory();
        decode_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["memcpy_ratio"] = decode_ns / static_cast<double>(state.iterations()) / copy_ns;
}
BENCHMARK(BM_LzssDecode)->Arg(1 << 12)->Arg(1 << 14);  // 320 KB and 1.25 MB of output

}  // namespace
