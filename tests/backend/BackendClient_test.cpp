// The backend client over the in-process transport and the real service: when answers arrive,
// in which order, and how the scripted failures look to the caller.

#include "platform/backend/BackendClient.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/BackendService.h"

#include "platform/backend/InProcessTransport.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Trace.h"

namespace backend_client_test {

namespace {

using platform::backend::BackendClient;
using platform::backend::BackendError;
using platform::backend::InProcessTransport;
using platform::engine::FrameLoop;

// The client is reached through a static Instance(), so each test builds its own in-memory service
// and in-process transport and points that client at them. The fixture keeps both pointers so a
// test can script the transport's failures or ask the service directly, past the client.
class BackendClientTest : public testing::Test {
protected:
    BackendClientTest() {
        server::ServiceOptions options;
        // The service is given a constant clock, so nothing it reads from this clock differs
        // between runs.
        options.nowMillis = [] { return 1'767'258'000'000LL; };
        service_ = std::make_shared<server::BackendService>(":memory:", options);
        service_->SetTitleData("OpenPromotion", "1");
        transport_ = std::make_shared<InProcessTransport>(service_);
        client().SetTransport(transport_);
    }
    static BackendClient& client() { return BackendClient::Instance(); }

    // Frames with the client delivering, as the backend manager does each frame.
    void Frames(int count) {
        // Step comes before Update, so whatever becomes due during a frame is delivered at the end
        // of that same frame.
        for (int i = 0; i < count; ++i) {
            FrameLoop::Step();
            client().Update();
        }
    }

    void Login() {
        bool done = false;
        // `done` is a local captured by reference, so the answer has to arrive within the ten
        // frames below, before this method returns.
        client().LoginWithCustomId(
            {"device", true}, [&done](const server::LoginWithCustomIdResult&) { done = true; },
            [](const BackendError& e) { ADD_FAILURE() << e.errorMessage; });
        Frames(10);
        ASSERT_TRUE(done);
    }

    // Asks for the title data, recording "name:ok" or "name:ERROR" in `log`.
    void AskTitle(const std::string& name, std::vector<std::string>& log) {
        // The log is captured by reference and must outlive the answer, while the name is copied
        // because the callbacks run frames after this call has returned.
        client().GetTitleData(
            {{"OpenPromotion"}},
            [&log, name](const server::GetTitleDataResult&) { log.push_back(name + ":ok"); },
            [&log, name](const BackendError& e) { log.push_back(name + ":" + e.ErrorName()); });
    }

    std::shared_ptr<server::BackendService> service_;
    std::shared_ptr<InProcessTransport> transport_;
};

TEST_F(BackendClientTest, AnswersNeverArriveInsideTheCallOrItsFrame) {
    std::vector<std::string> log;
    // With zero latency, a delay seen below can only come from the rule that answers wait for a
    // later frame.
    transport_->SetDefaultLatency(0.0);
    client().LoginWithCustomId(
        {"device", true}, [&log](const server::LoginWithCustomIdResult&) { log.push_back("ok"); },
        nullptr);
    client().Update();  // the same frame: nothing yet, even with no latency
    EXPECT_TRUE(log.empty());
    // The login answer has not been delivered yet, so this request leaves without a session ticket
    // and is refused, although the login sent before it succeeds.
    AskTitle("title", log);
    client().Update();
    EXPECT_EQ(log, std::vector<std::string>{});
    // One real frame delivers both answers, in the order the requests were sent.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "title:NotAuthenticated"}))
        << "the title request went out before the login answer gave the client a ticket";
    EXPECT_TRUE(client().IsClientLoggedIn());
    // The trace shows the refused request as sent too: both requests are listed first-come, and
    // each has its own answer line with the outcome.
    EXPECT_EQ(platform::engine::Trace::Details("backend.request"),
              (std::vector<std::string>{"login", "titleData"}));
    EXPECT_EQ(platform::engine::Trace::Details("backend.answer"),
              (std::vector<std::string>{"login ok", "titleData NotAuthenticated"}));
}

TEST_F(BackendClientTest, LatencyAndHeldAnswersChooseTheOrder) {
    Login();
    std::vector<std::string> log;
    // The latency is set for this request name alone, so the profile asked for later overtakes it.
    // At 1/60 s a frame, 30 frames are 0.5 s, short of the one second, and 70 frames are about
    // 1.17 s, past it.
    transport_->SetLatency("titleData", 1.0);
    AskTitle("slow", log);
    client().GetPlayerProfile(
        {}, [&log](const auto&) { log.push_back("profile:ok"); }, nullptr);
    Frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"profile:ok"});
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"profile:ok", "slow:ok"}));

    log.clear();
    transport_->SetLatency("titleData", -1.0);
    // While answers are held, passing frames deliver nothing; an answer moves on when it is
    // released by its request name.
    transport_->SetHoldAnswers(true);
    AskTitle("first", log);
    AskTitle("second", log);
    client().GetPlayerProfile(
        {}, [&log](const auto&) { log.push_back("profile:ok"); }, nullptr);
    Frames(30);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(transport_->HeldCount(), 3u);
    // The profile was asked for last but is released first, so it is also heard first. Of the two
    // held title answers one release lets go just the older, "first"; a name with nothing held
    // gives false.
    EXPECT_TRUE(transport_->ReleaseHeld("playerProfile"));
    EXPECT_TRUE(transport_->ReleaseHeld("titleData"));
    EXPECT_FALSE(transport_->ReleaseHeld("leaderboard"));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"profile:ok", "first:ok"}));
    // Ending the hold lets the remaining answer, "second", through without a release of its own.
    transport_->SetHoldAnswers(false);
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"profile:ok", "first:ok", "second:ok"}));
}

