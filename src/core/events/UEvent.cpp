/*
 * Builds, copies and delivers events: the name is hashed into the lookup key, and delivery passes
 * through the sender, if any.
 */
#include "core/events/UEvent.h"

#include <bit>

#include "core/events/IEventSender.h"

// The hash is taken first because key is declared before evt, so the name is still whole when
// hashed.
UEvent::UEvent(std::string name) : key(StringToHash(name)), evt(std::move(name)) {}

int UEvent::StringToHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return std::bit_cast<int>(hash);
}

UEvent UEvent::Clone(IEventSender* newSender) const {
    UEvent copy;
    copy.key = key;
    copy.evt = evt;
    copy.arg = arg;
    copy.sender = newSender;
    return copy;
}

void UEvent::SendTo(IEventListener* target) {
    if (sender != nullptr) {
        sender->SendTo(target, *this);
    }
}

void UEvent::SendTo(IEventListener* target, EventArg* newArg) {
    arg = newArg;
    SendTo(target);
}

UEvent& UEvent::SetArg(EventArg* newArg) {
    arg = newArg;
    return *this;
}
