#include "platform/engine/Process.h"

#include <vector>

namespace platform::engine {

namespace {

std::vector<Process::Hook>& Hooks() {
    static std::vector<Process::Hook> hooks;
    return hooks;
}

unsigned& GenerationCounter() {
    static unsigned generation = 0;
    return generation;
}

}  // namespace

void Process::OnReset(Hook hook) {
    Hooks().push_back(std::move(hook));
}

void Process::Reset() {
    auto& hooks = Hooks();
    // A hook may register further hooks (a singleton re-created while resetting another); those
    // are kept for the next reset, not run now.
    const std::size_t count = hooks.size();
    for (std::size_t i = count; i-- > 0;) {
        Hook hook = hooks[i];
        hook();
    }
    ++GenerationCounter();
}

unsigned Process::Generation() {
    return GenerationCounter();
}

}  // namespace platform::engine
