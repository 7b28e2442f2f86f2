// The trace over a long session: N screen opens and sounds recorded, at N = 20,000, 200,000 and
// 2,000,000 (1x, 10x and 100x the default ring), beside appending the same entries to a plain
// growing vector (the unbounded baseline) in the same run. Counters of BM_TraceRecord/N:
//   kept               entries the trace holds after N records (stays at its size)
//   record_ns          one Trace::Record
//   unbounded_ns       one push_back of the same entry into a vector that keeps everything
//   ratio              record_ns / unbounded_ns
//   allocs_per_record  operator new calls per record once the ring is full (goal 0)
//   allocs_filling     operator new calls per record while the ring fills (goal 0)
//   unbounded_mb       what the unbounded vector held at the end, for scale

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace {

using platform::engine::Trace;
using platform::engine::TraceEntry;

// The details a lobby session records, longer and shorter than a small string.
const char* const kDetails[] = {"Hall", "Music_MainInterface @AudioSource_Music volume=1",
                                "Sound_Button", "GameSetting", "LuckDraw"};

void BM_TraceRecord(benchmark::State& state) {
    const auto records = static_cast<std::int64_t>(state.range(0));
    double recordNs = 0.0;
    double unboundedNs = 0.0;
    std::uint64_t steadyAllocs = 0;
    std::int64_t steadyRecords = 0;
    std::uint64_t fillingAllocs = 0;
    std::int64_t fillingRecords = 0;
    std::size_t kept = 0;
    double unboundedBytes = 0.0;
    for (auto _ : state) {
        platform::engine::Process::Reset();
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t allocsAtStart = benchsupport::AllocationCount();
        std::uint64_t allocsAtFull = 0;
        for (std::int64_t i = 0; i < records; ++i) {
            if (i == static_cast<std::int64_t>(Trace::kDefaultCapacity)) {
                allocsAtFull = benchsupport::AllocationCount();
                fillingAllocs += allocsAtFull - allocsAtStart;
                fillingRecords += i;
            }
            // Shifted by one each time round the ring, so a kept slot takes a different text
            // than it held (with the ring a multiple of 5 it would always get its own again).
            const std::int64_t lap = i / static_cast<std::int64_t>(Trace::kDefaultCapacity);
            Trace::Record(i % 3 == 0 ? "sound" : "screen.open", kDetails[(i + lap) % 5]);
        }
        const auto recorded = std::chrono::steady_clock::now();
        if (records > static_cast<std::int64_t>(Trace::kDefaultCapacity)) {
            steadyAllocs += benchsupport::AllocationCount() - allocsAtFull;
            steadyRecords += records - static_cast<std::int64_t>(Trace::kDefaultCapacity);
        }
        kept = static_cast<std::size_t>(Trace::Recorded() - Trace::Dropped());

        std::vector<TraceEntry> unbounded;
        const auto begin = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < records; ++i) {
            const std::int64_t lap = i / static_cast<std::int64_t>(Trace::kDefaultCapacity);
            unbounded.push_back({0, i % 3 == 0 ? "sound" : "screen.open", kDetails[(i + lap) % 5]});
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(unbounded.data());
        unboundedBytes = 0.0;
        for (const TraceEntry& entry : unbounded) {
            unboundedBytes += sizeof entry + (entry.detail.size() > 15 ? entry.detail.size() : 0);
        }
        recordNs = std::chrono::duration<double, std::nano>(recorded - start).count() /
                   static_cast<double>(records);
        unboundedNs = std::chrono::duration<double, std::nano>(end - begin).count() /
                      static_cast<double>(records);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["record_ns"] = recordNs;
    state.counters["unbounded_ns"] = unboundedNs;
    state.counters["ratio"] = recordNs / unboundedNs;
    state.counters["allocs_per_record"] =
        steadyRecords > 0 ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyRecords)
                          : 0.0;
    state.counters["allocs_filling"] = fillingRecords > 0 ? static_cast<double>(fillingAllocs) /
                                                                static_cast<double>(fillingRecords)
                                                          : 0.0;
    state.counters["unbounded_mb"] = unboundedBytes / (1024.0 * 1024.0);
    platform::engine::Process::Reset();
}
BENCHMARK(BM_TraceRecord)->Arg(20000)->Arg(200000)->Arg(2000000)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
