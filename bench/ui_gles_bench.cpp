// Every lobby screen drawn through OpenGL ES at 1280 x 720 with the system fonts, as the window
// draws it: run under a display, or under xvfb-run with Mesa's software rasterizer:
//     LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/<dir>/bench/ui_gles_bench
//
// BM_ClearedFrame: a frame that only clears and shows; the baseline of the same run.
// BM_LobbyScreen/<screen>: the screen's frame, the UI draw pass, the renderer's submission and
// the shown frame (the game is not stepped: the frame is what drawing costs). Counters:
//   draw_calls: per frame (goal for a lobby frame: at most 20);
//   fps: frames drawn and shown per second (goal: at least 60);
//   ratio_to_cleared: the frame's time over the cleared frame's;
//   allocs_per_frame: operator new calls per steady frame in the pass and the renderer (goal 0);
//   pages: the renderer's picture pages in use, quads and glyphs: what the frame drew.

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/GlBenchWindow.h"
#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/ttf/FontSet.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Root.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::engine::Color;
using platform::engine::FrameLoop;
using platform::render::Rect;
using platform::render::gles::GlesRenderer;
using platform::render::ui::UIDrawPass;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The window and its GLES 3 context, made once for the program, without vsync.
bench::GlBenchWindow& Window() {
    static bench::GlBenchWindow window("ui bench", kWidth, kHeight, false);
    return window;
}

// The fonts, the renderer and the pass, kept for the whole run as the window keeps them.
struct Drawing {
    std::unique_ptr<platform::render::ttf::FontSet> fonts =
        platform::render::ttf::FontSet::FromSystem();
    GlesRenderer renderer{fonts.get()};
    UIDrawPass pass{renderer};

    static Drawing& Get() {
        Window();
        static Drawing d;
        return d;
    }
    void Frame(bool ui) {
        renderer.BeginFrame(kWidth, kHeight, Color::black());
        if (ui) {
            pass.Draw(platform::uikit::Root::inst(), Rect{0, 0, kWidth, kHeight});
        }
        renderer.EndFrame();
        SDL_GL_SwapWindow(Window().window());
    }
};

double g_clearedSeconds = 0.0;

bool Shown(const UIKey& key) {
    auto* manager = dynamic_cast<FGUIManager*>(&GUIManager::impl());
    const auto* screen = dynamic_cast<const FGUIKey*>(&key);
    if (manager == nullptr || screen == nullptr || !GUIManager::isOpen(key)) {
        return false;
    }
    const auto found = manager->instanceMap.find(screen->InstanceKey());
    return found != manager->instanceMap.end() && found->second->IsOnLayer();
}

// The game launched on the compiled content up to the hall, once.
bool Booted() {
    static const bool booted = [] {
        platform::engine::Process::Reset();
        GameBoot::Options options;
        options.assetRoot = WAVESHOT_ASSET_DIR;
        if (!GameBoot::Launch(options).hallOpened) {
            return false;
        }
        return FrameLoop::RunUntil([] { return Shown(UINames::HALL_UI); }, 600);
    }();
    return booted;
}

struct Screen {
    const char* name;
    const FGUIKey* key;  // null: the hall alone
};
const Screen kScreens[] = {
    {"sign", &UINames::SEVENDAY_UI},        {"hall", nullptr},
    {"mapbig", &UINames::MAPBIG_UI},        {"mapsmall", &UINames::MAPSMALL_UI},
    {"weapons", &UINames::WEAPON_UI},       {"luckdraw", &UINames::LUCKDRAW_UI},
    {"ranking", &UINames::RANK_UI},         {"profile", &UINames::PLAYERINFO_UI},
    {"settings", &UINames::GAMESETTING_UI}, {"rate", &UINames::RATE_UI},
    {"quit", &UINames::QUITGAME_UI},
};

// Shows only the hall and `screen` on it.
bool Open(const Screen& screen) {
    for (const Screen& other : kScreens) {
        if (other.key != nullptr && other.key != screen.key && GUIManager::isOpen(*other.key)) {
            GUIManager::Call(*other.key, false);
        }
    }
    if (screen.key != nullptr && !GUIManager::isOpen(*screen.key)) {
        GUIManager::Call(*screen.key, true);
        if (!FrameLoop::RunUntil([&] { return Shown(*screen.key); }, 600)) {
            return false;
        }
    }
    FrameLoop::Step(120);  // opening animations done
    return true;
}

void BM_ClearedFrame(benchmark::State& state) {
    Drawing& drawing = Drawing::Get();
    drawing.Frame(false);
    glFinish();
    const auto start = Clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        drawing.Frame(false);
        ++frames;
    }
    glFinish();
    g_clearedSeconds = std::chrono::duration<double>(Clock::now() - start).count() /
                       static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["fps"] = 1.0 / std::max(g_clearedSeconds, 1e-9);
}
BENCHMARK(BM_ClearedFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LobbyScreen(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    Drawing& drawing = Drawing::Get();
    if (!Booted() || !Open(screen)) {
        state.SkipWithError("the screen did not open (is the content compiled?)");
        return;
    }
    // Warm: pictures uploaded, glyphs drawn, buffers grown.
    for (int i = 0; i < 3; ++i) {
        drawing.Frame(true);
    }
    glFinish();
    std::uint64_t allocations = 0;
    const auto start = Clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        drawing.renderer.BeginFrame(kWidth, kHeight, Color::black());
        drawing.pass.Draw(platform::uikit::Root::inst(), Rect{0, 0, kWidth, kHeight});
        drawing.renderer.EndFrame();
        allocations += benchsupport::AllocationCount() - before;
        SDL_GL_SwapWindow(Window().window());
        ++frames;
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() /
                           static_cast<double>(std::max<std::int64_t>(frames, 1));
    const auto& stats = drawing.renderer.lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["glyphs"] = stats.glyphs;
    state.counters["fps"] = 1.0 / std::max(seconds, 1e-9);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["pages"] = drawing.renderer.pageCount();
    if (g_clearedSeconds > 0.0) {
        state.counters["ratio_to_cleared"] = seconds / g_clearedSeconds;
    }
}
BENCHMARK(BM_LobbyScreen)
    ->DenseRange(0, static_cast<int>(std::size(kScreens)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
