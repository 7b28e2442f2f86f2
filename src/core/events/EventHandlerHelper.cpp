/*
 * Maps event keys to handlers for one listener and caches the handler infos of each type for all
 * listeners. Bind gets the infos from the cache and passes each to Add; Check then answers whether
 * a key is bound, and OnEvent runs its handler.
 */
#include "core/events/EventHandlerHelper.h"

#include <string>

#include "core/events/DuplicateKeyException.h"
#include "core/events/KeyNotFoundException.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

std::unordered_map<std::type_index, std::vector<EventHandlerHelper::HandleInfo>>
    EventHandlerHelper::cache;

const std::vector<EventHandlerHelper::HandleInfo>& EventHandlerHelper::HandleInfos(
    std::type_index type, std::vector<HandleInfo> (*collect)()) {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { cache.clear(); });
        return true;
    }();
    (void)registered;

    if (const auto found = cache.find(type); found != cache.end()) {
        return found->second;
    }
    std::vector<HandleInfo> infos = collect();
    for (const HandleInfo& info : infos) {
        platform::engine::Debug::Log(info.evt.evt + " = " + info.typeName + "=>" + info.method);
    }
    // Map nodes stay put when other types are added, so the returned reference holds until a reset
    // clears the cache.
    return cache.emplace(type, std::move(infos)).first->second;
}

void EventHandlerHelper::Add(const UEvent& evt, EventHandlerFunc func) {
    if (!funcs.try_emplace(evt.key, std::move(func)).second) {
        // Thrown before the filter changes; the handler bound first stays in place.
        throw DuplicateKeyException(std::to_string(evt.key));
    }
    bloom |= BloomBit(evt.key);
}

bool EventHandlerHelper::Check(const UEvent& evt) const {
    // A clear bit proves the key absent; a set bit may belong to another key, so the map decides.
    if ((bloom & BloomBit(evt.key)) == 0) {
        return false;
    }
    return funcs.contains(evt.key);
}

void EventHandlerHelper::OnEvent(const UEvent& evt) const {
    const auto found = funcs.find(evt.key);
    if (found == funcs.end()) {
        throw KeyNotFoundException(std::to_string(evt.key));
    }
    // A handler may remove itself from this table; call a copy.
    const EventHandlerFunc func = found->second;
    func(evt);
}

void EventHandlerHelper::Remove(const UEvent& evt) {
    funcs.erase(evt.key);
    // Keys can share a bit, for example 1 and 33 both use bit 1, so the filter is rebuilt from the
    // remaining keys instead of clearing one bit.
    bloom = 0;
    for (const auto& entry : funcs) {
        bloom |= BloomBit(entry.first);
    }
}
