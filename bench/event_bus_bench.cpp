// The named bus's trigger against direct std::function calls doing the same work, measured in
// the same run. Counters: ratio = trigger time / direct calls to the same number of listeners;
// per_listener_ratio = cost of each listener beyond the first (trigger with 3 minus trigger
// with 1, halved) / one direct call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"

namespace {

std::int64_t g_sink = 0;

void Work(int value) {
    g_sink += value;
    benchmark::DoNotOptimize(g_sink);
}

constexpr int kReps = 200000;

template <typename F>
double NanosPerRep(F&& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReps; ++i) {
        body(i);
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kReps;
}

struct Fixture {
    explicit Fixture(int listeners) {
        bus.Clear();
        direct.clear();
        for (int i = 0; i < listeners; ++i) {
            bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, Callback<int>(&Work));
            direct.emplace_back([](int v) { Work(v); });
        }
        // Another name in the map, so the lookup is not trivially the only entry.
        bus.AddEventListener(EventStringEnum::OnVolumeChanged, Callback<>([] {}));
    }

    double Trigger() {
        return NanosPerRep(
            [this](int i) { bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, i); });
    }
    double Direct() {
        return NanosPerRep([this](int i) {
            for (const auto& f : direct) {
                f(i);
            }
        });
    }

    EventManager bus;
    std::vector<std::function<void(int)>> direct;
};

void BM_TriggerVsDirect(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    Fixture fixture(listeners);
    for (auto _ : state) {
        fixture.bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 1);
    }
    const double trigger = fixture.Trigger();
    const double direct = fixture.Direct();
    state.counters["trigger_ns"] = trigger;
    state.counters["direct_ns"] = direct;
    if (listeners > 0) {
        state.counters["ratio"] = trigger / direct;
    }
}
BENCHMARK(BM_TriggerVsDirect)->Arg(0)->Arg(1)->Arg(3);

void BM_MarginalListener(benchmark::State& state) {
    Fixture one(1);
    Fixture three(3);
    for (auto _ : state) {
        three.bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 1);
    }
    const double perListener = (three.Trigger() - one.Trigger()) / 2.0;
    const double directCall = one.Direct();
    state.counters["per_listener_ns"] = perListener;
    state.counters["direct_call_ns"] = directCall;
    state.counters["per_listener_ratio"] = perListener / directCall;
}
BENCHMARK(BM_MarginalListener);

}  // namespace

BENCHMARK_MAIN();
