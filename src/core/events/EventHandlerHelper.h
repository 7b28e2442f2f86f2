#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/events/EventHandlerFunc.h"
#include "core/events/EventHandlerTable.h"
#include "core/events/UEvent.h"

// A listener's table from event key to handler, with a 32-bit quick filter in front of it.
class EventHandlerHelper {
public:
    struct HandleInfo {
        std::type_index type;
        std::string typeName;
        UEvent evt;
        std::string method;
        EventHandlerFunc (*bind)(void* self);
    };

    std::unordered_map<int, EventHandlerFunc> funcs;
    // Bit (key & 31) is set for every key in funcs; the upper 32 bits stay clear.
    std::uint64_t bloom = 0;

    // Handler infos per declaring type, collected once per type and kept until a process reset.
    static std::unordered_map<std::type_index, std::vector<HandleInfo>> cache;

    // Binds the handlers that T declares itself (see EventHandlerTable) to `self`. A type that
    // declares none binds nothing, so every constructor of a hierarchy may call Bind(this).
    template <typename T>
    void Bind(T* self) {
        if constexpr (DeclaresOwnHandlers<T>) {
            for (const HandleInfo& info : HandleInfos(typeid(T), &CollectOf<T>)) {
                Add(info.evt, info.bind(static_cast<void*>(self)));
            }
        }
    }

    // Throws DuplicateKeyException when the key is already bound.
    void Add(const UEvent& evt, EventHandlerFunc func);
    bool Check(const UEvent& evt) const;
    // Throws KeyNotFoundException for an unbound key; check first.
    void OnEvent(const UEvent& evt) const;
    void Remove(const UEvent& evt);

    static std::uint64_t BloomBit(int key) {
        return std::uint64_t{1} << (static_cast<std::uint32_t>(key) & 31u);
    }

private:
    template <typename T>
    static constexpr bool DeclaresOwnHandlers = requires {
        { T::EventHandlers() } -> std::same_as<EventHandlerTable<T>>;
    };

    template <typename T>
    static std::vector<HandleInfo> CollectOf() {
        const EventHandlerTable<T> table = T::EventHandlers();
        std::vector<HandleInfo> infos;
        for (const auto& entry : table.entries) {
            for (const UEvent& evt : entry.marker.eventList) {
                infos.push_back(
                    HandleInfo{typeid(T), table.typeName, evt, entry.method, entry.bind});
            }
        }
        return infos;
    }

    // The cached infos of `type`, collected (and logged) on first use.
    static const std::vector<HandleInfo>& HandleInfos(std::type_index type,
                                                      std::vector<HandleInfo> (*collect)());
};
