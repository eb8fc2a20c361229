// LZSS decoding against a plain copy of the same output bytes, on a hand-made picture-sized
// stream and on the packed pictures of the sample data; the counter memcpy_ratio says how many
// times slower than memcpy the decoder is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "game/engine/lzss.h"

namespace {

struct CopyJob {
    BYTE* to;
    const BYTE* from;
    std::size_t size;
};

// The time of one round of the copies, averaged over `rounds`; the decoders are held to it.
double MemcpyNanoseconds(const std::vector<CopyJob>& jobs, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        for (const CopyJob& job : jobs) {
            std::memcpy(job.to, job.from, job.size);
        }
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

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
    const double copy_ns = MemcpyNanoseconds({{copy.data(), out.data(), out.size()}}, 200);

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

// No decoding, only the copies of the hand-made stream's shape: 18 bytes from `distance` back,
// each as one 16-byte and one 2-byte move, the next starting where this one ended. From 20-29
// bytes back every load straddles stores still in flight and waits for them to reach the
// cache; from far back it does not. This is the floor for any decoder that reads the output
// back through memory.
void BM_CopyChain(benchmark::State& state) {
    const std::size_t distance = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kSize = 4096 * 76;
    std::vector<BYTE> out(kSize + 64, 1);
    std::vector<BYTE> copy(kSize);
    const double copy_ns = MemcpyNanoseconds({{copy.data(), out.data(), kSize}}, 200);

    double chain_ns = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t w = 4096; w + 18 <= kSize; w += 18) {
            BYTE block[16];
            std::memcpy(block, out.data() + w - distance, 16);
            std::memcpy(out.data() + w, block, 16);
            std::memcpy(out.data() + w + 16, out.data() + w + 16 - distance, 2);
        }
        benchmark::ClobberMemory();
        chain_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kSize - 4096)));
    state.counters["memcpy_ratio"] = chain_ns / static_cast<double>(state.iterations()) / copy_ns;
}
BENCHMARK(BM_CopyChain)->Arg(20)->Arg(29)->Arg(1000);

// The LZSS-packed GDF entries of one of the sample data's picture packs (a 32-bit count, then
// a 260-byte name, a 32-bit size and the data for each entry): stream and pixel bytes.
struct Packed {
    std::vector<BYTE> stream;
    std::size_t size;
};
void AddPackedPictures(const std::string& pack, std::vector<Packed>& found) {
    std::ifstream f(std::string(SORINE_BENCH_OUT_DIR) + "/" + pack, std::ios::binary | std::ios::ate);
    std::vector<BYTE> bytes(f ? static_cast<std::size_t>(f.tellg()) : 0);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.size() < 4) {
        return;
    }
    using sorine::ReadLe32;
    const DWORD count = ReadLe32(bytes.data());
    std::size_t at = 4;
    for (DWORD e = 0; e < count && at + 264 <= bytes.size(); ++e) {
        const std::size_t size = ReadLe32(bytes.data() + at + 260);
        at += 264;
        if (size > bytes.size() - at) {
            return;
        }
        const BYTE* d = bytes.data() + at;
        at += size;
        if (size < 24 || std::memcmp(d, "GDF", 4) != 0 || (ReadLe32(d + 16) & 1) == 0) {
            continue;
        }
        const long long bits = static_cast<std::int32_t>(ReadLe32(d + 12));
        const std::size_t header = bits == 8 ? 24 + 1024 : 24;
        const long long pixels = static_cast<long long>(static_cast<std::int32_t>(ReadLe32(d + 4))) *
                                 static_cast<std::int32_t>(ReadLe32(d + 8));
        if (size >= header && pixels > 0) {
            found.push_back({std::vector<BYTE>(d + header, d + size), static_cast<std::size_t>(pixels * bits / 8)});
        }
    }
}

// Every packed picture of cg.pak and cg2.pak decoded in turn, each into a buffer of its own.
void BM_LzssPictures(benchmark::State& state) {
    std::vector<Packed> pictures;
    AddPackedPictures("cg.pak", pictures);
    AddPackedPictures("cg2.pak", pictures);
    if (pictures.empty()) {
        state.SkipWithError("no packed pictures in the sample data (build it first)");
        return;
    }
    std::vector<std::vector<BYTE>> outs;
    std::vector<std::vector<BYTE>> copies;
    std::size_t total = 0;
    for (const Packed& p : pictures) {
        outs.emplace_back(p.size);
        copies.emplace_back(p.size);
        total += p.size;
        BYTE* target = outs.back().data();
        LzssDecode(p.stream.data(), p.stream.size(), &target, static_cast<int>(p.size), false);
    }

    std::vector<CopyJob> jobs;
    for (std::size_t k = 0; k < outs.size(); ++k) {
        jobs.push_back({copies[k].data(), outs[k].data(), outs[k].size()});
    }
    const double copy_ns = MemcpyNanoseconds(jobs, 50);

    double decode_ns = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            BYTE* target = outs[k].data();
            benchmark::DoNotOptimize(LzssDecode(pictures[k].stream.data(), pictures[k].stream.size(), &target,
                                                static_cast<int>(pictures[k].size), false));
        }
        benchmark::ClobberMemory();
        decode_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["memcpy_ratio"] = decode_ns / static_cast<double>(state.iterations()) / copy_ns;
}
BENCHMARK(BM_LzssPictures)->Unit(benchmark::kMillisecond);

}  // namespace
