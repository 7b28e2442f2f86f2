#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace headless {

struct RunOptions {
    double seconds = 5.0;
    std::uint32_t seed = 20260101;
    double frameDelta = 1.0 / 60.0;
};

struct RunSummary {
    long long frames = 0;
    double gameTime = 0.0;
    double realTime = 0.0;
    long long routinesResumed = 0;
    int demoUpdates = 0;
    int demoTicks = 0;
    int demoRandomSum = 0;
};

// The headless host: a deterministic frame loop with nothing but the engine. Runs start from a
// freshly reset process, so two runs with the same options print the same thing.
class HeadlessHost {
public:
    // Runs an empty scene with one demo behaviour (an Update counter and a routine that ticks
    // every half second of game time) for `options.seconds` of game time.
    static RunSummary RunDemo(const RunOptions& options);
    static void Print(const RunSummary& summary, std::ostream& out);
};

}  // namespace headless
