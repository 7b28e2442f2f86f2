// The screen framework once screens are cached: opening and closing the hall, and a frame of the
// full lobby UI tree with a transition running, each against an empty frame of the same run.
//
// Counters:
//   allocs_per_call: operator new calls per open+close of a cached screen (goal 0);
//   allocs_per_frame: operator new calls per frame with the hall shown (goal 0).

#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "bench/support/AllocationCounter.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Transition.h"

namespace {

using platform::engine::FrameLoop;

// The game launched on the compiled content up to the hall, as a player sees it.
bool BootLobby() {
    platform::engine::Process::Reset();
    GameBoot::Options options;
    options.assetRoot = WAVESHOT_ASSET_DIR;
    if (!GameBoot::Launch(options).hallOpened) {
        return false;
    }
    if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
        GUIManager::Call(UINames::SEVENDAY_UI, false);
    }
    FrameLoop::Step(120);  // opening animations done
    return GUIManager::isOpen(UINames::HALL_UI);
}

platform::uikit::Component* HallView() {
    auto& manager = dynamic_cast<FGUIManager&>(GUIManager::impl());
    return manager.instanceMap.at(UINames::HALL_UI.InstanceKey())->_view.get();
}

void BM_EmptyFrame(benchmark::State& state) {
    platform::engine::Process::Reset();
    for (auto _ : state) {
        FrameLoop::Step(1);
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_OpenCloseCachedScreen(benchmark::State& state) {
    if (!BootLobby()) {
        state.SkipWithError("the hall did not open (is the content compiled?)");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        for (int i = 0; i < 10000; ++i) {
            GUIManager::Call(UINames::HALL_UI, false);
            GUIManager::Call(UINames::HALL_UI, true);
        }
        allocations += benchsupport::AllocationCount() - before;
        calls += 10000;
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(calls));
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenCloseCachedScreen)->Unit(benchmark::kMillisecond);

void BM_FrameWithHallAndTransition(benchmark::State& state) {
    if (!BootLobby()) {
        state.SkipWithError("the hall did not open (is the content compiled?)");
        return;
    }
    platform::uikit::Component* hall = HallView();
    platform::uikit::Transition* transition =
        hall->numTransitions() > 0 ? hall->GetTransitionAt(0) : nullptr;
    if (transition != nullptr) {
        transition->Play({}, -1);
    }
    FrameLoop::Step(5);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        FrameLoop::Step(1);
        allocations += benchsupport::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["transition"] = transition != nullptr ? 1 : 0;
}
BENCHMARK(BM_FrameWithHallAndTransition);

}  // namespace

BENCHMARK_MAIN();
