// The UI draw pass on the recording renderer (the same draw list the GLES renderer submits, no
// GPU; texts laid out with fixed-metric fonts, glyphs drawn from one atlas texture): the hall
// and the rankings with 1, 10 and 100 rows, each against an empty frame of the same run.
//
// Counters:
//   ratio_to_empty: CPU time of the frame over the empty frame's;
//   draw_calls: draw calls the frame submits (goal for a lobby frame: at most 20);
//   quads: quads submitted after culling;
//   allocs_per_frame: operator new calls per steady frame (goal 0).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/ScreenShown.h"
#include "online/BackendPlayerInfo.h"
#include "tests/render/FakeGlyphSource.h"
#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Ranking/UI_Ranking_Middle.h"
#include "ui/screens/RankMediator.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Root.h"

namespace {

using platform::engine::FrameLoop;
using platform::render::RecordingRenderer;
using platform::render::Rect;
using platform::render::ui::UIDrawPass;

constexpr Rect kViewport{0, 0, 1280, 720};

double g_emptyNanos = 0.0;

// The game launched on the compiled content up to the hall, as a player sees it.
bool BootToHall() {
    platform::engine::Process::Reset();
    GameBoot::Options options;
    options.assetRoot = WAVESHOT_ASSET_DIR;
    if (!GameBoot::Launch(options).hallOpened) {
        return false;
    }
    if (!FrameLoop::RunUntil([] { return bench::ScreenShown(UINames::HALL_UI); }, 600)) {
        return false;
    }
    if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
        GUIManager::Call(UINames::SEVENDAY_UI, false);
    }
    FrameLoop::Step(120);  // opening animations done
    return true;
}

// The rankings showing `rows` rows of players.
bool OpenRankings(int rows) {
    GUIManager::Call(UINames::RANK_UI, true);
    if (!FrameLoop::RunUntil([] { return bench::ScreenShown(UINames::RANK_UI); }, 600)) {
        return false;
    }
    auto* ranks = dynamic_cast<RankMediator*>(bench::ScreenProxy(UINames::RANK_UI)->mediator);
    if (ranks == nullptr) {
        return false;
    }
    ranks->leaderBoardInfoList.clear();
    for (int i = 0; i < rows; ++i) {
        BackendPlayerInfo info;
        info._rank = i + 1;
        info._maxRankItemCount = 1000 - i;
        info.displayName = "Player number " + std::to_string(i + 1);
        info.displayHeadIndex = 50001;
        ranks->leaderBoardInfoList.push_back(info);
    }
    ranks->middle().m_c1->SetSelectedIndex(RankMediator::kList);
    ranks->middle().m_Ranking_List->SetNumItems(rows);
    FrameLoop::Step(120);
    return true;
}

// Draws frames of the current UI; the counters of the last one.
void DrawFrames(benchmark::State& state) {
    rendertest::FakeGlyphSource fonts;
    RecordingRenderer renderer(&fonts);
    renderer.SetRecording(false);
    UIDrawPass pass(renderer);
    // Warm: pictures uploaded, buffers grown.
    for (int i = 0; i < 3; ++i) {
        renderer.BeginFrame(1280, 720, platform::engine::Color::black());
        pass.Draw(platform::uikit::Root::inst(), kViewport);
        renderer.EndFrame();
    }
    const std::uint64_t before = benchsupport::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.BeginFrame(1280, 720, platform::engine::Color::black());
        pass.Draw(platform::uikit::Root::inst(), kViewport);
        renderer.EndFrame();
        ++frames;
    }
    const double nanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t allocations = benchsupport::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["quads"] = renderer.lastFrameStats().quads;
    state.counters["glyphs"] = renderer.lastFrameStats().glyphs;
    state.counters["elements"] = pass.stats().elementsDrawn;
    const double perFrame = nanos / static_cast<double>(std::max<std::int64_t>(frames, 1));
    if (g_emptyNanos > 0.0) {
        state.counters["ratio_to_empty"] = perFrame / g_emptyNanos;
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    platform::engine::Process::Reset();
    RecordingRenderer renderer;
    renderer.SetRecording(false);
    UIDrawPass pass(renderer);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.BeginFrame(1280, 720, platform::engine::Color::black());
        pass.Draw(platform::uikit::Root::inst(), kViewport);
        renderer.EndFrame();
        ++frames;
    }
    g_emptyNanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_EmptyFrame);

void BM_DrawHall(benchmark::State& state) {
    if (!BootToHall()) {
        state.SkipWithError("the hall did not open (is the content compiled?)");
        return;
    }
    DrawFrames(state);
}
BENCHMARK(BM_DrawHall)->Unit(benchmark::kMicrosecond);

// Rows 1x -> 10x -> 100x: the board is a virtual list, so only the rows in view are drawn.
void BM_DrawRankings(benchmark::State& state) {
    if (!BootToHall() || !OpenRankings(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the rankings did not open");
        return;
    }
    DrawFrames(state);
}
BENCHMARK(BM_DrawRankings)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
