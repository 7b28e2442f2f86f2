// A long battle's sounds: N shots played through an audio source (the real path: the source,
// the sound record and the trace), at N = 8,192, 81,920 and 819,200 (1x, 10x and 100x the
// record's ring), beside keeping the same sounds as owned strings in a growing vector (how the
// record used to keep them) in the same run. Counters of BM_BattleSounds/N:
//   kept               sounds the record holds after N (stays at its ring)
//   sound_ns           one PlayOneShot, recorded and traced
//   unbounded_ns       one push_back of the same sound with its own name strings
//   ratio              sound_ns / unbounded_ns
//   allocs_per_sound   operator new calls per sound once every name has been seen (goal 0)

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"

namespace {

using platform::engine::AudioClip;
using platform::engine::AudioRecord;

struct OwnedSound {
    std::string clip;
    std::string source;
    float volume;
};

void BM_BattleSounds(benchmark::State& state) {
    const auto sounds = static_cast<std::int64_t>(state.range(0));
    double soundNs = 0.0;
    double unboundedNs = 0.0;
    double allocsPerSound = 0.0;
    std::size_t kept = 0;
    for (auto _ : state) {
        platform::engine::Process::Reset();
        // A battle's voices: names longer than a short string, so owning them costs the heap.
        const std::shared_ptr<AudioClip> clips[] = {
            AudioClip::Create("Viper Rifle Fire", 0.3f), AudioClip::Create("Enemy_Fire", 0.3f),
            AudioClip::Create("Hit_Body", 0.25f), AudioClip::Create("Footstep_1", 0.3f)};
        auto* player = platform::engine::GameObject::Create("Player")
                           ->AddComponent<platform::engine::AudioSource>();
        auto* enemy = platform::engine::GameObject::Create("Enemy Rifleman")
                          ->AddComponent<platform::engine::AudioSource>();
        enemy->SetSpatial(true);
        for (const auto& clip : clips) {  // every name seen once
            player->PlayOneShot(clip);
            enemy->PlayOneShot(clip);
        }
        const std::uint64_t allocsAtStart = benchsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < sounds; ++i) {
            (i % 2 == 0 ? player : enemy)->PlayOneShot(clips[i % 4], 0.8f);
        }
        const auto played = std::chrono::steady_clock::now();
        allocsPerSound = static_cast<double>(benchsupport::AllocationCount() - allocsAtStart) /
                         static_cast<double>(sounds);
        kept = AudioRecord::Entries().size();

        std::vector<OwnedSound> unbounded;
        const auto begin = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < sounds; ++i) {
            unbounded.push_back(
                {clips[i % 4]->name(), i % 2 == 0 ? "Player" : "Enemy Rifleman", 0.8f});
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(unbounded.data());
        soundNs = std::chrono::duration<double, std::nano>(played - start).count() /
                  static_cast<double>(sounds);
        unboundedNs = std::chrono::duration<double, std::nano>(end - begin).count() /
                      static_cast<double>(sounds);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["sound_ns"] = soundNs;
    state.counters["unbounded_ns"] = unboundedNs;
    state.counters["ratio"] = soundNs / unboundedNs;
    state.counters["allocs_per_sound"] = allocsPerSound;
    platform::engine::Process::Reset();
}
BENCHMARK(BM_BattleSounds)->Arg(8192)->Arg(81920)->Arg(819200)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
