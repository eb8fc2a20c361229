// The sprite batch at the size of a screen full of bullets: 8192 rotated quads appended and
// flushed as one draw, on the recording device with nothing kept (the device still turns the
// batch into backend triangles, as it does every frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/sprite.h"
#include "platform/testing.h"

namespace {

void BM_BulletQuads(benchmark::State& state) {
    sorine::testing::UseRecordingVideo(true);
    sorine::testing::SetDrawRecording(false);
    InitMathTables();
    {
        CGraphicsDevice device;
        device.Create(800, 600, 1, 32, 3);
        CSprite sprite;
        sprite.Create(256, 256);
        sprite.AllocateBatch(8192);
        sprite.blendMode = BLEND_ADD;
        const RECT cell{0, 0, 16, 16};
        constexpr int kQuads = 8192;
        for (auto _ : state) {
            for (int i = 0; i < kQuads; ++i) {
                sprite.DrawRotated(20 + (i * 7) % 540, (i * 13) % 600, &cell, i * 37, 0xFFFFFFFFu);
            }
            sprite.Flush();
        }
        state.counters["quads_per_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * kQuads / 1000.0,
                                                            benchmark::Counter::kIsRate);
    }
    sorine::testing::UseRecordingVideo(false);
}
BENCHMARK(BM_BulletQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
