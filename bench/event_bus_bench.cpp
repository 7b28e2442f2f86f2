// The named bus's trigger (one int argument, 0, 1 and 3 listeners) against a loop of direct
// std::function calls doing the same work, both measured in the same run.
//
// Counters of BM_TriggerVsDirect/N:
//   trigger_ns          one TriggerEvent with N listeners
//   direct_ns           one loop over N std::function calls (0 for N = 0)
//   one_call_ns         one direct std::function call
//   ratio               trigger_ns / direct_ns (N > 0)
//   per_listener_ratio  trigger_ns / (max(N, 1) * one_call_ns): the goal is at most 3
//   allocs_per_trigger  heap allocations per trigger: the goal is 0
// Both sides are timed in alternating rounds and the fastest round of each is kept, so a busy
// machine slows neither side alone.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "core/events/EventManager.h"
#include "core/events/EventStringEnum.h"

namespace {

std::int64_t g_sink = 0;

void Work(int value) {
    g_sink += value;
    benchmark::DoNotOptimize(g_sink);
}

constexpr int kRepsPerRound = 100000;
constexpr int kRounds = 15;

template <typename F>
double NanosPerRep(F& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepsPerRound; ++i) {
        body(i);
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kRepsPerRound;
}

// A bus as the game fills it: every named event has listeners, and the measured name has
// `listeners` of them.
struct Fixture {
    explicit Fixture(int listeners) {
        for (const char* name :
             {EventStringEnum::OnSensitivityValueChanged, EventStringEnum::OnVolumeChanged,
              EventStringEnum::OnMusicChanged, EventStringEnum::OnPromotionAdsOn,
              EventStringEnum::OnBackendLeaderBoardChanged, EventStringEnum::OnSelfInfoChanged,
              EventStringEnum::OnUnlockMapByMoney, EventStringEnum::OnUnlockWeaponChanged}) {
            bus.AddEventListener(name, Callback<>([] {}));
        }
        for (int i = 0; i < listeners; ++i) {
            bus.AddEventListener(EventStringEnum::OnMoneyNumChanged,
                                 Callback<int>([](int v) { Work(v); }));
            direct.emplace_back([](int v) { Work(v); });
        }
    }

    void Trigger(int value) { bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, value); }
    void Direct(int value) {
        for (const auto& f : direct) {
            f(value);
        }
    }

    EventManager bus;
    std::vector<std::function<void(int)>> direct;
};

void BM_TriggerVsDirect(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    Fixture fixture(listeners);
    Fixture single(1);
    for (auto _ : state) {
        fixture.Trigger(1);
    }

    auto trigger = [&](int i) { fixture.Trigger(i); };
    auto direct = [&](int i) { fixture.Direct(i); };
    auto oneCall = [&](int i) { single.direct.front()(i); };
    double triggerNs = 1e30;
    double directNs = 1e30;
    double oneCallNs = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        triggerNs = std::min(triggerNs, NanosPerRep(trigger));
        directNs = std::min(directNs, NanosPerRep(direct));
        oneCallNs = std::min(oneCallNs, NanosPerRep(oneCall));
    }

    const std::uint64_t allocationsBefore = benchsupport::AllocationCount();
    for (int i = 0; i < kRepsPerRound; ++i) {
        fixture.Trigger(i);
    }
    const std::uint64_t allocations = benchsupport::AllocationCount() - allocationsBefore;

    state.counters["trigger_ns"] = triggerNs;
    state.counters["direct_ns"] = listeners > 0 ? directNs : 0.0;
    state.counters["one_call_ns"] = oneCallNs;
    if (listeners > 0) {
        state.counters["ratio"] = triggerNs / directNs;
    }
    state.counters["per_listener_ratio"] = triggerNs / (std::max(listeners, 1) * oneCallNs);
    state.counters["allocs_per_trigger"] =
        static_cast<double>(allocations) / static_cast<double>(kRepsPerRound);
}
BENCHMARK(BM_TriggerVsDirect)->Arg(0)->Arg(1)->Arg(3);

// Two names raised in turn, one listener each: every trigger names another event than the one
// before, as a frame with several senders does. Counters as above, for one listener.
void BM_TriggerAlternatingNames(benchmark::State& state) {
    Fixture fixture(1);
    constexpr const char* kOther = "ON_BENCH_OTHER_CHANGED";
    fixture.bus.AddEventListener(kOther, Callback<int>([](int v) { Work(v); }));
    auto trigger = [&](int i) {
        fixture.bus.TriggerEvent((i & 1) != 0 ? kOther : EventStringEnum::OnMoneyNumChanged, i);
    };
    // A counter of our own: inside the loop state.iterations() stays 0, which would raise one
    // name only.
    int i = 0;
    for (auto _ : state) {
        trigger(i++);
    }
    auto direct = [&](int i) { fixture.direct.front()(i); };
    double triggerNs = 1e30;
    double directNs = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        triggerNs = std::min(triggerNs, NanosPerRep(trigger));
        directNs = std::min(directNs, NanosPerRep(direct));
    }
    state.counters["trigger_ns"] = triggerNs;
    state.counters["direct_ns"] = directNs;
    state.counters["ratio"] = triggerNs / directNs;
}
BENCHMARK(BM_TriggerAlternatingNames);

}  // namespace

BENCHMARK_MAIN();
