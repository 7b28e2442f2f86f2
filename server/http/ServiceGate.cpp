#include "server/http/ServiceGate.h"

#include <chrono>

namespace server::http {

ServiceGate::Answer ServiceGate::Handle(std::string_view request, const std::string& ticket,
                                        std::string_view body, const std::string& originAddress) {
    const auto start = std::chrono::steady_clock::now();
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        if (!service_) {
            answer.reply = {
                false, {{"error", "ServiceUnavailable"}, {"message", "the service is stopping"}}};
        } else {
            answer.reply = service_->Handle(request, ticket, body, std::nullopt, originAddress);
        }
    }
    answer.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return answer;
}

bool ServiceGate::Healthy() {
    std::lock_guard lock(mutex_);
    return service_ != nullptr;
}

void ServiceGate::Close() {
    std::lock_guard lock(mutex_);
    service_.reset();
}

}  // namespace server::http
