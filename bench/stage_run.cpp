// The first stage of the sample data played through the game scene, from its set-up to the
// start of the second stage's play, steered under the nearest enemy with the shot held (the
// player is kept alive). Each frame is one scene frame as the application runs it: begin,
// the scene, end, present.
//
// BM_StageOneHeadless runs on the recording device (nothing kept), as the tests do:
// "sim_x" is simulated seconds per wall second, set-up included; "setup_s" the wall seconds
// of the set-up frames (stage start and loading), "play_x" the rate of the other frames.
// BM_StageOneSoftwareRenderer draws through SDL's software renderer (dummy video driver) and
// reports the frames per second it reaches while the boss fights ("boss_fps") and overall.
// BM_StageOneAccelerated does the same on the accelerated renderer, where there is a display.
// Times are the main thread's CPU time, so that other work on the machine does not count.
// "rss_mb" is the process's resident memory at the end of stage 1's play, before anything is
// released; run one benchmark alone (--benchmark_filter) for a figure no earlier run inflates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "game/cast/boss_kinds.h"
#include "game/cast/small_enemy_kinds.h"
#include "game/engine/game_window.h"
#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/math_tables.h"
#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/scene.h"
#include "game/engine/sound_device.h"
#include "game/engine/system_settings.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/player.h"
#include "game/scenes/game_scene.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// The calling thread's CPU time.
struct Clock {
    using time_point = std::chrono::duration<double>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
    }
};

struct RunTimes {
    int frames = 0;
    int setup_frames = 0;
    int boss_frames = 0;
    double wall = 0;
    double setup_wall = 0;
    double boss_wall = 0;
    double rss_mb = 0;
};

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

bool IsSetUpPhase(std::int32_t phase) {
    return phase == GAME_PHASE_START_STAGE || phase == GAME_PHASE_LOADING_IN ||
           phase == GAME_PHASE_LOADING || phase == GAME_PHASE_LOADING_OUT;
}

// The x the player steers to: the lowest enemy (a boss is one of them).
void Steer(const CGameScene& scene, int frame) {
    sorine::testing::ClearInjectedInput();
    const std::int32_t phase = scene.GetPhase();
    if (phase != GAME_PHASE_PLAY && phase != GAME_PHASE_EMBLEM_IN && phase != GAME_PHASE_EMBLEM_OUT) {
        sorine::testing::SetKeyDown('Z', frame % 2 == 0);
        return;
    }
    sorine::testing::SetKeyDown('Z', true);
    const CGameObject* lowest = nullptr;
    for (const CGameObject* object : CObjectRegistry::List(KIND_ENEMY)) {
        if (lowest == nullptr || object->position.y > lowest->position.y) {
            lowest = object;
        }
    }
    const CPlayer* player = scene.Player();
    if (player != nullptr && lowest != nullptr) {
        sorine::testing::SetKeyDown(VK_LEFT, lowest->position.x < player->position.x - 6.0f);
        sorine::testing::SetKeyDown(VK_RIGHT, lowest->position.x > player->position.x + 6.0f);
    }
}

RunTimes RunStageOne(CGraphicsDevice& graphics) {
    RunTimes times;
    sorine::testing::SetVirtualTime(20261218);  // the seed
    CReplayLog::Reset(0);
    CSystemSettings::Reset();
    CSystemSettings::SetStartStage(0);
    CSystemSettings::SetContinues(3);
    CObjectRegistry::ClearAll();
    const Clock::time_point start = Clock::now();
    auto scene = std::make_unique<CGameScene>();
    std::int32_t next = SCENE_GAME;
    for (int frame = 0; frame < 30000 && next == SCENE_GAME; ++frame) {
        Steer(*scene, frame);
        CInputSystem::UpdateAll();
        Lives = CPlayer::kMaxLives;
        const std::int32_t phase = scene->GetPhase();
        const bool boss = BossState == BOSS_ACTIVE;
        const Clock::time_point frame_start = Clock::now();
        graphics.BeginFrame();
        next = scene->Run();
        graphics.EndFrame();
        graphics.Present();
        const double seconds = (Clock::now() - frame_start).count();
        ++times.frames;
        if (IsSetUpPhase(phase)) {
            ++times.setup_frames;
            times.setup_wall += seconds;
        } else if (boss) {
            ++times.boss_frames;
            times.boss_wall += seconds;
        }
        if (scene->StageIndex() == 1 && scene->GetPhase() == GAME_PHASE_PLAY) {
            break;
        }
    }
    times.rss_mb = ResidentMegabytes();
    scene.reset();
    CResourceCache::ReleaseAll();
    CObjectRegistry::ClearAll();
    times.wall = (Clock::now() - start).count();
    return times;
}

