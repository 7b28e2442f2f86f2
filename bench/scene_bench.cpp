// Scene pass benchmarks: what building a busy level-20 battle frame's scene costs on the CPU
// (collecting the engine's objects, culling, the draws handed to the renderer), next to the
// game logic's own frame measured in the same run; draws and allocations per steady frame.
// The renderer is the recording one, so the figures leave the GPU out (the window's frames per
// second are measured by bench/window_fps.py).

#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "battle/BattleRun.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BusyBattle.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/render/scene/BattleScenePass.h"
#include "platform/render/scene/RecordingSceneRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::engine::FrameLoop;
using platform::render::scene::BattleScenePass;
using platform::render::scene::RecordingSceneRenderer;

// Each iteration: one game frame (the baseline), then the scene of that frame.
void BM_BattleSceneFrame(benchmark::State& state) {
    bench::EnterBusyBattle();
    RecordingSceneRenderer renderer;
    auto pass = std::make_unique<BattleScenePass>(renderer);
    double gameSeconds = 0.0;
    double sceneSeconds = 0.0;
    std::uint64_t sceneAllocations = 0;
    std::int64_t draws = 0;
    std::int64_t submitted = 0;
    std::int64_t frames = 0;
    std::int64_t rebuilds = 0;
    std::int64_t steadyFrames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        FrameLoop::Step();
        const auto stepped = Clock::now();
        const std::uint64_t before = benchsupport::AllocationCount();
        const auto level = pass->levelMesh(platform::render::scene::LevelSurface::Ground);
        pass->Draw(1280, 720);
        const bool rebuilt =
            pass->levelMesh(platform::render::scene::LevelSurface::Ground) != level;
        rebuilds += rebuilt ? 1 : 0;
        // A frame that builds the level (and reads the textures) is not a steady one.
        if (!rebuilt) {
            sceneAllocations += benchsupport::AllocationCount() - before;
            ++steadyFrames;
        }
        const auto drawn = Clock::now();
        gameSeconds += std::chrono::duration<double>(stepped - start).count();
        sceneSeconds += std::chrono::duration<double>(drawn - stepped).count();
        draws += renderer.lastSceneStats().drawCalls;
        submitted += renderer.lastSceneStats().submitted;
        ++frames;
        if (frames % 1200 == 0) {
            state.PauseTiming();
            // Start again before the battle ends, so every measured frame is a battle frame.
            pass.reset();
            bench::EnterBusyBattle();
            pass = std::make_unique<BattleScenePass>(renderer);
            state.ResumeTiming();
        }
    }
    const auto n = static_cast<double>(frames);
    state.counters["scene_us"] = sceneSeconds / n * 1e6;
    state.counters["game_us"] = gameSeconds / n * 1e6;
    state.counters["scene_per_game"] = sceneSeconds / gameSeconds;
    state.counters["draw_calls"] = static_cast<double>(draws) / n;
    state.counters["submitted"] = static_cast<double>(submitted) / n;
    state.counters["level_rebuilds"] = static_cast<double>(rebuilds);
    state.counters["scene_allocations_per_steady_frame"] =
        static_cast<double>(sceneAllocations) / static_cast<double>(steadyFrames);
}
BENCHMARK(BM_BattleSceneFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
