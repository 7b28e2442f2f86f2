/*
 * Keeps one shared set of hooks, built on first use, and empties it in place when the process
 * resets.
 */
#include "platform/fpskit/KitHooks.h"

#include "platform/engine/Process.h"

namespace platform::fpskit {

KitHooks& KitHooks::Get() {
    static KitHooks* hooks = [] {
        auto* h = new KitHooks();
        platform::engine::Process::OnReset([h] { h->Clear(); });
        return h;
    }();
    return *hooks;
}

void KitHooks::Clear() {
    *this = KitHooks{};
}

}  // namespace platform::fpskit
