#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/records/GetContentDownloadUrl.h"
#include "server/records/GetLeaderboard.h"
#include "server/records/GetPlayerProfile.h"
#include "server/records/GetTitleData.h"
#include "server/records/LoginWithCustomId.h"
#include "server/records/UpdateAvatarUrl.h"
#include "server/records/UpdateDisplayName.h"
#include "server/records/UpdatePlayerStatistics.h"
#include "server/records/UserPublisherData.h"

#include "platform/backend/BackendError.h"
#include "platform/backend/IBackendTransport.h"

namespace platform::backend {

// The backend client the game uses: one asynchronous call per service request. Every answer
// (success, or a BackendError with the code name and a report) is delivered by Update(), on
// the main thread, in a frame after the call; never inside the call. The client keeps the
// session ticket of its last successful login and sends it with every later request.
//
// One client serves the process (Instance()); the host gives it a transport with
// SetTransport. Without a transport every request fails as NetworkError. A process reset
// drops the transport, the session and every pending answer.
class BackendClient {
public:
    template <typename T>
    using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const BackendError&)>;
    using Bytes = std::vector<std::uint8_t>;

    static BackendClient& Instance();

    void SetTransport(std::shared_ptr<IBackendTransport> transport);
    IBackendTransport* transport() const { return transport_.get(); }

    // Delivers the answers that have arrived, in arrival order. Callbacks may send requests.
    void Update();

    // [SECTION] Requests
    void LoginWithCustomId(const server::LoginWithCustomIdRequest& request,
                           Success<server::LoginWithCustomIdResult> onSuccess, Failure onError);
    void GetLeaderboardAroundPlayer(const server::GetLeaderboardAroundPlayerRequest& request,
                                    Success<server::LeaderboardResult> onSuccess, Failure onError);
    void GetLeaderboard(const server::GetLeaderboardRequest& request,
                        Success<server::LeaderboardResult> onSuccess, Failure onError);
    void GetTitleData(const server::GetTitleDataRequest& request,
                      Success<server::GetTitleDataResult> onSuccess, Failure onError);
    void GetPlayerProfile(const server::GetPlayerProfileRequest& request,
                          Success<server::GetPlayerProfileResult> onSuccess, Failure onError);
    void UpdateDisplayName(const server::UpdateDisplayNameRequest& request,
                           Success<server::UpdateDisplayNameResult> onSuccess, Failure onError);
    void UpdateAvatarUrl(const server::UpdateAvatarUrlRequest& request,
                         Success<server::EmptyResult> onSuccess, Failure onError);
    void GetUserPublisherData(const server::GetUserPublisherDataRequest& request,
                              Success<server::GetUserPublisherDataResult> onSuccess,
                              Failure onError);
    void UpdateUserPublisherData(const server::UpdateUserPublisherDataRequest& request,
                                 Success<server::UpdateUserPublisherDataResult> onSuccess,
                                 Failure onError);
    void UpdatePlayerStatistics(const server::UpdatePlayerStatisticsRequest& request,
                                Success<server::EmptyResult> onSuccess, Failure onError);
    void GetContentDownloadUrl(const server::GetContentDownloadUrlRequest& request,
                               Success<server::GetContentDownloadUrlResult> onSuccess,
                               Failure onError);
    // Fetches the bytes behind a content download link.
    void DownloadContent(const std::string& url, Success<Bytes> onSuccess, Failure onError);

    // Forgets the session at once (IsClientLoggedIn turns false) and tells the service to end
    // it; the service's answer is not waited for.
    void ForgetAllCredentials();

    bool IsClientLoggedIn() const { return !ticket_.empty(); }
    const std::string& playerId() const { return playerId_; }
    // Calls sent whose answers have not been delivered yet.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    using Handler = std::function<void(const TransportReply&)>;
    struct PendingCall {
        std::string request;
        Handler handler;
    };

    void Send(const std::string& request, const nlohmann::json& body, Handler handler);
    template <typename T>
    void Call(const std::string& request, const nlohmann::json& body, Success<T> onSuccess,
              Failure onError);
    void Reset();

    std::shared_ptr<IBackendTransport> transport_;
    std::map<std::uint64_t, PendingCall> pending_;
    // Answers of calls that could not be sent at all (no transport), delivered like others.
    std::vector<TransportReply> unsent_;
    std::map<std::uint64_t, long long> unsentFrame_;
    std::uint64_t nextId_ = 1;
    std::string ticket_;
    std::string playerId_;
};

}  // namespace platform::backend
