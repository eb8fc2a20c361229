// The sprite batch at the size of a screen full of bullets: 8192 rotated quads appended and
// flushed as one draw, on the recording device with nothing kept (the device still turns the
// batch into backend triangles, as it does every frame).
//
// Then the same batch, and the background emblem (one 896-pixel quad, turned), through a real
// SDL renderer, cleared and presented as a frame: the software renderer (under the dummy
// video driver when there is no display), and the accelerated one where the machine has it
// (run with DISPLAY set). "frame_share" is the cost as a fraction of one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/engine/game_window.h"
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

enum Renderer { kSoftware = 0, kAccelerated = 1 };

// A window and a device on SDL's software or accelerated renderer; `ok` is false when the
// machine has no such renderer. Presenting never waits for the display here.
struct SdlFrame {
    explicit SdlFrame(Renderer renderer) {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        setenv("SDL_RENDER_VSYNC", "0", 1);
        sorine::testing::UseRecordingVideo(false);
        sorine::testing::VideoScript script;
        // Software: the hardware device refused; accelerated: nothing else accepted.
        script.hal_fails = renderer == kSoftware;
        script.ref_fails = renderer == kAccelerated;
        script.sw_fails = true;
        sorine::testing::SetVideoScript(script);
        InitMathTables();
        ok = window.Create(800, 600, 1) && device.Create(800, 600, 1, 32, 3);
        device.SetClearColor(0, 0, 0);
        sorine::testing::SetVideoScript({});
    }
    CGameWindow window;
    CGraphicsDevice device;
    bool ok = false;
};

void Report(benchmark::State& state, double seconds) {
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60.0;
    // How much of the last frame was drawn on: a check that the draws reached the screen.
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    int lit = 0;
    std::uint32_t hash = 2166136261u;  // of the colours, to compare builds (the JSON output shows it whole)
    if (sorine::testing::ReadPresentedFrame(pixels, w, h)) {
        for (std::uint32_t p : pixels) {
            lit += (p & 0xFFFFFFu) != 0 ? 1 : 0;
            hash = (hash ^ (p & 0xFFFFFFu)) * 16777619u;
        }
    }
    state.counters["lit_pixels"] = lit;
    state.counters["frame_hash"] = hash;
}

void BM_BulletQuadsSdl(benchmark::State& state) {
    SdlFrame frame(static_cast<Renderer>(state.range(0)));
    if (!frame.ok) {
        state.SkipWithError("no such renderer here");
        return;
    }
    {
        CSprite sprite;
        sprite.Create(256, 256);
        sprite.AllocatePixelBuffer();
        sprite.Fill(0xFF80C0FFu);
        sprite.AllocateBatch(8192);
        sprite.blendMode = BLEND_ADD;
        const RECT cell{0, 0, 16, 16};
        constexpr int kQuads = 8192;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            frame.device.BeginFrame();
            for (int i = 0; i < kQuads; ++i) {
                sprite.DrawRotated(20 + (i * 7) % 540, (i * 13) % 600, &cell, i * 37, 0x40FFFFFFu);
            }
            sprite.Flush();
            frame.device.EndFrame();
            frame.device.Present();
        }
        Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_BulletQuadsSdl)->ArgName("accelerated")->Arg(kSoftware)->Arg(kAccelerated)->Unit(benchmark::kMillisecond);

// The emblem as the background draws it: the 512-pixel cell at 1.75, turning 16 steps a frame.
void BM_EmblemSdl(benchmark::State& state) {
    SdlFrame frame(static_cast<Renderer>(state.range(0)));
    if (!frame.ok) {
        state.SkipWithError("no such renderer here");
        return;
    }
    {
        CSprite sprite;
        sprite.Create(512, 512);
        sprite.AllocateBatch(16);
        sprite.AllocatePixelBuffer();
        std::vector<DWORD> pixels(512 * 512);
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                const int dx = x - 256;
                const int dy = y - 256;
                const bool ring = dx * dx + dy * dy < 250 * 250 && dx * dx + dy * dy > 200 * 200;
                pixels[static_cast<std::size_t>(y) * 512 + x] = ring ? 0xFFFFD080u : 0x00000000u;
            }
        }
        sprite.Set(pixels.data(), 0, 0, 512, 512, 512 * 4);
        const RECT cell{0, 0, 512, 512};
        int angle = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            frame.device.BeginFrame();
            sprite.DrawRotatedScaled(289, 300, &cell, 1.75f, 1.75f, angle, 0xC0FFFFFFu);
            sprite.Flush();
            frame.device.EndFrame();
            frame.device.Present();
            angle = (angle - 16) & 4095;
        }
        Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_EmblemSdl)->ArgName("accelerated")->Arg(kSoftware)->Arg(kAccelerated)->Unit(benchmark::kMillisecond);

}  // namespace
