// The screen framework once screens are cached: opening and closing the hall, and a frame of the
// full lobby UI tree with a transition running, each against an empty frame of the same run.
//
// Counters:
//   allocs_per_call: operator new calls per open+close of a cached screen (goal 0);
//   allocs_per_frame: operator new calls per frame with the hall shown (goal 0).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Transition.h"

namespace {

using platform::engine::FrameLoop;

// A lobby with the common package loaded and the hall open, as after start-up.
void BootLobby() {
    platform::engine::Process::Reset();
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    UINames::BindAll();
    auto common = platform::assets::AssetStore::LoadAssetsAsync(
        {"Assets/FGUI/Res/Common_fui.bytes", "Assets/FGUI/Res/Common_atlas0.png"});
    FrameLoop::RunUntil([&] { return common.IsDone(); }, 100);
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Common", common.Results());
    const std::vector<std::string> layers{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    GUIManager::InitLayer(platform::uikit::Root::inst(), layers);
    GUIManager::Call(UINames::HALL_UI, true);
    FrameLoop::Step(10);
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
    BootLobby();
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
    BootLobby();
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
