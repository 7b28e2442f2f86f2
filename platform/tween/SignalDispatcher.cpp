/*
 * Keeps one process-wide map from signal number to handler list, which subscribing, raising and
 * clearing reach through the same accessor. A raise looks up the number, wraps it with its data in
 * one signal and hands that to a copied list, logging a handler's exception so the walk goes on.
 * Raising an unknown number does nothing.
 */
#include "platform/tween/SignalDispatcher.h"

#include <exception>
#include <map>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/Process.h"

namespace platform::tween {

namespace {

using HandlerList = platform::engine::MulticastDelegate<void(const Signal&)>;

// The map is built on first use, and the static flag makes the reset hook register just once,
// however often this runs.
std::map<int, HandlerList>& Handlers() {
    static std::map<int, HandlerList> handlers;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { handlers.clear(); });
        return true;
    }();
    (void)registered;
    return handlers;
}

}  // namespace

void SignalDispatcher::Subscribe(int number, SignalHandler handler) {
    // Indexing creates an empty list for a number seen for the first time.
    Handlers()[number].Add(std::move(handler));
}

void SignalDispatcher::Unsubscribe(int number, const SignalHandler& handler) {
    auto& handlers = Handlers();
    if (const auto found = handlers.find(number); found != handlers.end()) {
        found->second.Remove(handler);
    }
}

void SignalDispatcher::Raise(int number, std::any data) {
    auto& handlers = Handlers();
    const auto found = handlers.find(number);
    if (found == handlers.end()) {
        return;
    }
    const Signal signal{number, std::move(data)};
    // Hold a copy: a handler may clear the dispatcher while the walk runs.
    const HandlerList list = found->second;
    list.ForEach([&](const SignalHandler& handler) {
        try {
            handler(signal);
        } catch (const std::exception& error) {
            platform::engine::Debug::LogError(error.what());
        } catch (...) {
            platform::engine::Debug::LogError("unknown exception in a signal handler");
        }
    });
}

bool SignalDispatcher::HasSubscribers(int number) {
    const auto& handlers = Handlers();
    const auto found = handlers.find(number);
    // An entry can outlive its last handler, since Unsubscribe leaves the emptied list in the map,
    // so finding the number is not enough.
    return found != handlers.end() && found->second.HasListeners();
}

void SignalDispatcher::Clear() {
    Handlers().clear();
}

}  // namespace platform::tween
