// Battle benchmarks: a whole 90-second battle against real time, heap allocations of a steady
// battle frame, and how a frame's cost grows with the number of live enemies.

#include <chrono>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "battle/BattleRun.h"
#include "battle/GameController.h"
#include "bench/support/AllocationCounter.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FpsWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::engine::FrameLoop;

void Prepare() {
    platform::engine::Process::Reset();
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    GameComponents::RegisterAll();
    GameScenes::RegisterAll();
    BattleRun::EnsureCatalogue();
}

// A whole battle played headless, as game seconds per wall second (real time is 1).
void RunWholeBattle(benchmark::State& state, const char* map, int level, const char* bot) {
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Prepare();
        BattleRun::Setup setup;
        setup.map = map;
        setup.level = level;
        setup.bot = bot;
        const auto start = Clock::now();
        const BattleRun::Result result = BattleRun::Play(setup);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        gameSeconds += result.gameSeconds;
        wallSeconds += elapsed;
        frames += result.frames;
        benchmark::DoNotOptimize(result.kills);
    }
    state.counters["times_real_time"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}

// Standing still: the clock runs the whole 90 seconds while the enemies hunt the player.
void BM_Battle90SecondsIdle(benchmark::State& state) {
    RunWholeBattle(state, "ChooseMapBtn1", 1, "idle");
}
BENCHMARK(BM_Battle90SecondsIdle)->UseManualTime()->Unit(benchmark::kMillisecond);

// A busy battle: 18 enemies in waves of 7 fought by the aiming bot until one side wins.
void BM_BattleLevel20Aim(benchmark::State& state) {
    RunWholeBattle(state, "ChooseMapBtn3", 20, "aim");
}
BENCHMARK(BM_BattleLevel20Aim)->UseManualTime()->Unit(benchmark::kMillisecond);

// Heap allocations per frame once a battle is under way: a full wave hunting a player who stands
// still, or fought by the aiming bot (waves refill then). The battle starts again every 600
// frames; allocations_later_passes counts the passes after the first, where the process-wide
// tables that keep a name once seen (the sound record's) have all they need. What the first pass
// adds over that is such first sightings.
void BM_SteadyBattleFrameAllocations(benchmark::State& state) {
    Prepare();
    BattleRun::Setup setup;
    setup.map = "ChooseMapBtn3";
    setup.level = 10;
    setup.bot = state.range(0) == 0 ? "idle" : "aim";
    BattleRun::Enter(setup);
    BattleRun::AttachBot(setup.bot);
    FrameLoop::RunFor(4.0);  // the first wave is out and moving
    std::uint64_t allocations = 0;
    std::uint64_t laterAllocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        FrameLoop::Step();
        const std::uint64_t made = benchsupport::AllocationCount() - before;
        allocations += made;
        laterAllocations += frames >= 600 ? made : 0;
        ++frames;
        if (frames % 600 == 0) {
            state.PauseTiming();
            // Start again before the battle ends, so every measured frame is a battle frame.
            Prepare();
            BattleRun::Enter(setup);
            BattleRun::AttachBot(setup.bot);
            FrameLoop::RunFor(4.0);
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocations_later_passes"] =
        frames > 600 ? static_cast<double>(laterAllocations) / static_cast<double>(frames - 600)
                     : 0.0;
}
BENCHMARK(BM_SteadyBattleFrameAllocations)->Arg(0)->Arg(1)->Iterations(3000);

// The cost of one battle frame with N live enemies spread over the map; compare 10, 50 and 200.
void BM_BattleFrameWithEnemies(benchmark::State& state) {
    Prepare();
    BattleRun::Setup setup;
    setup.map = "ChooseMapBtn3";
    setup.level = 1;
    setup.bot = "idle";
    BattleRun::Enter(setup);
    BattleRun::AttachBot("idle");
    const int enemies = static_cast<int>(state.range(0));
    platform::fpskit::EnemyTemplate harmless;
    harmless.name = "Target";
    harmless.damage = 0.0f;
    harmless.hitPoints = 1.0e9f;
    auto* pool = platform::fpskit::FpsWorld::instance->enemies;
    for (int i = 0; i < enemies; ++i) {
        const float x = static_cast<float>(i % 20) * 4.0f - 38.0f;
        const float z = static_cast<float>(i / 20) * 4.0f + 2.0f;
        pool->Spawn(harmless, {x, 0.0f, z});
    }
    GameController::instance->timeLeft = 1000000;  // the clock stays out of the way
    FrameLoop::Step(30);
    for (auto _ : state) {
        FrameLoop::Step();
    }
    state.counters["enemies"] = enemies;
    state.counters["ns_per_enemy"] = benchmark::Counter(
        static_cast<double>(enemies),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleFrameWithEnemies)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

// The battle's objects are torn down before the program's statics they use.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    platform::engine::Process::Reset();
    benchmark::Shutdown();
    return 0;
}
