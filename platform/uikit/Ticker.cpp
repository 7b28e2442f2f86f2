/*
 * Moves registered clients once per engine frame from a single engine routine, which Add starts on
 * demand and which ends itself when no client is left. The list holds raw pointers, so a client
 * must remove itself before it is destroyed. Removal during a step only blanks the entry, and the
 * outermost step sweeps blank entries out afterwards.
 */
#include "platform/uikit/Ticker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace platform::uikit {

namespace {

struct Entry {
    Ticker::Client* client;
    // The engine frame in which it was added: it first moves in the next one.
    int frame;
};

struct State {
    std::vector<Entry> clients;
    // Number of steps now running; above zero, entries must keep their indexes.
    int depth = 0;
    bool holes = false;
    std::uint64_t routine = 0;

    State() {
        engine::Process::OnReset([this] {
            clients.clear();
            depth = 0;
            holes = false;
            routine = 0;
        });
    }
};

State& S() {
    static State* state = new State();
    return *state;
}

bool Idle() {
    const auto& clients = S().clients;
    return std::all_of(clients.begin(), clients.end(),
                       [](const Entry& e) { return e.client == nullptr; });
}

// Advances the clients present at the start, passing over those added in skipFrame. A client added
// in frame 7 is passed over by a frame step in 7 and moves in 8.
void Step(float seconds, int skipFrame) {
    State& s = S();
    ++s.depth;
    // Taken before the loop, so clients appended by an Advance call wait for the next step.
    const std::size_t count = s.clients.size();
    for (std::size_t i = 0; i < count && i < s.clients.size(); ++i) {
        // A copy, because an Add made inside Advance can reallocate the vector.
        const Entry entry = s.clients[i];
        if (entry.client != nullptr && entry.frame != skipFrame) {
            entry.client->Advance(seconds);
        }
    }
    --s.depth;
    // A step nested inside a client's Advance must not compact the list, as the outer loop is
    // still indexing it.
    if (s.depth == 0 && s.holes) {
        std::erase_if(s.clients, [](const Entry& e) { return e.client == nullptr; });
        s.holes = false;
    }
}

engine::Routine FrameRoutine() {
    while (true) {
        co_await engine::NextFrame{};
        if (Idle()) {
            break;
        }
        Step(engine::Time::unscaledDeltaTime(), engine::Time::frameCount());
    }
    // Clears the id so that the next Add starts a new routine.
    S().routine = 0;
}

void EnsureRoutine() {
    State& s = S();
    engine::Engine& engine = engine::Engine::Get();
    // A nonzero id does not prove that the routine still runs, so the engine is asked as well.
    if (s.routine != 0 && engine.IsRoutineRunning(s.routine)) {
        return;
    }
    const engine::RoutineHandle handle = engine.StartRoutine(
        nullptr, FrameRoutine(), engine::Engine::RoutineKind::Routine, "UITicker");
    s.routine = handle.id();
}

}  // namespace

void Ticker::Add(Client* client) {
    if (client == nullptr || Contains(client)) {
        return;
    }
    S().clients.push_back(Entry{client, engine::Time::frameCount()});
    EnsureRoutine();
}

void Ticker::Remove(Client* client) {
    State& s = S();
    const auto it = std::find_if(s.clients.begin(), s.clients.end(),
                                 [client](const Entry& e) { return e.client == client; });
    if (it == s.clients.end()) {
        return;
    }
    if (s.depth > 0) {
        // Erasing here would shift the entries: if A in A, B, C removed itself at index 0, B would
        // move to 0 and the loop would go on with C.
        it->client = nullptr;
        s.holes = true;
    } else {
        s.clients.erase(it);
    }
}

bool Ticker::Contains(const Client* client) {
    const auto& clients = S().clients;
    return client != nullptr &&
           std::any_of(clients.begin(), clients.end(),
                       [client](const Entry& e) { return e.client == client; });
}

std::size_t Ticker::Count() {
    const auto& clients = S().clients;
    return static_cast<std::size_t>(std::count_if(
        clients.begin(), clients.end(), [](const Entry& e) { return e.client != nullptr; }));
}

void Ticker::Advance(float seconds) {
    // With -1 no frame is passed over, so clients added in the current frame move too.
    Step(seconds, -1);
}

}  // namespace platform::uikit
