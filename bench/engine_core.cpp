// The per-frame services of the engine: table trigonometry, the generator, input updates, and
// the pack walk that every picture and sound lookup makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/pack_file.h"
#include "game/engine/random.h"
#include "platform/testing.h"
#include "tools/pack_writer.h"

namespace {

void BM_AngleSinCos(benchmark::State& state) {
    InitMathTables();
    std::int32_t angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AngleSin(angle) + AngleCos(angle));
        angle += 37;
    }
}
BENCHMARK(BM_AngleSinCos);

void BM_Random(benchmark::State& state) {
    RandomGenerator.Seed(4357);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Random(1000));
    }
}
BENCHMARK(BM_Random);

// Seven devices, twelve keys each, as every active frame does.
void BM_UpdateAllDevices(benchmark::State& state) {
    sorine::testing::SetKeyDown('Z', true);
    sorine::testing::SetPad(0, {});
    CInputSystem inputs;
    for (int i = 0; i < CInputSystem::kDevices; ++i) {
        CInputSystem::GetDevice(i)->Configure(nullptr, i == 3 ? INPUT_MODE_CODE_PAD_A
                                                              : INPUT_MODE_KEYBOARD_PAD);
    }
    for (auto _ : state) {
        CInputSystem::UpdateAll();
    }
    sorine::testing::ClearInjectedInput();
}
BENCHMARK(BM_UpdateAllDevices);

// The last of N entries: the lookup walks every entry before it.
void BM_PackLocateLast(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    sorine::tools::PackWriter writer;
    for (int i = 0; i < entries; ++i) {
        writer.Add("entry" + std::to_string(i) + ".bmp", std::string(1024, 'x'));
    }
    std::string path = (std::filesystem::temp_directory_path() / "sorine_bench.pak").string();
    writer.WriteFile(path);
    CPackFile pack(sorine::testing::WindowsPath(path));
    std::string last = "ENTRY" + std::to_string(entries - 1) + ".BMP";
    for (auto _ : state) {
        DWORD offset = 0;
        DWORD size = 0;
        benchmark::DoNotOptimize(pack.Locate(last, offset, size));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PackLocateLast)->Arg(50)->Arg(500);

}  // namespace
