#include "HeadlessHost.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace headless {

namespace {

using platform::engine::Behaviour;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;

// Counts frames and ticks a routine, drawing from the seeded generator on each tick.
class DemoBehaviour : public Behaviour {
public:
    int updates = 0;
    int ticks = 0;
    int randomSum = 0;

    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++updates; }

private:
    Routine Tick() {
        for (;;) {
            co_await WaitForSeconds{0.5f};
            ++ticks;
            randomSum += platform::engine::Random::Range(0, 100);
        }
    }
};

}  // namespace

RunSummary HeadlessHost::RunDemo(const RunOptions& options) {
    using platform::engine::FrameLoop;
    platform::engine::Process::Reset();
    platform::engine::Random::InitState(static_cast<int>(options.seed));
    FrameLoop::SetFrameDelta(options.frameDelta);

    platform::engine::SceneManager::RegisterBuilder("Demo", [] {
        platform::engine::GameObject::Create("Demo")->AddComponent<DemoBehaviour>();
    });
    platform::engine::SceneManager::LoadScene("Demo");

    // Game seconds, with a frame limit so a frozen game (time scale 0) cannot hang the run:
    // ten times the frames the run takes at normal speed.
    const double frames = std::ceil(options.seconds / options.frameDelta) * 10.0 + 10.0;
    const int limit = frames < 2e9 ? static_cast<int>(frames) : 2'000'000'000;
    FrameLoop::RunForGameTime(options.seconds, limit);

    RunSummary summary;
    summary.frames = FrameLoop::framesStepped();
    summary.gameTime = platform::engine::Time::timeAsDouble();
    summary.realTime = platform::engine::Time::realtimeSinceStartupAsDouble();
    summary.routinesResumed = FrameLoop::routinesResumed();
    if (auto* demo = platform::engine::Object::FindObjectOfType<DemoBehaviour>()) {
        summary.demoUpdates = demo->updates;
        summary.demoTicks = demo->ticks;
        summary.demoRandomSum = demo->randomSum;
    }
    platform::engine::Process::Reset();
    return summary;
}

void HeadlessHost::Print(const RunSummary& s, std::ostream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "frames stepped: %lld\n", s.frames);
    out << line;
    std::snprintf(line, sizeof line, "game time: %.3f s\n", s.gameTime);
    out << line;
    std::snprintf(line, sizeof line, "real time: %.3f s\n", s.realTime);
    out << line;
    std::snprintf(line, sizeof line, "demo updates: %d\n", s.demoUpdates);
    out << line;
    std::snprintf(line, sizeof line, "demo ticks: %d (random sum %d)\n", s.demoTicks,
                  s.demoRandomSum);
    out << line;
    std::snprintf(line, sizeof line, "routines resumed: %lld\n", s.routinesResumed);
    out << line;
}

}  // namespace headless
