#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::http {

// Counts open connections in all and per address; thread-safe. A slot is held for as long as
// its connection lives and given back when the slot is destroyed.
class ConnectionLimiter {
public:
    enum class Refusal { None, TooManyInAll, TooManyFromAddress };

    class Slot {
    public:
        Slot(ConnectionLimiter& owner, std::string address)
            : owner_(owner), address_(std::move(address)) {}
        ~Slot() { owner_.Release(address_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        ConnectionLimiter& owner_;
        std::string address_;
    };

    ConnectionLimiter(std::size_t maxInAll, std::size_t maxPerAddress)
        : maxInAll_(maxInAll), maxPerAddress_(maxPerAddress) {}

    // A slot for a new connection from `address`, or null with the reason in `refusal`.
    std::unique_ptr<Slot> Acquire(const std::string& address, Refusal& refusal);
    std::size_t open() const;

private:
    void Release(const std::string& address);

    const std::size_t maxInAll_;
    const std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace server::http
