// Dragging the rankings' board of 100 rows (players with different flags and heads), as a finger
// does: the list scrolls a few pixels every frame, down to the end and back. Against an empty
// frame and a still frame of the open rankings, both measured in the same run.
//
// Counters:
//   ratio_to_empty, ratio_to_still: CPU time of the frame over the empty / still frame's
//                                   (goal for the drag: at most 3 times a still frame);
//   allocs_per_frame: operator new calls per frame (goal 0).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/ScreenShown.h"
#include "online/BackendPlayerInfo.h"
#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Ranking/UI_Ranking_Middle.h"
#include "ui/screens/RankMediator.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/List.h"

namespace {

using platform::engine::FrameLoop;

constexpr int kRows = 100;
// Design pixels a frame: a steady finger, about 720 pixels a second.
constexpr float kDragStep = 12.0f;

double g_emptyNanos = 0.0;
double g_stillNanos = 0.0;

// The game launched up to the hall, then the rankings showing a board of kRows players.
RankMediator* OpenRankings() {
    platform::engine::Process::Reset();
    GameBoot::Options options;
    options.assetRoot = WAVESHOT_ASSET_DIR;
    if (!GameBoot::Launch(options).hallOpened ||
        !FrameLoop::RunUntil([] { return bench::ScreenShown(UINames::HALL_UI); }, 600)) {
        return nullptr;
    }
    if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
        GUIManager::Call(UINames::SEVENDAY_UI, false);
    }
    GUIManager::Call(UINames::RANK_UI, true);
    if (!FrameLoop::RunUntil([] { return bench::ScreenShown(UINames::RANK_UI); }, 600)) {
        return nullptr;
    }
    auto* ranks = dynamic_cast<RankMediator*>(bench::ScreenProxy(UINames::RANK_UI)->mediator);
    if (ranks == nullptr) {
        return nullptr;
    }
    std::vector<std::string> codes;
    for (const std::string& code : RankMediator::KnownCountryCodes()) {
        if (codes.size() < 12) {
            codes.push_back(code);
        }
    }
    ranks->leaderBoardInfoList.clear();
    for (int i = 0; i < kRows; ++i) {
        BackendPlayerInfo info;
        info._rank = i + 1;
        info._maxRankItemCount = 1000 - i;
        info.displayName = "Player number " + std::to_string(i + 1);
        info.displayHeadIndex = 50001 + i % 10;
        info.countryCode = codes.empty() ? "" : codes[static_cast<std::size_t>(i) % codes.size()];
        ranks->leaderBoardInfoList.push_back(info);
    }
    ranks->middle().m_c1->SetSelectedIndex(RankMediator::kList);
    ranks->middle().m_Ranking_List->SetNumItems(kRows);
    FrameLoop::Step(120);  // opening animation done, first pictures loaded
    return ranks;
}

// Moves the board like a finger that drags it down to the end and back up.
class Finger {
public:
    explicit Finger(platform::uikit::List& list) : list_(list) {}

    void Move() {
        const float target = list_.scrollPosition() + direction_ * kDragStep;
        list_.SetScrollPosition(target);
        if (list_.scrollPosition() != target) {
            direction_ = -direction_;
        }
    }

    // One pass down and back: every row has been shown once.
    void FullPass() {
        const float start = direction_;
        do {
            Move();
            FrameLoop::Step(1);
        } while (direction_ == start);
        do {
            Move();
            FrameLoop::Step(1);
        } while (direction_ != start);
    }

private:
    platform::uikit::List& list_;
    float direction_ = 1.0f;
};

// Times the frames `frame` makes; the nanoseconds of one.
template <typename Frame>
double TimeFrames(benchmark::State& state, Frame frame) {
    const std::uint64_t before = benchsupport::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double nanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double count = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchsupport::AllocationCount() - before) / count;
    const double perFrame = nanos / count;
    if (g_emptyNanos > 0.0) {
        state.counters["ratio_to_empty"] = perFrame / g_emptyNanos;
    }
    if (g_stillNanos > 0.0) {
        state.counters["ratio_to_still"] = perFrame / g_stillNanos;
    }
    return perFrame;
}

void BM_EmptyFrame(benchmark::State& state) {
    platform::engine::Process::Reset();
    g_emptyNanos = TimeFrames(state, [] { FrameLoop::Step(1); });
}
BENCHMARK(BM_EmptyFrame);

void BM_StillRankings(benchmark::State& state) {
    if (OpenRankings() == nullptr) {
        state.SkipWithError("the rankings did not open (is the content compiled?)");
        return;
    }
    g_stillNanos = TimeFrames(state, [] { FrameLoop::Step(1); });
}
BENCHMARK(BM_StillRankings);

void BM_DragRankings(benchmark::State& state) {
    RankMediator* ranks = OpenRankings();
    if (ranks == nullptr) {
        state.SkipWithError("the rankings did not open (is the content compiled?)");
        return;
    }
    Finger finger(*ranks->middle().m_Ranking_List);
    finger.FullPass();
    TimeFrames(state, [&] {
        finger.Move();
        FrameLoop::Step(1);
    });
}
BENCHMARK(BM_DragRankings);

}  // namespace

BENCHMARK_MAIN();
