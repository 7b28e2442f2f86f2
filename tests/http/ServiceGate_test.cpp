// The gate between the worker threads and the backend: calls run side by side on a gate of
// several services and one at a time on a gate of one; closing waits for the calls in flight.

#include "server/http/ServiceGate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace service_gate_test {

namespace {

using namespace std::chrono_literals;
using server::BackendService;
using server::http::ServiceGate;

// A clock the services read inside a login: it counts the calls inside at once, and holds
// each one until `held` is cleared or `wait` has passed.
struct HoldingClock {
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    int mostAtOnce = 0;
    bool held = true;
    std::chrono::milliseconds wait{0};

    long long Now() {
        std::unique_lock lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++inside);
        changed.notify_all();
        changed.wait_for(lock, wait, [this] { return !held; });
        --inside;
        return 1'700'000'000'000;
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
};

ServiceGate Gate(int services, HoldingClock& clock) {
    server::ServiceOptions options;
    options.nowMillis = [&clock] { return clock.Now(); };
    std::vector<std::unique_ptr<BackendService>> list;
    for (int i = 0; i < services; ++i) {
        list.push_back(std::make_unique<BackendService>(":memory:", options));
    }
    return ServiceGate(std::move(list));
}

ServiceGate::Answer Login(ServiceGate& gate, int device) {
    return gate.Handle(
        "login", "",
        R"({"customId":"device-)" + std::to_string(device) + R"(","createAccount":true})", "");
}

TEST(ServiceGateTest, CallsRunSideBySideOnlyWithSeveralServices) {
    const struct {
        int services;
        int expected;
    } cases[] = {{3, 3}, {1, 1}};
    for (const auto& c : cases) {
        HoldingClock clock;
        // Held until all three are inside; a gate of one never gets there and lets each go
        // after a short wait.
        clock.wait = c.services > 1 ? 20s : 100ms;
        auto gate = Gate(c.services, clock);
        std::vector<std::future<ServiceGate::Answer>> calls;
        for (int i = 0; i < 3; ++i) {
            calls.push_back(std::async(std::launch::async, [&gate, i] { return Login(gate, i); }));
        }
        if (c.services > 1) {
            std::unique_lock lock(clock.mutex);
            clock.changed.wait_for(lock, 20s, [&clock] { return clock.inside == 3; });
        }
        clock.Release();
        for (auto& call : calls) {
            EXPECT_TRUE(call.get().reply.ok) << c.services;
        }
        EXPECT_EQ(clock.mostAtOnce, c.expected) << c.services << " services";
    }
}

TEST(ServiceGateTest, CloseWaitsForTheCallsInFlightAndLaterCallsAreRefused) {
    HoldingClock clock;
    clock.wait = 20s;
    auto gate = Gate(2, clock);
    auto inFlight = std::async(std::launch::async, [&gate] { return Login(gate, 1); });
    {
        std::unique_lock lock(clock.mutex);
        ASSERT_TRUE(clock.changed.wait_for(lock, 20s, [&clock] { return clock.inside == 1; }));
    }
    auto closing = std::async(std::launch::async, [&gate] { gate.Close(); });
    EXPECT_EQ(closing.wait_for(200ms), std::future_status::timeout);
    clock.Release();
    EXPECT_TRUE(inFlight.get().reply.ok);
    closing.get();
    EXPECT_FALSE(gate.Healthy());
    const auto refused = Login(gate, 2);
    EXPECT_FALSE(refused.reply.ok);
    EXPECT_EQ(refused.reply.body.value("error", ""), "ServiceUnavailable");
}

}  // namespace

}  // namespace service_gate_test
