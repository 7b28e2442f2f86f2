// Routines against plain calls, measured in the same run, and heap allocations of a steady-state
// frame with 100 live routines.
// Counters (BM_ResumeVsSwitchStateMachine is described where it is defined):
//   resume_ns / call_ns / ratio: one routine resumed by the frame loop (the frame's cost with 100
//     routines minus an empty frame's, per routine) against one call of a plain function doing
//     the same work;
//   update_ratio: the same against a behaviour's Update, the usual alternative to a routine;
//   allocs_per_frame: operator new calls per steady-state frame (goal 0);
//   allocs_per_start: operator new calls to start one routine in steady play (goal 0: frames
//     are recycled).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace {

using platform::engine::Behaviour;
using platform::engine::EndOfFrame;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::NextFrame;
using platform::engine::Process;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::engine::WaitForSecondsRealtime;
using platform::engine::WaitUntil;

std::int64_t g_sink = 0;

[[gnu::noinline]] void Work(int value) {
    g_sink += value;
    benchmark::DoNotOptimize(g_sink);
}

constexpr int kRoutines = 100;
constexpr int kFrames = 2000;

// Something a routine's wait polls, as an asynchronous load would be.
struct Pending {
    int framesLeft = 1;
    bool keepWaiting() { return --framesLeft > 0; }
};

Routine EveryFrame(int value) {
    for (;;) {
        co_await NextFrame{};
        Work(value);
    }
}

// Waits the Mixed routines came out of, so a benchmark can show that none is parked.
std::int64_t mixedResumes = 0;

// The kinds of wait game routines use, each re-armed every frame or two. The condition of the
// WaitUntil routines follows the frame count (true every other frame): one that followed the
// routine's own counter would never come true again after the first pass.
Routine Mixed(int kind) {
    auto ready = [] { return platform::engine::Time::frameCount() % 2 == 0; };
    for (;;) {
        switch (kind % 5) {
            case 0:
                co_await NextFrame{};
                break;
            case 1:
                co_await WaitForSeconds{0.02f};
                break;
            case 2:
                co_await WaitForSecondsRealtime{0.02f};
                break;
            case 3:
                co_await WaitUntil{ready};
                break;
            default: {
                Pending pending{2};
                co_await pending;
                break;
            }
        }
        ++mixedResumes;
        Work(kind);
        co_await EndOfFrame{};
    }
}

struct Host : Behaviour {};

struct Updater : Behaviour {
    int value = 1;
    void Update() override { Work(value); }
};

template <typename F>
double NanosPerFrame(F&& frame, int frames = kFrames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / frames;
}

// A frame with one behaviour and nothing else: the fixed cost of stepping.
double EmptyFrame() {
    Process::Reset();
    GameObject::Create("host")->AddComponent<Host>();
    FrameLoop::Step(10);
    return NanosPerFrame([] { FrameLoop::Step(); });
}

double PlainCalls() {
    return NanosPerFrame([] {
        for (int i = 0; i < kRoutines; ++i) {
            Work(i);
        }
    });
}

double RoutineFrame(Routine (*body)(int)) {
    Process::Reset();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < kRoutines; ++i) {
        host->StartRoutine(body(i));
    }
    FrameLoop::Step(10);
    return NanosPerFrame([] { FrameLoop::Step(); });
}

double UpdateFrame() {
    Process::Reset();
    GameObject* host = GameObject::Create("host");
    host->AddComponent<Host>();
    for (int i = 1; i < kRoutines; ++i) {
        host->AddComponent<Updater>()->value = i;
    }
    host->AddComponent<Updater>();
    FrameLoop::Step(10);
    return NanosPerFrame([] { FrameLoop::Step(); });
}

void BM_ResumeVsPlainCall(benchmark::State& state) {
    Process::Reset();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < kRoutines; ++i) {
        host->StartRoutine(EveryFrame(i));
    }
    for (auto _ : state) {
        FrameLoop::Step();
    }
    const double empty = EmptyFrame();
    const double routines = RoutineFrame(&EveryFrame);
    const double updates = UpdateFrame();
    const double calls = PlainCalls();
    const double resume = (routines - empty) / kRoutines;
    const double update = (updates - empty) / kRoutines;
    const double call = calls / kRoutines;
    state.counters["resume_ns"] = resume;
    state.counters["update_ns"] = update;
    state.counters["call_ns"] = call;
    state.counters["ratio"] = resume / call;
    state.counters["update_ratio"] = resume / update;
    Process::Reset();
}
BENCHMARK(BM_ResumeVsPlainCall);

