// The battle scene drawn through OpenGL ES at 1280 x 720, as the window draws it: run under a
// display, or under xvfb-run with Mesa's software rasterizer:
//     LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24"
//         build/<dir>/bench/scene_gles_bench
//
// BM_BusyBattleFrame: a busy level-20 battle; a frame is the game's step (the baseline, in the
// same run), the UI frame, the scene's submission (the pass walking the engine's objects,
// culling, the GL calls) and the finished frame. Counters: the submission's CPU time, the draw
// calls, allocations (operator new) in the submission of a steady frame (no level rebuilt),
// frames per second of the whole frame and the game's share of it; beside them the same
// without shadows and at the frame's full resolution.
//
// BM_SceneGrowth: 1x, 10x and 100x enemies and crates in view in one run; how the submission's
// and the frame's time grow against the 1x figure (10 and 100 are linear; less is better).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "battle/BattleRun.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BusyBattle.h"
#include "bench/support/GlBenchWindow.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Process.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/GlesSceneRenderer.h"
#include "platform/render/scene/BattleScenePass.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::engine::Color;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Vector3;
using platform::render::gles::GlesRenderer;
using platform::render::gles::GlesSceneRenderer;
using platform::render::scene::BattleScenePass;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// CPU time of this thread: the submission's own work, leaving out waits for the driver's
// rasterizer threads (a software rasterizer draws a target before it is sampled).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window and its GLES 3 context, made once for the program, without vsync.
bench::GlBenchWindow& Window() {
    static bench::GlBenchWindow window("scene bench", kWidth, kHeight, true);
    return window;
}

// The renderers and the pass of one measured world.
struct Drawing {
    GlesRenderer ui{nullptr};
    GlesSceneRenderer scene;
    std::unique_ptr<BattleScenePass> pass = std::make_unique<BattleScenePass>(scene);

    std::uint64_t steadyFrames = 0;
    std::uint64_t rebuilds = 0;

    // One frame; the thread's CPU seconds in the scene's submission. Allocations are added up
    // over steady frames only: a frame that builds the level (a crate broken, a barrel blown
    // up) is not one.
    double Frame(std::uint64_t& allocations) {
        ui.BeginFrame(kWidth, kHeight, Color::clear());
        ui.EndFrame();
        using platform::render::scene::LevelSurface;
        const auto level = pass->levelMesh(LevelSurface::Ground);
        const std::uint64_t before = benchsupport::AllocationCount();
        const double start = ThreadSeconds();
        pass->Draw(kWidth, kHeight);
        const double submitted = ThreadSeconds();
        if (pass->levelMesh(LevelSurface::Ground) == level) {
            allocations += benchsupport::AllocationCount() - before;
            ++steadyFrames;
        } else {
            ++rebuilds;
        }
        SDL_GL_SwapWindow(Window().window());
        glFinish();
        return submitted - start;
    }
};

