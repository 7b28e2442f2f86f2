#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/events/Callback.h"
#include "core/events/EventTypeMismatchException.h"

#include "platform/engine/Debug.h"
#include "platform/engine/MulticastDelegate.h"

// The process-wide bus of named events. Each name carries one callback signature; listeners run
// in registration order on the raiser's call, over a snapshot taken when the trigger starts.
//
//   auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
//   bus.AddEventListener(EventStringEnum::OnMoneyNumChanged,
//                        Callback<int>::Bind<&Hall::OnMoney>(this));
//   bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 120);
//
// Listeners compare by identity (see Delegate): a member binding equals any other binding of the
// same method on the same object; a capturing lambda wrapped in a Callback equals only copies of
// that Callback. A trigger allocates nothing for scalar arguments.
class EventManager {
public:
    // One name's listeners, of one signature. The signature is a plain field so that a trigger
    // checks it without a virtual call.
    class Entry {
    public:
        virtual ~Entry() = default;
        virtual bool Empty() const = 0;
        virtual std::string SignatureName() const = 0;
        const void* Signature() const { return signature_; }

    protected:
        explicit Entry(const void* signature) : signature_(signature) {}

    private:
        const void* signature_;
    };

    template <typename... A>
    class TypedEntry final : public Entry {
    public:
        platform::engine::MulticastDelegate<void(CallbackParam<A>...)> listeners;

        TypedEntry() : Entry(Id()) {}

        static const void* Id() {
            static const char tag = 0;
            return &tag;
        }
        static std::string Name() { return CallbackSignatureName<A...>(); }
        bool Empty() const override { return !listeners.HasListeners(); }
        std::string SignatureName() const override { return Name(); }
    };

    bool IsContainsEvent(std::string_view eventCode) const { return Find(eventCode) != nullptr; }

