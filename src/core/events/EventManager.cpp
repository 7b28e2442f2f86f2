/*
 * Adds names to the bus and keeps the open-addressed index in step with eventDict, and builds the
 * text for signature mismatches. The index stores pointers into the map's nodes, which stay valid
 * when the map rehashes.
 */
#include "core/events/EventManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

std::string EventManager::MismatchText(std::string_view verb, std::string_view eventCode,
                                       const std::string& needed, const std::string& given) {
    return "trying to " + std::string(verb) + " incorrect eventCode Is " + std::string(eventCode) +
           "  need Listener eventCode Is " + needed + " , given listener eventCode Is " + given +
           ".";
}

std::unique_ptr<EventManager::Entry>& EventManager::Insert(std::string_view eventCode) {
    auto& [name, entry] = *eventDict.emplace(std::string(eventCode), nullptr).first;
    // At most half full, so every probe ends at an empty slot.
    if (2 * eventDict.size() > index_.size()) {
        // The first name makes 16 slots; the ninth (18 > 16) grows them to 32. The new name is
        // already in eventDict, so the loop indexes it too.
        index_.assign(std::max<std::size_t>(16, 2 * index_.size()), IndexSlot{});
        for (auto& [indexedName, indexedEntry] : eventDict) {
            AddToIndex(indexedName, indexedEntry);
        }
    } else {
        AddToIndex(name, entry);
    }
    return entry;
}

void EventManager::AddToIndex(const std::string& name, std::unique_ptr<Entry>& entry) {
    const std::size_t hash = NameHash{}(name);
    // Works as a modulo because the table size is a power of two.
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i].entry != nullptr) {
        i = (i + 1) & mask;
    }
    index_[i] = IndexSlot{hash, &name, &entry};
}