// Each iteration: one game step (the game's baseline), then the same scene three times: as the
// game draws it (shadows on, the renderer's own resolution: half on a software rasterizer),
// without shadows, and with shadows at the frame's full resolution; interleaved, so a loaded
// machine slows all of them alike.
void BM_BusyBattleFrame(benchmark::State& state) {
    Window();
    bench::EnterBusyBattle();
    auto drawing = std::make_unique<Drawing>();
    const float ownScale = drawing->scene.resolutionScale();
    const float shadows = platform::render::scene::SceneView{}.shadowReach;
    struct Variant {
        const char* suffix;
        float shadowReach;
        float scale;
        double submit = 0.0;
        double frame = 0.0;
        std::int64_t drawCalls = 0;
    };
    Variant variants[] = {
        {"", shadows, ownScale},
        {"_no_shadows", 0.0f, ownScale},
        {"_full_resolution", shadows, 1.0f},
    };
    std::uint64_t warm = 0;
    for (int i = 0; i < 10; ++i) {  // textures, the level batch, the buffers' first sizes
        FrameLoop::Step();
        for (const Variant& v : variants) {
            drawing->pass->SetShadowReach(v.shadowReach);
            drawing->scene.SetResolutionScale(v.scale);
            drawing->Frame(warm);
        }
    }
    drawing->steadyFrames = 0;
    drawing->rebuilds = 0;
    double game = 0.0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        FrameLoop::Step();
        auto last = Clock::now();
        game += Seconds(start, last);
        for (Variant& v : variants) {
            drawing->pass->SetShadowReach(v.shadowReach);
            drawing->scene.SetResolutionScale(v.scale);
            v.submit += drawing->Frame(allocations);
            v.drawCalls += drawing->scene.lastSceneStats().drawCalls;
            const auto now = Clock::now();
            v.frame += Seconds(last, now);
            last = now;
        }
        ++frames;
    }
    const auto n = static_cast<double>(frames);
    state.counters["game_us"] = game / n * 1e6;
    state.counters["scene_scale"] = ownScale;
    for (const Variant& v : variants) {
        const std::string x = v.suffix;
        // A whole frame is the game's step and the drawn scene.
        const double whole = (game + v.frame) / n;
        state.counters["fps" + x] = 1.0 / whole;
        state.counters["submit_cpu_us" + x] = v.submit / n * 1e6;
        state.counters["draw_calls" + x] = static_cast<double>(v.drawCalls) / n;
        if (x.empty()) {
            state.counters["game_share"] = game / n / whole;
        }
    }
    state.counters["allocations_per_steady_frame"] =
        static_cast<double>(allocations) / static_cast<double>(drawing->steadyFrames);
    state.counters["level_rebuilds"] = static_cast<double>(drawing->rebuilds);
    drawing.reset();
}
BENCHMARK(BM_BusyBattleFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

// `count` enemies and as many crates in rows ahead of the player, all in view.
void EnterCrowd(int count) {
    platform::engine::Process::Reset();
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    auto* world = GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
    platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(platform::engine::LayerMask::kGround);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::engine::BoxCollider>(Vector3{400, 1, 400});
    platform::fpskit::EnemyTemplate soldier;
    // Rows of ten in a column ahead, narrow enough that every one is in view.
    const int perRow = 10;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i % perRow) - 4.5f) * 1.0f;
        const float z = 6.0f + static_cast<float>(i / perRow) * 1.5f;
        world->enemies->Spawn(soldier, {x, 0, z});
        GameObject* crate = GameObject::Create("Crate");
        crate->transform().SetPosition({x + 0.6f, 0.4f, z + 0.7f});
        crate->AddComponent<platform::engine::BoxCollider>(Vector3{0.5f, 0.8f, 0.5f});
        crate->AddComponent<platform::fpskit::Breakable>();
    }
    FrameLoop::Step(1);
}

void BM_SceneGrowth(benchmark::State& state) {
    Window();
    constexpr int kBase = 10;
    constexpr int kFrames = 20;
    double submitAt[3] = {};
    double frameAt[3] = {};
    std::int64_t callsAt[3] = {};
    for (auto _ : state) {
        int size = kBase;
        for (int step = 0; step < 3; ++step, size *= 10) {
            state.PauseTiming();
            EnterCrowd(size);
            auto drawing = std::make_unique<Drawing>();
            std::uint64_t allocations = 0;
            drawing->Frame(allocations);
            state.ResumeTiming();
            double submit = 0.0;
            const auto start = Clock::now();
            for (int frame = 0; frame < kFrames; ++frame) {
                submit += drawing->Frame(allocations);
            }
            frameAt[step] += Seconds(start, Clock::now()) / kFrames;
            submitAt[step] += submit / kFrames;
            callsAt[step] = drawing->scene.lastSceneStats().drawCalls;
            state.PauseTiming();
            drawing.reset();
            state.ResumeTiming();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    for (int step = 0; step < 3; ++step) {
        const std::string x = step == 0 ? "1x" : step == 1 ? "10x" : "100x";
        state.counters["submit_cpu_us_" + x] = submitAt[step] / n * 1e6;
        state.counters["frame_ms_" + x] = frameAt[step] / n * 1e3;
        state.counters["draw_calls_" + x] = static_cast<double>(callsAt[step]);
    }
    // Against the 1x figure: linear growth gives 10 and 100.
    state.counters["submit_growth_10x"] = submitAt[1] / submitAt[0];
    state.counters["submit_growth_100x"] = submitAt[2] / submitAt[0];
    state.counters["frame_growth_10x"] = frameAt[1] / frameAt[0];
    state.counters["frame_growth_100x"] = frameAt[2] / frameAt[0];
}
BENCHMARK(BM_SceneGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