// The hand-written alternative to a routine: a state machine whose tick switches on its state,
// one tick per frame, doing the same work as EveryFrame.
struct SwitchMachine {
    int state = 0;
    int value = 0;
    [[gnu::noinline]] void Tick() {
        switch (state) {
            case 0:
                state = 1;
                break;
            case 1:
                Work(value);
                break;
        }
    }
};

// One routine resumed by the frame loop against one state-machine tick. Both are timed in
// alternating rounds and the fastest round of each kept, so a busy machine slows neither alone:
//   resume_ns  (frame with 1,000 routines - frame with none) / 1,000
//   switch_ns  one tick of a 1,000-machine loop
//   ratio      resume_ns / switch_ns (goal at most 3)
void BM_ResumeVsSwitchStateMachine(benchmark::State& state) {
    constexpr int kMachines = 1000;
    constexpr int kFramesPerRound = 200;
    std::vector<SwitchMachine> machines(kMachines);
    for (int i = 0; i < kMachines; ++i) {
        machines[static_cast<std::size_t>(i)].value = i;
    }
    const auto routineFrame = [&](int routines) {
        Process::Reset();
        Host* host = GameObject::Create("host")->AddComponent<Host>();
        for (int i = 0; i < routines; ++i) {
            host->StartRoutine(EveryFrame(i));
        }
        FrameLoop::Step(5);
        return NanosPerFrame([] { FrameLoop::Step(); }, kFramesPerRound);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(routineFrame(kMachines));
    }
    double resume = 1e30;
    double tick = 1e30;
    for (int round = 0; round < 7; ++round) {
        const double full = routineFrame(kMachines);
        const double empty = routineFrame(0);
        resume = std::min(resume, (full - empty) / kMachines);
        const double loop = NanosPerFrame(
            [&] {
                for (SwitchMachine& machine : machines) {
                    machine.Tick();
                }
            },
            kFramesPerRound);
        tick = std::min(tick, loop / kMachines);
    }
    state.counters["resume_ns"] = resume;
    state.counters["switch_ns"] = tick;
    state.counters["ratio"] = resume / tick;
    Process::Reset();
}
BENCHMARK(BM_ResumeVsSwitchStateMachine)->Iterations(1);

// Allocations per frame once 100 routines of every wait kind are running.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Process::Reset();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < kRoutines; ++i) {
        host->StartRoutine(Mixed(i));
    }
    host->InvokeRepeating("Tick", 0.0f, 0.05f, [] { Work(1); });
    FrameLoop::Step(120);  // every routine through every wait at least once
    const std::uint64_t before = benchsupport::AllocationCount();
    const std::int64_t resumesBefore = mixedResumes;
    std::int64_t frames = 0;
    for (auto _ : state) {
        FrameLoop::Step();
        ++frames;
    }
    const std::uint64_t after = benchsupport::AllocationCount();
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(after - before) / static_cast<double>(frames) : 0.0;
    // Every routine comes out of its wait every frame or two: about 60 a frame of the 100.
    state.counters["waits_done_per_frame"] =
        frames > 0 ? static_cast<double>(mixedResumes - resumesBefore) / static_cast<double>(frames)
                   : 0.0;
    state.counters["routines"] = kRoutines;
    Process::Reset();
}
BENCHMARK(BM_SteadyFrameAllocations);

// Starting a routine once one of its size has ended before: its frame comes from the pool.
Routine Short() {
    co_await NextFrame{};
    Work(1);
}

void BM_StartRoutineAllocations(benchmark::State& state) {
    Process::Reset();
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    host->StartRoutine(Short());
    FrameLoop::Step(2);
    std::uint64_t allocations = 0;
    std::int64_t starts = 0;
    for (auto _ : state) {
        const std::uint64_t before = benchsupport::AllocationCount();
        host->StartRoutine(Short());
        allocations += benchsupport::AllocationCount() - before;
        ++starts;
        state.PauseTiming();
        FrameLoop::Step();  // lets it finish, so the scheduler's list stays short
        state.ResumeTiming();
    }
    state.counters["allocs_per_start"] =
        starts > 0 ? static_cast<double>(allocations) / static_cast<double>(starts) : 0.0;
    Process::Reset();
}
BENCHMARK(BM_StartRoutineAllocations)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
