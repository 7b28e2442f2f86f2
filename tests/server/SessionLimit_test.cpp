#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "server/BackendService.h"

namespace session_limit_test {

namespace {

using server::BackendService;
using server::ErrorCode;

server::ServiceOptions FrozenClock() {
    server::ServiceOptions options;
    // Every login in the same millisecond: expiry cannot tell the sessions apart.
    options.nowMillis = [] { return 1'700'000'000'000LL; };
    return options;
}

bool Works(BackendService& service, const std::string& ticket) {
    return service.GetTitleData(ticket, {}).ok();
}

TEST(SessionLimitTest, UnderOneClockTheNewestSessionsStayAndTheOldestEnd) {
    BackendService service(":memory:", FrozenClock());
    const int keep = service.options().sessionsPerPlayer;
    std::vector<std::string> tickets;
    for (int i = 0; i < keep * 3; ++i) {
        auto login = service.LoginWithCustomId({"device", true});
        ASSERT_TRUE(login.ok()) << login.error().message;
        tickets.push_back(login.value().sessionTicket);
        ASSERT_TRUE(Works(service, tickets.back())) << "login " << i;
    }
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        const bool kept = i + static_cast<std::size_t>(keep) >= tickets.size();
        const auto reply = service.GetTitleData(tickets[i], {});
        EXPECT_EQ(reply.ok(), kept) << "session " << i;
        if (!kept && !reply.ok()) {
            EXPECT_EQ(reply.error().code, ErrorCode::NotAuthenticated);
        }
    }
    // Another player's sessions are not part of the count.
    auto other = service.LoginWithCustomId({"other", true}).value();
    EXPECT_TRUE(Works(service, other.sessionTicket));
    EXPECT_TRUE(Works(service, tickets.back()));
}

TEST(SessionLimitTest, RepeatedRunsOfOneProfileOverOneFileKeepWorking) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("waveshot-sessions-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "service.db").string();
    std::string first;
    for (int run = 0; run < 12; ++run) {
        BackendService service(path, FrozenClock());
        auto login = service.LoginWithCustomId({"profile", true});
        ASSERT_TRUE(login.ok()) << run << ": " << login.error().message;
        if (run == 0) {
            first = login.value().sessionTicket;
        }
        EXPECT_TRUE(Works(service, login.value().sessionTicket)) << "run " << run;
        EXPECT_EQ(Works(service, first), run < service.options().sessionsPerPlayer)
            << "run " << run;
    }
    std::filesystem::remove_all(dir);
}

TEST(SessionLimitTest, ALimitOfOneKeepsOnlyTheNewSession) {
    auto options = FrozenClock();
    options.sessionsPerPlayer = 1;
    BackendService service(":memory:", options);
    const auto a = service.LoginWithCustomId({"device", true}).value();
    const auto b = service.LoginWithCustomId({"device", true}).value();
    EXPECT_FALSE(Works(service, a.sessionTicket));
    EXPECT_TRUE(Works(service, b.sessionTicket));
}

}  // namespace

}  // namespace session_limit_test
