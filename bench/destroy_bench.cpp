// Tearing down N objects in one frame, at N = 100, 1,000 and 10,000, beside creating them, in the
// same run. Each object carries one behaviour, and a few live objects carrying routines stay
// around, as in a battle scene. Counters of BM_DestroyInOneFrame/N and BM_DestroyChildren/N:
//   destroy_ns_per_object  the frame that destroys all N, per object
//   create_ns_per_object   creating the N objects with their behaviour, per object (baseline)
//   ratio                  destroy / create: stays flat as N grows when destruction is linear
// BM_DestroyChildren destroys N children of one parent, the shape of a pool of bullets.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"

namespace {

using platform::engine::Behaviour;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::Process;
using platform::engine::Routine;

constexpr int kRounds = 5;

struct Payload : Behaviour {
    int hits = 0;
    void Update() override { ++hits; }
};

Routine Forever() {
    for (;;) {
        co_await platform::engine::NextFrame{};
    }
}

struct Runner : Behaviour {
    void Start() override { StartRoutine(Forever()); }
};

struct Timing {
    double createNs = 0.0;
    double destroyNs = 0.0;
};

// One round: a fresh engine with 20 routine carriers, N objects made, then destroyed in a frame.
Timing Round(int count, bool children) {
    Process::Reset();
    for (int i = 0; i < 20; ++i) {
        GameObject::Create("runner")->AddComponent<Runner>();
    }
    GameObject* parent = children ? GameObject::Create("pool") : nullptr;
    FrameLoop::Step(2);
    std::vector<GameObject*> made;
    made.reserve(static_cast<std::size_t>(count));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        GameObject* object = GameObject::Create("item", parent);
        object->AddComponent<Payload>();
        made.push_back(object);
    }
    const auto created = std::chrono::steady_clock::now();
    FrameLoop::Step();
    for (GameObject* object : made) {
        Object::Destroy(object);
    }
    const auto queued = std::chrono::steady_clock::now();
    FrameLoop::Step();
    const auto destroyed = std::chrono::steady_clock::now();
    Timing timing;
    timing.createNs = std::chrono::duration<double, std::nano>(created - start).count() / count;
    timing.destroyNs = std::chrono::duration<double, std::nano>(destroyed - queued).count() / count;
    return timing;
}

void Report(benchmark::State& state, bool children) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Round(count, children);
    }
    Timing best{1e30, 1e30};
    for (int round = 0; round < kRounds; ++round) {
        const Timing t = Round(count, children);
        best.createNs = std::min(best.createNs, t.createNs);
        best.destroyNs = std::min(best.destroyNs, t.destroyNs);
    }
    state.counters["create_ns_per_object"] = best.createNs;
    state.counters["destroy_ns_per_object"] = best.destroyNs;
    state.counters["ratio"] = best.destroyNs / best.createNs;
    Process::Reset();
}

void BM_DestroyInOneFrame(benchmark::State& state) {
    Report(state, false);
}
BENCHMARK(BM_DestroyInOneFrame)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(3);

void BM_DestroyChildren(benchmark::State& state) {
    Report(state, true);
}
BENCHMARK(BM_DestroyChildren)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
