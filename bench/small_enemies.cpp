// A stage's busiest wave: every small-enemy kind on screen at once, each with its bullet pool
// full, updated and drawn for one play frame with its bullets. Reported as the fraction of a
// 60 Hz frame that it takes (of_frame).
#include <benchmark/benchmark.h>

#include "game/cast/small_enemy_kinds.h"
#include "game/engine/graphics_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/effect_list.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "platform/testing.h"
#include "tools/ogg_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds its own pictures and sounds on disk, points the program folder at them, and scripts one
// wave of enemies that every iteration spawns again from the same CStageScript. The devices and
// enemy kinds are set up once per run, before the first spawn; the registry, effect list and video
// record are shared state and are emptied, untimed, around each wave. Only the play frames between
// the two timing pauses count towards the result.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Low byte first, as BMP headers need: 54 written as 4 bytes gives 54, 0, 0, 0.
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Writes an uncompressed 24-bit BMP of one flat grey: a 14-byte file header, a 40-byte info
// header, then the rows.
void WriteBmp(const fs::path& path, int width, int height) {
    // BMP rows are padded to a multiple of four bytes: a width of 270 needs 810 bytes and takes
    // 812. Both the file size and the pixel block below rely on this padded figure.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> data;
    PutLe(data, 0x4D42, 2);
    PutLe(data, static_cast<std::uint32_t>(54 + rowBytes * height), 4);
    PutLe(data, 0, 4);
    PutLe(data, 54, 4);
    PutLe(data, 40, 4);
    PutLe(data, static_cast<std::uint32_t>(width), 4);
    PutLe(data, static_cast<std::uint32_t>(height), 4);
    PutLe(data, 1, 2);
    PutLe(data, 24, 2);
    // The last six 32-bit fields of the info header, from compression to important colours, may
    // all be zero for plain RGB. They bring the header to the 54 bytes given above as the pixel
    // offset.
    for (int i = 0; i < 6; ++i) {
        PutLe(data, 0, 4);
    }
    data.resize(data.size() + static_cast<std::size_t>(rowBytes * height), 0x80);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The folder has a fixed name and is not removed, so a later run finds it and overwrites the same
// files.
fs::path MakeFolder() {
    const fs::path folder = fs::temp_directory_path() / "sorine_bench_small_enemies";
    fs::create_directories(folder);
    const struct {
        const char* name;
        int w;
        int h;
    } pictures[] = {
        {"Enemy01.bmp", 144, 39},   {"Enemy01_a.bmp", 144, 39},   {"Enemy02.bmp", 144, 39},
        {"Enemy02_a.bmp", 144, 39}, {"zako01.bmp", 120, 30},      {"zako01_a.bmp", 120, 30},
        {"zako02.bmp", 120, 36},    {"zako02_a.bmp", 120, 36},    {"knight01.bmp", 300, 200},
        {"knight01_a.bmp", 300, 200}, {"knight02.bmp", 270, 180}, {"knight02_a.bmp", 270, 180},
        {"burst01.bmp", 512, 192},  {"item.bmp", 100, 100},       {"Bullet.bmp", 512, 512},
        {"laser.bmp", 64, 64},
    };
    for (const auto& p : pictures) {
        WriteBmp(folder / p.name, p.w, p.h);
    }
    sorine::tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = 22050;
    for (const char* sound : {"Defeating.ogg", "Defeating02.ogg"}) {
        sorine::tools::WriteOggFile((folder / sound).string(),
                                    sorine::tools::SineTone(440.0, 0.2, settings), settings);
    }
    return folder;
}

// Slot 0 holds the spawn type and the values follow from slot 1; unused slots stay zero. The list
// must be at least one shorter than the value array, because the loop does not check the bound.
StageEvent Event(int type, std::initializer_list<float> values) {
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    event.value.fill(0.0f);
    event.value[0] = static_cast<float>(type);
    std::size_t i = 1;
    for (float v : values) {
        event.value[i++] = v;
    }
    return event;
}

// Four of every stage kind, placed so that they stay in the field and keep firing.
void AddWave(CStageScript& script) {
    // The four groups step diagonally, from x = 80, y = 80 to x = 440, y = 170.
    for (int i = 0; i < 4; ++i) {
        const float x = 80.0f + 120.0f * static_cast<float>(i);
        const float y = 80.0f + 30.0f * static_cast<float>(i);
        const std::vector<StageEvent> events = {
            Event(SPAWN_ENEMY01A, {x, y, x, y, x, 900, 0, 0}),
            Event(SPAWN_ENEMY01B, {x, y + 40, x, y + 40, x, 900, 0, 0}),
            Event(SPAWN_ENEMY02A, {static_cast<float>(i), 0, 0}),
            Event(SPAWN_ENEMY02B, {x, y, 1024, 0.01f, 0, 0}),
            Event(SPAWN_ZAKO01A, {x, y, 1024, 0.01f, 0, 0}),
            Event(SPAWN_ZAKO01B, {x, y, 1024, 0.01f, 0, 0}),
            Event(SPAWN_ZAKO01C, {0, x, y, 1024, 0.01f, 100000, 0, 0, 0, 0, 0}),
            Event(SPAWN_ZAKO02, {0, x, y, 1024, 0.01f, 100000, 0, 0, 0, 0, 0}),
            Event(SPAWN_KNIGHT01A, {x, y, x, y, 0, 0}),
            Event(SPAWN_KNIGHT01B, {0, x, y, 1024, 0, 0.01f, 1, 1, 100000, 3072, 0, 0}),
            Event(SPAWN_KNIGHT02, {1, x, y, 1024, 0, 0.01f, 1, 1, 100000, 3072, 0, 0}),
        };
        // The script is given a heap copy of each event, so it does not depend on the local
        // vector.
        for (const StageEvent& e : events) {
            script.Append(std::make_unique<StageEvent>(e));
        }
    }
}

// One play frame in a fixed order: enemies move first, then the bullets and items, then the
// effects. Removals are applied after all the updates and before bullets and items are drawn.
void Frame(CEnemyRoster& roster) {
    roster.UpdateAll();
    CObjectRegistry::UpdateBulletsAndItems();
    CEffectList::UpdateAll();
    CObjectRegistry::ApplyRemovals();
    roster.DrawAll();
    CObjectRegistry::DrawBulletsAndItems();
}

// 240 frames are four seconds at 60 Hz, and of_frame divides by the same constant: an iteration
// that takes 0.4 s reports 0.4 / 4 = 0.1 of a frame.
constexpr int kWaveFrames = 240;

// Each iteration spawns the wave anew (untimed) and flies its first four seconds, while every
// kind comes in and empties its pool into the field.
void BM_BusiestWave(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the files are written only on the first call.
    static const fs::path folder = MakeFolder();
    InitMathTables();
    // A fixed seed at the start of each call gives repeated runs the same random sequence.
    RandomGenerator.Seed(4357);
    sorine::testing::SetProgramFolder(folder.string());
    // The recording backend is the headless device; it keeps every draw call's vertices.
    sorine::testing::UseRecordingVideo(true);
    sorine::testing::UseManualAudio(true);
    CSoundDevice sound;
    CGraphicsDevice graphics;
    graphics.Create(800, 600, 1, 32, 0);
    sound.Initialize(nullptr, 44100, 2, 16);
    CSystemSettings::SetLevel(6);
    sorine::cast::RegisterSmallEnemyKinds();

    // Built once and only passed by pointer to each new roster, so it must outlive the loop.
    CStageScript script;
    AddWave(script);
    std::size_t peakBullets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CObjectRegistry::ClearAll();
        CEffectList::Clear();
        // Recorded draw calls would otherwise pile up from one iteration to the next.
        sorine::testing::ClearVideoRecord();
        auto roster = std::make_unique<CEnemyRoster>();
        if (!roster->SpawnStageEnemies(&script)) {
            state.SkipWithError("the wave did not spawn");
            break;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kWaveFrames; ++frame) {
            Frame(*roster);
            // Read after the frame's removals, so it counts the bullets still listed; the maximum
            // is kept over all iterations.
            peakBullets = std::max(peakBullets, CObjectRegistry::List(KIND_ENEMY_BULLET).size());
        }
        state.PauseTiming();
        // The registry and effect list are emptied while the roster is still alive, so that no
        // entry outlasts it.
        CObjectRegistry::ClearAll();
        CEffectList::Clear();
        roster.reset();
        state.ResumeTiming();
    }
    state.counters["peak_bullets"] = static_cast<double>(peakBullets);
    // Time of one play frame over the length of a 60 Hz frame.
    state.counters["of_frame"] = benchmark::Counter(
        kWaveFrames / 60.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Runs while the graphics and sound devices are still in scope; as locals, they are destroyed
    // only when the function returns.
    CResourceCache::ReleaseAll();
}
BENCHMARK(BM_BusiestWave)->Unit(benchmark::kMicrosecond);

}  // namespace
