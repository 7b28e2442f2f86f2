#include "platform/engine/Trace.h"

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct TraceState {
    std::vector<TraceEntry> entries;
    int frame = 0;
};

TraceState& State() {
    static TraceState state;
    static const bool hooked = [] {
        Process::OnReset([] { state = TraceState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

void Trace::Record(std::string_view category, std::string_view detail) {
    auto& state = State();
    state.entries.push_back({state.frame, std::string(category), std::string(detail)});
}

const std::vector<TraceEntry>& Trace::Entries() {
    return State().entries;
}

std::vector<std::string> Trace::Details(std::string_view category) {
    std::vector<std::string> out;
    for (const auto& entry : State().entries) {
        if (entry.category == category) {
            out.push_back(entry.detail);
        }
    }
    return out;
}

void Trace::Clear() {
    State().entries.clear();
}

void Trace::SetFrame(int frame) {
    State().frame = frame;
}

}  // namespace platform::engine