    void Clear() {
        std::fill(std::begin(recent_), std::end(recent_), Recent{});
        index_.clear();
        eventDict.clear();
    }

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
        Entry* entry = Find(eventCode)->get();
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
        const std::unique_ptr<Entry>* found = Find(eventCode);
        if (found == nullptr || *found == nullptr) {
            return;
        }
        const Entry& entry = **found;
        if (entry.Signature() != Typed::Id()) {
            if (entry.Empty()) {
                return;
            }
            throw EventTypeMismatchException(
                TriggerMismatchText<CallbackValue<Args>...>(eventCode, entry.SignatureName()));
        }
        const auto& listeners = static_cast<const Typed&>(entry).listeners;
        if (!listeners.HasListeners()) {
            return;
        }
        Walk<CallbackValue<Args>...>(listeners,
                                     AsValue<CallbackValue<Args>>(std::forward<Args>(args))...);
    }

    // Makes sure `eventCode` has an entry that can take `listener`, and returns it.
    template <typename... P>
    auto& CheckAnd_AddNewListener(std::string_view eventCode,
                                  const platform::engine::Delegate<void(P...)>& listener) {
        (void)listener;
        using Typed = EntryOf<P...>;
        std::unique_ptr<Entry>* found = Find(eventCode);
        if (found == nullptr) {
            found = &Insert(eventCode);
        }
        std::unique_ptr<Entry>& entry = *found;
        if (entry != nullptr && entry->Signature() != Typed::Id()) {
            if (!entry->Empty()) {
                throw EventTypeMismatchException(
                    MismatchText("add", eventCode, entry->SignatureName(), Typed::Name()));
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
        const std::unique_ptr<Entry>* found = Find(eventCode);
        if (found == nullptr) {
            return false;
        }
        const Entry* entry = found->get();
        if (entry == nullptr || entry->Empty()) {
            return true;
        }
        if (entry->Signature() != EntryOf<P...>::Id()) {
            throw EventTypeMismatchException(
                MismatchText("remove", eventCode, entry->SignatureName(), EntryOf<P...>::Name()));
        }
        return true;
    }

private:
    // Event names are short: hashing and comparing them a word at a time keeps a trigger's
    // lookup cheap, and both take string_views, so a lookup builds no std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            // Eight bytes at a time; each word is multiplied on its own (with a position-dependent
            // offset) and the products summed, so the multiplies overlap instead of forming one
            // chain. A tail of a name of eight bytes or more is read as the name's last eight
            // bytes.
            constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
            constexpr std::uint64_t kStep = 0xC2B2AE3D27D4EB4Full;
            const char* data = name.data();
            const std::size_t size = name.size();
            std::uint64_t sum = (size + 1) * kStep;
            if (size < 8) {
                std::uint64_t word = 0;
                for (std::size_t i = 0; i < size; ++i) {
                    word |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
                }
                sum += (word ^ kStep) * kMultiplier;
            } else {
                std::uint64_t position = kStep;
                std::size_t offset = 0;
                for (; offset + 8 <= size; offset += 8, position += kStep) {
                    std::uint64_t word;
                    std::memcpy(&word, data + offset, 8);
                    sum += (word ^ position) * kMultiplier;
                }
                if (offset < size) {
                    std::uint64_t word;
                    std::memcpy(&word, data + size - 8, 8);
                    sum += (word ^ position) * kMultiplier;
                }
            }
            sum ^= sum >> 32;
            sum *= kMultiplier;
            return static_cast<std::size_t>(sum ^ (sum >> 29));
        }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept {
            if (a.size() != b.size()) {
                return false;
            }
            const std::size_t size = a.size();
            if (size < 8) {
                return a == b;
            }
            for (std::size_t offset = 0; offset + 8 <= size; offset += 8) {
                if (Word(a.data() + offset) != Word(b.data() + offset)) {
                    return false;
                }
            }
            return Word(a.data() + size - 8) == Word(b.data() + size - 8);
        }

    private:
        static std::uint64_t Word(const char* data) noexcept {
            std::uint64_t word;
            std::memcpy(&word, data, sizeof word);
            return word;
        }
    };

    // Name -> listeners; an entry may be null or empty after its last listener was removed.
    // Private because index_ points into its nodes.
    std::unordered_map<std::string, std::unique_ptr<Entry>, NameHash, NameEqual> eventDict;

    // Open-addressed index over eventDict's nodes (which never move), with a power-of-two
    // table, so a trigger's lookup costs one hash, no division and usually one comparison.
    struct IndexSlot {
        std::size_t hash = 0;
        const std::string* name = nullptr;
        std::unique_ptr<Entry>* entry = nullptr;
    };
    std::vector<IndexSlot> index_;

    // Names found lately, by the address of the caller's text: callers pass the same constant
    // texts again and again, so a trigger whose text sits where an earlier one did and reads the
    // same skips the hash and the probe. The text is always compared: the same address may
    // hold another name by now.
    struct Recent {
        const char* data = nullptr;
        const std::string* name = nullptr;
        std::unique_ptr<Entry>* entry = nullptr;
    };
    static constexpr std::size_t kRecent = 16;
    mutable Recent recent_[kRecent] = {};
    static std::size_t RecentSlot(const char* data) {
        return (reinterpret_cast<std::uintptr_t>(data) >> 3) & (kRecent - 1);
    }

    // The name's entry slot, or null when the name is absent.
    std::unique_ptr<Entry>* Find(std::string_view eventCode) const {
        Recent& recent = recent_[RecentSlot(eventCode.data())];
        if (eventCode.data() == recent.data && recent.name != nullptr &&
            NameEqual{}(*recent.name, eventCode)) {
            return recent.entry;
        }
        if (index_.empty()) {
            return nullptr;
        }
        const std::size_t hash = NameHash{}(eventCode);
        const std::size_t mask = index_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const IndexSlot& slot = index_[i];
            if (slot.entry == nullptr) {
                return nullptr;
            }
            if (slot.hash == hash && NameEqual{}(*slot.name, eventCode)) {
                recent = {eventCode.data(), slot.name, slot.entry};
                return slot.entry;
            }
        }
    }
    // Adds an absent name with an empty entry.
    std::unique_ptr<Entry>& Insert(std::string_view eventCode);
    void AddToIndex(const std::string& name, std::unique_ptr<Entry>& entry);

    // The entry type of a listener; only the canonical Callback<A...> forms are accepted.
    template <typename... P>
    struct EntryFor {
        static_assert(sizeof...(P) <= 3, "named events carry at most three arguments");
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
