#pragma once

#include <functional>

namespace platform::engine {

// Process-wide reset. Every process-wide instance (engine state, game singletons, static pools
// and caches) registers a hook once, usually on first use; Reset() runs every hook, the most
// recently registered first, so the program is back in its just-launched state. Tests and the
// scenario driver reset between runs.
class Process {
public:
    using Hook = std::function<void()>;

    // Hooks stay registered for the life of the process and run on every Reset().
    static void OnReset(Hook hook);

    static void Reset();

    // Number of completed resets; lets lazily built caches notice that they are stale.
    static unsigned Generation();
};

}  // namespace platform::engine
