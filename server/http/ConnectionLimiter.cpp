/*
 * Admits connections against a total cap and a per-address cap. Acquire counts one in, and
 * destroying the Slot it returned counts it out through Release, under the same mutex.
 */
#include "server/http/ConnectionLimiter.h"

namespace server::http {

std::unique_ptr<ConnectionLimiter::Slot> ConnectionLimiter::Acquire(const std::string& address,
                                                                    Refusal& refusal) {
    std::lock_guard lock(mutex_);
    if (open_ >= maxInAll_) {
        refusal = Refusal::TooManyInAll;
        return nullptr;
    }
    std::size_t& fromAddress = byAddress_[address];
    if (fromAddress >= maxPerAddress_) {
        refusal = Refusal::TooManyFromAddress;
        // Zero here means the lookup above just created the entry and the cap is zero; erasing it
        // keeps refused addresses out of the map.
        if (fromAddress == 0) {
            byAddress_.erase(address);
        }
        return nullptr;
    }
    ++fromAddress;
    ++open_;
    refusal = Refusal::None;
    return std::make_unique<Slot>(*this, address);
}

std::size_t ConnectionLimiter::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void ConnectionLimiter::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --open_;
    const auto found = byAddress_.find(address);
    // The last connection of an address takes its entry along, so the map does not grow with past
    // visitors.
    if (found != byAddress_.end() && --found->second == 0) {
        byAddress_.erase(found);
    }
}

}  // namespace server::http
