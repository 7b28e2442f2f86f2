/*
 * Sends service requests asynchronously and routes each answer back to its callbacks by a numeric
 * id. A public request goes through Call, or directly through Send, which files a handler in
 * pending_ and passes the serialized call to the transport. Update then collects replies, takes
 * the matching handler out of pending_ and runs it; Call's handler turns the JSON into a typed
 * record or an error. Nothing is delivered unless Update is called regularly. Login and
 * ForgetAllCredentials change the session ticket that Send attaches to calls.
 */
#include "platform/backend/BackendClient.h"

#include "server/Base64.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace platform::backend {

namespace {

// Builds an error from whatever the reply contains, checking the shape before each access because
// the body may be any JSON value. Code and message fall back separately: a body with a known error
// name but no message keeps its code and gets the fixed text, while a missing or unknown name
// becomes InvalidRequest.
BackendError ErrorFrom(const std::string& request, const TransportReply& reply) {
    BackendError error;
    error.request = request;
    const auto code =
        reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_string()
            ? server::ErrorCodeFromName(reply.body["error"].get<std::string>())
            : std::nullopt;
    error.error = code.value_or(server::ErrorCode::InvalidRequest);
    error.errorMessage = reply.body.is_object() && reply.body.contains("message") &&
                                 reply.body["message"].is_string()
                             ? reply.body["message"].get<std::string>()
                             : std::string("the service sent an answer without an error report");
    return error;
}

}  // namespace

BackendClient& BackendClient::Instance() {
    static BackendClient client;
    // Registers the reset hook once. A reset empties the client but does not destroy it, so
    // references from Instance() stay valid.
    static const bool hooked = [] {
        engine::Process::OnReset([] { client.Reset(); });
        return true;
    }();
    (void)hooked;
    return client;
}

// Pending handlers are discarded without being run, so their callers hear neither success nor
// failure.
void BackendClient::Reset() {
    transport_.reset();
    pending_.clear();
    unsent_.clear();
    unsentFrame_.clear();
    // Ids start over, which is why the transport and the pending calls are dropped as well: a late
    // reply with id 1 could otherwise be matched to a new call 1.
    nextId_ = 1;
    ticket_.clear();
    playerId_.clear();
}

// Update polls just the current transport, so answers still waiting in a replaced one are not
// collected.
void BackendClient::SetTransport(std::shared_ptr<IBackendTransport> transport) {
    transport_ = std::move(transport);
}

void BackendClient::Send(const std::string& request, const nlohmann::json& body, Handler handler) {
    const std::uint64_t id = nextId_++;
    // The handler is filed before anything is sent, so the id can be matched as soon as a reply
    // exists.
    pending_[id] = PendingCall{request, std::move(handler)};
    engine::Trace::Record("backend.request", request);
    if (!transport_) {
        // A missing transport produces an ordinary failed reply (`ok` keeps its default of false),
        // so it takes the same route through Update and the error handling as a service failure.
        TransportReply reply;
        reply.id = id;
        reply.body = {{"error", "NetworkError"}, {"message", "no backend service is configured"}};
        unsent_.push_back(std::move(reply));
        unsentFrame_[id] = engine::Time::frameCount();
        return;
    }
    // The ticket is read at this moment. A request sent before the login answer has been delivered
    // still carries the earlier ticket, or none.
    transport_->Send(TransportCall{id, request, ticket_, body.dump()});
}

void BackendClient::Update() {
    // Replies are gathered first and handled afterwards, because a handler may call Send, which
    // can add to unsent_ and would disturb the loop over it.
    std::vector<TransportReply> replies;
    const long long frame = engine::Time::frameCount();
    for (auto it = unsent_.begin(); it != unsent_.end();) {
        // The strict comparison keeps the answer out of the frame of the call: a request that
        // failed in frame 10 is delivered in frame 11 at the earliest.
        if (unsentFrame_[it->id] < frame) {
            unsentFrame_.erase(it->id);
            replies.push_back(std::move(*it));
            it = unsent_.erase(it);
        } else {
            ++it;
        }
    }
    if (transport_) {
        auto arrived = transport_->Poll();
        for (auto& reply : arrived) {
            replies.push_back(std::move(reply));
        }
    }
    for (const auto& reply : replies) {
        auto found = pending_.find(reply.id);
        if (found == pending_.end()) {
            continue;  // a call from before a reset
        }
        // The call is moved out and erased before its handler runs. The handler may send requests
        // or trigger a reset that clears pending_, and PendingCount no longer includes this call
        // while it runs.
        PendingCall call = std::move(found->second);
        pending_.erase(found);
        if (reply.ok) {
            engine::Trace::Record("backend.answer", call.request + " ok");
        } else {
            engine::Trace::Record("backend.answer",
                                  call.request + " " + ErrorFrom(call.request, reply).ErrorName());
        }
        call.handler(reply);
    }
}

