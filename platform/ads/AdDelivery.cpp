/*
 * Runs queued callbacks in later frames from one process-wide queue. Post stamps an answer with
 * its due time, frame and sequence number, then makes sure the frame routine is running. The
 * routine calls Tick once per frame and ends when the queue is empty, so the next Post starts a
 * new one.
 */
#include "platform/ads/AdDelivery.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace platform::ads {
namespace {

struct Queued {
    double due = 0.0;
    int postedFrame = 0;
    std::uint64_t sequence = 0;
    std::function<void()> answer;
};

struct State {
    std::vector<Queued> queue;
    std::uint64_t nextSequence = 0;
    std::uint64_t frameRoutine = 0;
};

State& S() {
    static State state;
    static const bool registered = [] {
        engine::Process::OnReset([] { state = State{}; });
        return true;
    }();
    (void)registered;
    return state;
}

engine::Routine FrameRoutine() {
    do {
        co_await engine::NextFrame{};
        AdDelivery::Tick();
    } while (!S().queue.empty());
    S().frameRoutine = 0;
}

void EnsureFrameRoutine() {
    State& s = S();
    engine::Engine& engine = engine::Engine::Get();
    // An id can outlast its routine if that was stopped before its final line, so the engine is
    // asked too.
    if (s.frameRoutine != 0 && engine.IsRoutineRunning(s.frameRoutine)) {
        return;
    }
    const engine::RoutineHandle handle = engine.StartRoutine(
        nullptr, FrameRoutine(), engine::Engine::RoutineKind::Routine, "AdDelivery");
    s.frameRoutine = handle.id();
}

}  // namespace

void AdDelivery::Post(double delaySeconds, std::function<void()> answer) {
    State& s = S();
    Queued pending;
    pending.due =
        engine::Time::realtimeSinceStartupAsDouble() + (delaySeconds > 0 ? delaySeconds : 0);
    pending.postedFrame = engine::Time::frameCount();
    pending.sequence = s.nextSequence++;
    pending.answer = std::move(answer);
    s.queue.push_back(std::move(pending));
    EnsureFrameRoutine();
}

std::size_t AdDelivery::Pending() {
    return S().queue.size();
}

void AdDelivery::Tick() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const int frame = engine::Time::frameCount();
    // Take the due answers first: an answer may post new ones, which wait for a later frame.
    std::vector<Queued> due;
    auto& queue = S().queue;
    for (auto it = queue.begin(); it != queue.end();) {
        // Both tests must pass: an answer posted in frame 10 with no delay waits for frame 11. The
        // 1e-9 absorbs rounding in the due-time sum.
        if (it->postedFrame < frame && it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    // Due time comes first, posting order second: an answer due at 1.2 runs before one due at 1.5,
    // even if posted later.
    std::stable_sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (auto& answer : due) {
        answer.answer();
    }
}

}  // namespace platform::ads
