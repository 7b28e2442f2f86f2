// Preference writes per second with each sync mode. Every write is its own committed
// transaction, as in the game; the in-memory store is the baseline of the same run. Rates are
// per wall-clock second: a FULL commit spends most of its time waiting for the disk, not on the
// processor. BM_SyncModes reports both modes side by side with their ratio.
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/SqlitePreferenceStore.h"

using namespace platform::engine;

namespace {

std::filesystem::path FreshFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("waveshot-prefs-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

void WriteMix(PreferenceStore& store, benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // The kind of keys the game writes: a counter, a flag, a time stamp as text.
        switch (i % 3) {
            case 0:
                store.SetInt("PlayerMoney", i);
                break;
            case 1:
                store.SetFloat("Sensivity", static_cast<float>(i % 100) / 100.0f);
                break;
            default:
                store.SetString("SevenSignTime", std::to_string(1767225600000LL + i));
                break;
        }
        ++i;
    }
    state.counters["writes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MemoryWrites(benchmark::State& state) {
    MemoryPreferenceStore store;
    WriteMix(store, state);
}

void BM_SqliteWrites(benchmark::State& state, PreferenceSync sync, const char* name) {
    const auto folder = FreshFolder(name);
    {
        SqlitePreferenceStore store(folder, sync);
        WriteMix(store, state);
    }
    std::filesystem::remove_all(folder);
}

void BM_SqliteNormal(benchmark::State& state) {
    BM_SqliteWrites(state, PreferenceSync::Normal, "normal");
}
void BM_SqliteFull(benchmark::State& state) {
    BM_SqliteWrites(state, PreferenceSync::Full, "full");
}

// Both modes in one run, so the ratio compares like with like.
double WritesPerSecond(PreferenceSync sync, const char* name, int writes) {
    const auto folder = FreshFolder(name);
    double rate = 0.0;
    {
        SqlitePreferenceStore store(folder, sync);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < writes; ++i) {
            store.SetInt("PlayerMoney", i);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        rate = writes / elapsed.count();
    }
    std::filesystem::remove_all(folder);
    return rate;
}

void BM_SyncModes(benchmark::State& state) {
    for (auto _ : state) {
        const double normal = WritesPerSecond(PreferenceSync::Normal, "modes-normal", 4000);
        const double full = WritesPerSecond(PreferenceSync::Full, "modes-full", 2000);
        state.counters["normal_writes_per_s"] = normal;
        state.counters["full_writes_per_s"] = full;
        state.counters["full_over_normal"] = full / normal;
    }
}

// Reads are served from memory in both stores.
void BM_SqliteReads(benchmark::State& state) {
    const auto folder = FreshFolder("reads");
    {
        SqlitePreferenceStore store(folder);
        store.SetInt("PlayerMoney", 5);
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.GetInt("PlayerMoney", 0));
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_MemoryWrites);
BENCHMARK(BM_SqliteNormal)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteFull)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SyncModes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteReads);
BENCHMARK_MAIN();