TEST_F(BackendClientTest, ForcedErrorsAndOfflineNeverReachTheService) {
    Login();
    std::vector<std::string> log;
    // The count is used up by requests of this name in turn: "a" and "b" take the forced error,
    // and "c" gets the real answer.
    transport_->FailNext("titleData", 2, server::ErrorCode::TooManyRequests);
    for (const char* name : {"a", "b", "c"}) {
        AskTitle(name, log);
    }
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a:TooManyRequests", "b:TooManyRequests", "c:ok"}));

    log.clear();
    transport_->SetOffline(true);
    AskTitle("off", log);
    // The transport is back online before any frame has run, yet "off" still fails. The connection
    // is judged when the request is made, not when its answer is delivered. The same holds for the
    // engine's reachability below, which leads to the same error.
    transport_->SetOffline(false);
    platform::engine::Application::SetInternetReachability(
        platform::engine::NetworkReachability::NotReachable);
    AskTitle("unreachable", log);
    platform::engine::Application::SetInternetReachability(
        platform::engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    AskTitle("back", log);
    Frames(10);
    EXPECT_EQ(
        log, (std::vector<std::string>{"off:NetworkError", "unreachable:NetworkError", "back:ok"}));

    // An offline update wrote nothing.
    transport_->SetOffline(true);
    // "Nobody" has six characters, within the permitted 3 to 24, so the service would have stored
    // it. A missing name afterwards therefore shows that the request never got there. Both
    // callbacks are null, which the client accepts even for a failed request.
    client().UpdateDisplayName({"Nobody"}, nullptr, nullptr);
    Frames(10);
    // The transport is still offline, so the check goes straight to the service, logging in a
    // second account to look at the first one's profile.
    const auto other = service_->LoginWithCustomId({"other", true}).value();
    const auto profile =
        service_->GetPlayerProfile(other.sessionTicket, {client().playerId()}).value();
    EXPECT_FALSE(profile.playerProfile.displayName.has_value());
}

TEST_F(BackendClientTest, ErrorsCarryTheCodeNameAndAReport) {
    Login();
    std::vector<BackendError> errors;
    // Two characters are one short of the minimum of three, so this error comes from the service's
    // own check and not from a scripted failure.
    client().UpdateDisplayName({"no"}, nullptr,
                               [&errors](const BackendError& e) { errors.push_back(e); });
    Frames(10);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorName(), "InvalidDisplayName");
    // The report joins the request's name, the error's name and the service's message, so all
    // three parts are pinned by this one text.
    EXPECT_EQ(errors[0].GenerateErrorReport(),
              "updateDisplayName failed: InvalidDisplayName: a display name is 3 to 24 "
              "characters of text without control characters");
}

TEST_F(BackendClientTest, ForgettingCredentialsEndsTheSessionAndWithoutATransportAllFails) {
    Login();
    client().ForgetAllCredentials();
    EXPECT_FALSE(client().IsClientLoggedIn());
    std::vector<std::string> log;
    // The transport is still in place here; the request fails because the ticket is gone, just as
    // it does before a first login.
    AskTitle("after", log);
    Frames(10);
    EXPECT_EQ(log, std::vector<std::string>{"after:NotAuthenticated"});

    client().SetTransport(nullptr);
    log.clear();
    AskTitle("none", log);
    // Even with no transport to ask, the error is not reported inside the call or in its frame; it
    // waits for the next one like any other answer.
    client().Update();
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"none:NetworkError"});
}

TEST_F(BackendClientTest, ContentBytesSurviveTheJsonForm) {
    // Multiplying by 7, an odd number, and keeping the low eight bits makes the first 256 entries
    // run through all byte values once: entry 37 is 259, stored as 3. Zeros, quotes and bytes
    // above 127 thus all have to survive being carried as text.
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    service_->PutContent("icon.png", bytes);
    Login();
    std::vector<std::uint8_t> got;
    client().GetContentDownloadUrl(
        {"icon.png", "GET"},
        [&got](const server::GetContentDownloadUrlResult& link) {
            // The download can start only once the link is known, so it is sent from inside the
            // first answer's callback. The 20 frames below cover both round trips.
            client().DownloadContent(
                link.url, [&got](const BackendClient::Bytes& b) { got = b; }, nullptr);
        },
        nullptr);
    Frames(20);
    EXPECT_EQ(got, bytes);
}

}  // namespace

}  // namespace backend_client_test
