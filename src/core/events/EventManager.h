#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/events/Callback.h"
#include "core/events/EventTypeMismatchException.h"

#include "platform/engine/Debug.h"
#include "platform/engine/MulticastDelegate.h"

// The process-wide bus of named events. Each name carries one callback signature; listeners run
// in registration order on the raiser's call, over a snapshot taken when the trigger starts.
//
//   bus.AddEventListener(EventStringEnum::OnMoneyNumChanged,
//   Callback<int>::Bind<&Hall::OnMoney>(this));
//   bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 120);
//
// Listeners compare by identity: a member binding equals any other binding of the same method on
// the same object; a lambda wrapped in a Callback equals only copies of that Callback.
class EventManager {
  public:
    // One name's listeners, of one signature.
    class Entry {
      public:
        virtual ~Entry() = default;
        virtual bool Empty() const = 0;
        virtual const void* Signature() const = 0;
        virtual std::string SignatureName() const = 0;
    };

    template <typename... A>
    class TypedEntry final : public Entry {
      public:
        platform::engine::MulticastDelegate<void(CallbackParam<A>...)> listeners;

        static const void* Id() {
            static const char tag = 0;
            return &tag;
        }
        bool Empty() const override { return !listeners.HasListeners(); }
        const void* Signature() const override { return Id(); }
        std::string SignatureName() const override { return CallbackSignatureName<A...>(); }
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };

    // Name -> listeners; an entry may be null or empty after its last listener was removed.
    std::unordered_map<std::string, std::unique_ptr<Entry>, NameHash, std::equal_to<>> eventDict;

    bool IsContainsEvent(std::string_view eventCode) const {
        return eventDict.find(eventCode) != eventDict.end();
    }

    void Clear() { eventDict.clear(); }

    template <typename... P>
    void AddEventListener(std::string_view eventCode,
                          const platform::engine::Delegate<void(P...)>& listener) {
        CheckAnd_AddNewListener(eventCode, listener).listeners.Add(listener);
    }

    template <typename... P>
    void RemoveEventListener(std::string_view eventCode,
                             const platform::engine::Delegate<void(P...)>& listener) {
        if (!CheckIsCanRemoveListener(eventCode, listener)) {
            return;
        }
        Entry* entry = eventDict.find(eventCode)->second.get();
        if (entry != nullptr && entry->Signature() == EntryOf<P...>::Id()) {
            static_cast<EntryOf<P...>*>(entry)->listeners.Remove(listener);
        }
    }

    // Calls every listener of `eventCode` with the arguments. Text arguments of any form travel
    // as std::string. A listener that throws is logged and the walk goes on; a signature
    // mismatch throws EventTypeMismatchException before any listener runs.
    template <typename... Args>
    void TriggerEvent(std::string_view eventCode, Args&&... args) {
        static_assert(sizeof...(Args) <= 3, "named events carry at most three arguments");
        using Typed = TypedEntry<CallbackValue<Args>...>;
        const auto found = eventDict.find(eventCode);
        if (found == eventDict.end() || found->second == nullptr || found->second->Empty()) {
            return;
        }
        const Entry& entry = *found->second;
        if (entry.Signature() != Typed::Id()) {
            throw EventTypeMismatchException(
                TriggerMismatchText<CallbackValue<Args>...>(eventCode, entry.SignatureName()));
        }
        Walk<CallbackValue<Args>...>(static_cast<const Typed&>(entry).listeners,
                                     AsValue<CallbackValue<Args>>(std::forward<Args>(args))...);
    }

    // Makes sure `eventCode` has an entry that can take `listener`, and returns it.
    template <typename... P>
    auto& CheckAnd_AddNewListener(std::string_view eventCode,
                                  const platform::engine::Delegate<void(P...)>& listener) {
        (void)listener;
        using Typed = EntryOf<P...>;
        auto found = eventDict.find(eventCode);
        if (found == eventDict.end()) {
            found = eventDict.emplace(std::string(eventCode), nullptr).first;
        }
        std::unique_ptr<Entry>& entry = found->second;
        if (entry != nullptr && entry->Signature() != Typed::Id()) {
            if (!entry->Empty()) {
                throw EventTypeMismatchException(MismatchText(
                    "add", eventCode, entry->SignatureName(), Typed{}.SignatureName()));
            }
            entry.reset();
        }
        if (entry == nullptr) {
            entry = std::make_unique<Typed>();
        }
        return static_cast<Typed&>(*entry);
    }

    // False for an absent name; throws when a non-empty entry has another signature.
    template <typename... P>
    bool CheckIsCanRemoveListener(std::string_view eventCode,
                                  const platform::engine::Delegate<void(P...)>& listener) const {
        (void)listener;
        const auto found = eventDict.find(eventCode);
        if (found == eventDict.end()) {
            return false;
        }
        const Entry* entry = found->second.get();
        if (entry == nullptr || entry->Empty()) {
            return true;
        }
        if (entry->Signature() != EntryOf<P...>::Id()) {
            throw EventTypeMismatchException(MismatchText(
                "remove", eventCode, entry->SignatureName(), EntryOf<P...>{}.SignatureName()));
        }
        return true;
    }

  private:
    // The entry type of a listener; only the canonical Callback<A...> forms are accepted.
    template <typename... P>
    struct EntryFor {
        static_assert(std::is_same_v<platform::engine::Delegate<void(P...)>,
                                     Callback<std::remove_cvref_t<P>...>>,
                      "listeners of the named bus are Callback<A...> delegates");
        using type = TypedEntry<std::remove_cvref_t<P>...>;
    };
    template <typename... P>
    using EntryOf = typename EntryFor<P...>::type;

    template <typename V, typename A>
    static decltype(auto) AsValue(A&& arg) {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, V>) {
            return std::forward<A>(arg);
        } else {
            return V(std::forward<A>(arg));
        }
    }

    template <typename... V>
    static void Walk(const platform::engine::MulticastDelegate<void(CallbackParam<V>...)>& list,
                     CallbackParam<V>... values) {
        list.ForEach([&](const auto& listener) {
            try {
                listener(values...);
            } catch (const std::exception& error) {
                platform::engine::Debug::LogError(error.what());
            } catch (...) {
                platform::engine::Debug::LogError("unknown exception in an event listener");
            }
        });
    }

    static std::string MismatchText(std::string_view verb, std::string_view eventCode,
                                    const std::string& needed, const std::string& given);

    template <typename... V>
    static std::string TriggerMismatchText(std::string_view eventCode, const std::string& needed) {
        const std::string head = "triggerEvnet " + std::string(eventCode) +
                                 " error : eventCode of parameters are not match.";
        if constexpr (sizeof...(V) == 0) {
            return head;
        } else {
            const std::string types[] = {CallbackTypeName<V>()...};
            if constexpr (sizeof...(V) == 1) {
                return head + " Needed type " + needed + ", given p1 type " + types[0] + ".";
            } else if constexpr (sizeof...(V) == 2) {
                return head + " Needed type" + needed + ", given p1 p2 type [" + types[0] +
                       "], [type" + types[1] + "].";
            } else {
                return head + " Needed type" + needed + ", given p1 p2 p3 type [" + types[0] +
                       "], [type" + types[1] + "],[4].";
            }
        }
    }
};
