// The driver every harness links: it replays the inputs of its corpus folders and then runs a
// fixed number of mutations drawn from a seeded generator, so a run is the same on every
// machine. Given one file and nothing else it runs that file once, which is how a
// coverage-guided fuzzer (AFL++ with @@) drives it.
//
//   fuzz_X [--mutations N] [--seed S] [--max-len BYTES] FOLDER_OR_FILE...
//
// When a sanitizer stops the process the input that did it is written to crash-<hash> in the
// current folder.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define SORINE_FUZZ_DEATH_CALLBACK 1
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes* g_current = nullptr;

std::uint64_t Hash(const Bytes& data) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : data) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

void SaveCurrentInput() {
    if (g_current == nullptr) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "crash-%016llx", static_cast<unsigned long long>(Hash(*g_current)));
    if (std::FILE* f = std::fopen(name, "wb")) {
        std::fwrite(g_current->data(), 1, g_current->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz: input written to %s\n", name);
    }
}

void RunOne(const Bytes& input) {
    g_current = &input;
    // A harness never reads past the size it is given: keep the data in its own allocation.
    Bytes copy = input;
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
    g_current = nullptr;
}

bool ReadFile(const fs::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// xorshift64*: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

constexpr std::array<std::uint32_t, 14> kInteresting = {
    0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};

// One to eight edits of the kinds that find faults in readers of binary formats: bits, bytes
// and little-endian words set to edge values, chunks cut, repeated or taken from another input.
void Mutate(Bytes& data, const std::vector<Bytes>& corpus, Rng& rng, std::size_t max_len) {
    const int edits = 1 + static_cast<int>(rng.Below(8));
    for (int e = 0; e < edits; ++e) {
        const std::size_t n = data.size();
        switch (rng.Below(9)) {
        case 0:
            if (n > 0) {
                data[rng.Below(n)] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
            }
            break;
        case 1:
            if (n > 0) {
                data[rng.Below(n)] = static_cast<std::uint8_t>(rng.Next());
            }
            break;
        case 2:
        case 3:
            if (n >= 4) {
                // Sizes, counts and lengths sit in 32-bit words: the favourite place of a fault.
                std::uint32_t v = kInteresting[rng.Below(kInteresting.size())];
                if (rng.Below(3) == 0) {
                    v += static_cast<std::uint32_t>(rng.Below(64)) - 32u;
                }
                const std::size_t at = rng.Below(n - 3);
                const std::size_t width = rng.Below(2) == 0 ? 4 : (rng.Below(2) == 0 ? 2 : 1);
                for (std::size_t k = 0; k < width; ++k) {
                    data[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
                }
            }
            break;
        case 4:
            if (n > 1) {
                const std::size_t at = rng.Below(n);
                const std::size_t len = 1 + rng.Below(std::min<std::size_t>(n - at, 256));
                data.erase(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + len));
            }
            break;
        case 5:
            if (n > 0 && n < max_len) {
                const std::size_t at = rng.Below(n);
                const std::size_t len = 1 + rng.Below(std::min<std::size_t>({n - at, 256, max_len - n}));
                const Bytes chunk(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + len));
                data.insert(data.begin() + static_cast<long>(rng.Below(n + 1)), chunk.begin(), chunk.end());
            }
            break;
        case 6:
            if (n < max_len) {
                const std::size_t len = 1 + rng.Below(std::min<std::size_t>(16, max_len - n));
                Bytes chunk(len);
                for (auto& b : chunk) {
                    b = static_cast<std::uint8_t>(rng.Next());
                }
                data.insert(data.begin() + static_cast<long>(rng.Below(n + 1)), chunk.begin(), chunk.end());
            }
            break;
        case 7:
            if (n > 0) {
                data.resize(rng.Below(n));
            }
            break;
        default:
            if (!corpus.empty()) {
                // Splice: a piece of another input over this one, at the same place.
                const Bytes& other = corpus[rng.Below(corpus.size())];
                if (!other.empty()) {
                    const std::size_t at = rng.Below(other.size());
                    const std::size_t len = 1 + rng.Below(std::min<std::size_t>(other.size() - at, 512));
                    if (at + len > data.size()) {
                        data.resize(std::min(max_len, at + len));
                    }
                    const std::size_t fit = std::min(len, data.size() > at ? data.size() - at : 0);
                    std::copy_n(other.begin() + static_cast<long>(at), fit, data.begin() + static_cast<long>(at));
                }
            }
            break;
        }
    }
    if (data.size() > max_len) {
        data.resize(max_len);
    }
}

}  // namespace

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

// Releases what the harness's world holds and removes its folder (fuzz_env.cpp).
extern "C" void SorineFuzzFinish();

int main(int argc, char** argv) {
#ifdef SORINE_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(SaveCurrentInput);
#endif
    long long mutations = -1;
    std::uint64_t seed = 1;
    std::size_t max_len = 1 << 20;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc) {
            mutations = std::atoll(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--max-len" && i + 1 < argc) {
            max_len = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else {
            paths.push_back(arg);
        }
    }
    LLVMFuzzerInitialize(&argc, &argv);

    // One file and no budget: one run, as a fuzzer's forkserver starts it.
    if (mutations < 0 && paths.size() == 1 && fs::is_regular_file(paths[0])) {
        Bytes input;
        if (!ReadFile(paths[0], input)) {
            std::fprintf(stderr, "fuzz: cannot read %s\n", paths[0].c_str());
            return 2;
        }
        RunOne(input);
        SorineFuzzFinish();
        return 0;
    }

    std::vector<fs::path> files;
    for (const std::string& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(p, ec)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(p, ec)) {
            files.emplace_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Bytes> corpus;
    for (const fs::path& file : files) {
        Bytes input;
        if (ReadFile(file, input)) {
            RunOne(input);
            corpus.push_back(std::move(input));
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz: no corpus inputs\n");
        return 2;
    }
    Rng rng(seed);
    for (long long i = 0; i < std::max(0LL, mutations); ++i) {
        Bytes input = corpus[rng.Below(corpus.size())];
        Mutate(input, corpus, rng, max_len);
        RunOne(input);
    }
    SorineFuzzFinish();
    std::printf("fuzz: %zu corpus inputs replayed, %lld mutations run\n", corpus.size(), std::max(0LL, mutations));
    return 0;
}
