#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::backend {

// One request on its way to the service, in the service's JSON form.
struct TransportCall {
    std::uint64_t id = 0;
    std::string request;
    std::string ticket;
    std::string body;
};

// The service's answer to a call: the answer record, or {"error": name, "message": text}.
struct TransportReply {
    std::uint64_t id = 0;
    bool ok = false;
    nlohmann::json body;
};

// How requests reach the service. Send never answers inside the call; Poll hands over the
// answers that have arrived since, in the order they arrived. Every call gets exactly one reply.
class IBackendTransport {
public:
    virtual ~IBackendTransport() = default;
    virtual void Send(TransportCall call) = 0;
    virtual std::vector<TransportReply> Poll() = 0;
    // Calls still waiting for their reply.
    virtual std::size_t Pending() const = 0;
};

}  // namespace platform::backend