// Wraps typed callbacks in a raw reply handler. Each reply leads to either the success or the
// failure callback, and both may be empty. T must be default-constructible and readable from JSON.
template <typename T>
void BackendClient::Call(const std::string& request, const nlohmann::json& body,
                         Success<T> onSuccess, Failure onError) {
    Send(request, body,
         [request, onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportReply& reply) {
             if (!reply.ok) {
                 if (onError) {
                     onError(ErrorFrom(request, reply));
                 }
                 return;
             }
             T value;
             try {
                 // Just the conversion is inside the try block. A JSON exception thrown by the
                 // caller's own success callback is therefore not mistaken for a malformed answer.
                 value = reply.body.get<T>();
             } catch (const nlohmann::json::exception& e) {
                 if (onError) {
                     onError(BackendError{server::ErrorCode::InvalidRequest, request,
                                          std::string("the answer does not fit: ") + e.what()});
                 }
                 return;
             }
             if (onSuccess) {
                 onSuccess(value);
             }
         });
}

void BackendClient::LoginWithCustomId(const server::LoginWithCustomIdRequest& request,
                                      Success<server::LoginWithCustomIdResult> onSuccess,
                                      Failure onError) {
    // T is named explicitly because it cannot be deduced from a lambda; the other requests pass a
    // Success object, which reveals it.
    Call<server::LoginWithCustomIdResult>(
        "login", request,
        [this, onSuccess = std::move(onSuccess)](const server::LoginWithCustomIdResult& result) {
            // The session is stored before the caller's callback runs, so requests sent from that
            // callback already carry the new ticket. A failed login does not reach this code and
            // leaves the current session untouched.
            ticket_ = result.sessionTicket;
            playerId_ = result.playerId;
            if (onSuccess) {
                onSuccess(result);
            }
        },
        std::move(onError));
}

void BackendClient::GetLeaderboardAroundPlayer(
    const server::GetLeaderboardAroundPlayerRequest& request,
    Success<server::LeaderboardResult> onSuccess, Failure onError) {
    // The request record converts implicitly to JSON, and the result type follows from onSuccess.
    // The string is the name under which the service receives the request, so it must match the
    // service's own spelling.
    Call("leaderboardAroundPlayer", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetLeaderboard(const server::GetLeaderboardRequest& request,
                                   Success<server::LeaderboardResult> onSuccess, Failure onError) {
    Call("leaderboard", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetTitleData(const server::GetTitleDataRequest& request,
                                 Success<server::GetTitleDataResult> onSuccess, Failure onError) {
    Call("titleData", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetPlayerProfile(const server::GetPlayerProfileRequest& request,
                                     Success<server::GetPlayerProfileResult> onSuccess,
                                     Failure onError) {
    Call("playerProfile", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateDisplayName(const server::UpdateDisplayNameRequest& request,
                                      Success<server::UpdateDisplayNameResult> onSuccess,
                                      Failure onError) {
    Call("updateDisplayName", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateAvatarUrl(const server::UpdateAvatarUrlRequest& request,
                                    Success<server::EmptyResult> onSuccess, Failure onError) {
    Call("updateAvatarUrl", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetUserPublisherData(const server::GetUserPublisherDataRequest& request,
                                         Success<server::GetUserPublisherDataResult> onSuccess,
                                         Failure onError) {
    Call("publisherData", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdateUserPublisherData(
    const server::UpdateUserPublisherDataRequest& request,
    Success<server::UpdateUserPublisherDataResult> onSuccess, Failure onError) {
    Call("updatePublisherData", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::UpdatePlayerStatistics(const server::UpdatePlayerStatisticsRequest& request,
                                           Success<server::EmptyResult> onSuccess,
                                           Failure onError) {
    Call("updateStatistics", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetContentDownloadUrl(const server::GetContentDownloadUrlRequest& request,
                                          Success<server::GetContentDownloadUrlResult> onSuccess,
                                          Failure onError) {
    Call("contentDownloadUrl", request, std::move(onSuccess), std::move(onError));
}

void BackendClient::DownloadContent(const std::string& url, Success<Bytes> onSuccess,
                                    Failure onError) {
    // Uses Send directly because the content arrives as Base64 text in a "bytes" field and needs
    // decoding, not a record conversion. The nested braces build a JSON object with one key.
    Send("downloadContent", {{"url", url}},
         [onSuccess = std::move(onSuccess),
          onError = std::move(onError)](const TransportReply& reply) {
             if (!reply.ok) {
                 if (onError) {
                     onError(ErrorFrom("downloadContent", reply));
                 }
                 return;
             }
             // A missing field, a value that is not a string and undecodable text all end as an
             // empty optional and share one error. The test is on the optional, not on the number
             // of bytes.
             const auto bytes = reply.body.is_object() && reply.body.contains("bytes") &&
                                        reply.body["bytes"].is_string()
                                    ? server::Base64::Decode(reply.body["bytes"].get<std::string>())
                                    : std::nullopt;
             if (!bytes) {
                 if (onError) {
                     onError(BackendError{server::ErrorCode::InvalidRequest, "downloadContent",
                                          "the answer carries no readable content"});
                 }
                 return;
             }
             if (onSuccess) {
                 onSuccess(*bytes);
             }
         });
}

void BackendClient::ForgetAllCredentials() {
    // Without a session there is nothing to end, so no request is sent.
    if (ticket_.empty()) {
        return;
    }
    // This must come before the ticket is cleared, since Send copies the ticket into the call to
    // identify the session. The do-nothing handler is needed because Update invokes it without a
    // check, and calling an empty std::function throws.
    Send("forgetCredentials", nlohmann::json::object(), [](const TransportReply&) {});
    ticket_.clear();
    playerId_.clear();
}

}  // namespace platform::backend