// The devices of a program: input, sound on the manual mixer, and graphics on the recording
// device or, with a window, on SDL's renderer.
struct Program {
    explicit Program(bool window) {
        // Without a display SDL starts only on its dummy driver, headless or not.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        sorine::testing::SetProgramFolder(SORINE_BENCH_OUT_DIR);
        sorine::testing::UseVirtualClock(true);
        sorine::testing::UseManualAudio(true);
        sorine::testing::UseRecordingVideo(!window);
        sorine::testing::SetDrawRecording(false);
        InitMathTables();
        CReplayLog::Allocate();
        sorine::cast::RegisterSmallEnemyKinds();
        sorine::cast::RegisterBossKinds();
        ok = (!window || game_window.Create(800, 600, 1)) && graphics.Create(800, 600, 1, 32, 3);
        graphics.SetClearColor(0, 0, 0);
        sound.Initialize(nullptr, 44100, 2, 16);
        CInputSystem::GetDevice(0)->Configure(nullptr, INPUT_MODE_KEYBOARD);
    }
    ~Program() {
        CResourceCache::ReleaseAll();
        CReplayLog::Free();
        sorine::testing::ClearInjectedInput();
    }

    CInputSystem input;
    CGameWindow game_window;
    CSoundDevice sound;
    CGraphicsDevice graphics;
    bool ok = false;
};

void Report(benchmark::State& state, const RunTimes& sum, int runs) {
    const double frames = sum.frames / static_cast<double>(runs);
    const double wall = sum.wall / runs;
    state.counters["frames"] = frames;
    state.counters["sim_x"] = frames / 60.0 / wall;
    state.counters["setup_s"] = sum.setup_wall / runs;
    const double play_frames = sum.frames - sum.setup_frames;
    state.counters["play_x"] = play_frames / 60.0 / std::max(1e-9, sum.wall - sum.setup_wall);
    state.counters["fps"] = sum.frames / sum.wall;
    state.counters["boss_fps"] = sum.boss_frames / std::max(1e-9, sum.boss_wall);
    state.counters["rss_mb"] = sum.rss_mb;
}

// Runs stage 1 once per benchmark round and reports the sums.
void RunRounds(benchmark::State& state, Program& program) {
    RunTimes sum;
    int runs = 0;
    for (auto _ : state) {
        const RunTimes t = RunStageOne(program.graphics);
        if (t.frames < 600) {
            state.SkipWithError("stage 1 did not run");
            return;
        }
        sum.frames += t.frames;
        sum.setup_frames += t.setup_frames;
        sum.boss_frames += t.boss_frames;
        sum.wall += t.wall;
        sum.setup_wall += t.setup_wall;
        sum.boss_wall += t.boss_wall;
        sum.rss_mb = std::max(sum.rss_mb, t.rss_mb);
        ++runs;
    }
    Report(state, sum, runs);
}

void BM_StageOneHeadless(benchmark::State& state) {
    Program program(false);
    RunRounds(state, program);
    sorine::testing::UseRecordingVideo(false);
}
BENCHMARK(BM_StageOneHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StageOneSoftwareRenderer(benchmark::State& state) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    Program program(true);
    RunRounds(state, program);
}
BENCHMARK(BM_StageOneSoftwareRenderer)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StageOneAccelerated(benchmark::State& state) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (std::getenv("DISPLAY") == nullptr || (driver != nullptr && std::string(driver) == "dummy")) {
        state.SkipWithError("no display here");
        return;
    }
    setenv("SDL_RENDER_VSYNC", "0", 1);  // the frame timer is not in the loop either
    sorine::testing::VideoScript script;  // only the hardware device may be made
    script.ref_fails = true;
    script.sw_fails = true;
    sorine::testing::SetVideoScript(script);
    {
        Program program(true);
        if (!program.ok) {
            state.SkipWithError("no accelerated renderer here");
        } else {
            RunRounds(state, program);
        }
    }
    sorine::testing::SetVideoScript({});
}
BENCHMARK(BM_StageOneAccelerated)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
