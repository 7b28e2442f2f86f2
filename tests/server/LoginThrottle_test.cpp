// Logins over a network are bounded per address and per device, and the request allowance
// belongs to the player, so fresh logins do not multiply it.

#include "server/LoginThrottle.h"

#include <string>

#include <gtest/gtest.h>

#include "server/BackendService.h"

namespace login_throttle_test {

namespace {

using server::BackendService;
using server::ErrorCode;

class LimitsTest : public testing::Test {
protected:
    server::ServiceOptions Options() {
        server::ServiceOptions options;
        options.nowMillis = [this] { return now_; };
        options.loginsPerMinutePerAddress = 5;
        options.loginsPerMinutePerDevice = 2;
        options.requestsPerMinute = 4;
        return options;
    }

    long long now_ = 1'700'000'000'000;
};

TEST_F(LimitsTest, LoginsFromOneAddressAreBoundedAndOthersCarryOn) {
    BackendService service(":memory:", Options());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(
            service.LoginWithCustomId({"new-" + std::to_string(i), true}, {}, "10.0.0.1").ok())
            << i;
    }
    const auto refused = service.LoginWithCustomId({"new-5", true}, {}, "10.0.0.1");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::TooManyRequests);
    EXPECT_EQ(service.PlayerCount(), 5);  // no account was made for the refused login
    EXPECT_TRUE(service.LoginWithCustomId({"new-6", true}, {}, "10.0.0.2").ok());
    now_ += 60'000;
    EXPECT_TRUE(service.LoginWithCustomId({"new-5", true}, {}, "10.0.0.1").ok());
}

TEST_F(LimitsTest, LoginsForOneDeviceAreBoundedWhateverTheAddress) {
    BackendService service(":memory:", Options());
    EXPECT_TRUE(service.LoginWithCustomId({"device", true}, {}, "10.0.0.1").ok());
    EXPECT_TRUE(service.LoginWithCustomId({"device", true}, {}, "10.0.0.2").ok());
    const auto refused = service.LoginWithCustomId({"device", true}, {}, "10.0.0.3");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::TooManyRequests);
    // Through the JSON form too, with an answer that names the reason.
    const auto reply = service.Handle("login", "", R"({"customId":"device"})", {}, "10.0.0.4");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body.value("error", ""), "TooManyRequests");
    // The game's own in-process service has no address and is not throttled.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(service.LoginWithCustomId({"device", true}).ok());
    }
}

TEST_F(LimitsTest, FreshSessionsShareTheirPlayersRequestAllowance) {
    BackendService service(":memory:", Options());
    const auto first = service.LoginWithCustomId({"device", true}).value();
    const auto second = service.LoginWithCustomId({"device", true}).value();
    const auto other = service.LoginWithCustomId({"other", true}).value();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(service.GetTitleData(first.sessionTicket, {}).ok());
        ASSERT_TRUE(service.GetTitleData(second.sessionTicket, {}).ok());
    }
    for (const auto* ticket : {&first.sessionTicket, &second.sessionTicket}) {
        const auto refused = service.GetTitleData(*ticket, {});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, ErrorCode::TooManyRequests);
    }
    // Ending a session does not reset the allowance either.
    EXPECT_FALSE(service.ForgetCredentials(first.sessionTicket).ok());
    const auto third = service.LoginWithCustomId({"device", true}).value();
    EXPECT_FALSE(service.GetTitleData(third.sessionTicket, {}).ok());
    EXPECT_TRUE(service.GetTitleData(other.sessionTicket, {}).ok());
    now_ += 60'000;
    EXPECT_TRUE(service.GetTitleData(third.sessionTicket, {}).ok());
}

}  // namespace

}  // namespace login_throttle_test
