#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Database.h"
#include "server/LoginThrottle.h"
#include "server/RateLimiter.h"
#include "server/ServiceOptions.h"
#include "server/ServiceResult.h"
#include "server/records/GetContentDownloadUrl.h"
#include "server/records/GetLeaderboard.h"
#include "server/records/GetPlayerProfile.h"
#include "server/records/GetTitleData.h"
#include "server/records/LoginWithCustomId.h"
#include "server/records/UpdateAvatarUrl.h"
#include "server/records/UpdateDisplayName.h"
#include "server/records/UpdatePlayerStatistics.h"
#include "server/records/UserPublisherData.h"
#include "server/store/ServiceStore.h"

namespace server {

// The game's backend: accounts by custom id, session tickets, profiles, publisher data,
// statistics with their boards, title data and content.
//
// Every request but login carries the session ticket of a login; a missing, unknown or expired
// ticket is refused with NotAuthenticated. Writes always apply to the ticket's own player,
// whatever a request names. Each write is one committed transaction: a refused or failed
// request changes nothing. The typed calls throw DatabaseError when storage fails; Handle turns
// that into ServiceUnavailable. Not thread-safe: one caller at a time (the HTTP layer
// gives each worker a service of its own over PostgreSQL, one for all over SQLite); several
// processes may share one database.
//
//   server::BackendService service(":memory:");
//   auto login = service.LoginWithCustomId({"device-1", true});
//   auto board = service.GetLeaderboard(login.value().sessionTicket,
//   {"GlobalKillLeaderboard_MaxNum"});
class BackendService {
public:
    // Opens (creating and migrating) the database: an SQLite file path, ":memory:" for a
    // throwaway one, or "postgresql://..." for PostgreSQL (ServiceStore::Open). Throws
    // DatabaseError when it cannot be opened, is not the service's, or has a newer schema.
    explicit BackendService(const std::string& databasePath, ServiceOptions options = {});
    ~BackendService();

    // [SECTION] Requests
    // `originCountry` is where the connection comes from (a two-letter code) when known; it
    // becomes one of the player's locations. `originAddress` is the connection's address when
    // the login came over a network; such logins are bounded per address and per device.
    ServiceResult<LoginWithCustomIdResult> LoginWithCustomId(
        const LoginWithCustomIdRequest& request,
        const std::optional<std::string>& originCountry = std::nullopt,
        const std::string& originAddress = {});
    ServiceResult<LeaderboardResult> GetLeaderboard(const std::string& ticket,
                                                    const GetLeaderboardRequest& request);
    ServiceResult<LeaderboardResult> GetLeaderboardAroundPlayer(
        const std::string& ticket, const GetLeaderboardAroundPlayerRequest& request);
    ServiceResult<GetTitleDataResult> GetTitleData(const std::string& ticket,
                                                   const GetTitleDataRequest& request);
    ServiceResult<GetPlayerProfileResult> GetPlayerProfile(const std::string& ticket,
                                                           const GetPlayerProfileRequest& request);
    ServiceResult<UpdateDisplayNameResult> UpdateDisplayName(
        const std::string& ticket, const UpdateDisplayNameRequest& request);
    ServiceResult<EmptyResult> UpdateAvatarUrl(const std::string& ticket,
                                               const UpdateAvatarUrlRequest& request);
    ServiceResult<GetUserPublisherDataResult> GetUserPublisherData(
        const std::string& ticket, const GetUserPublisherDataRequest& request);
    ServiceResult<UpdateUserPublisherDataResult> UpdateUserPublisherData(
        const std::string& ticket, const UpdateUserPublisherDataRequest& request);
    ServiceResult<EmptyResult> UpdatePlayerStatistics(const std::string& ticket,
                                                      const UpdatePlayerStatisticsRequest& request);
    ServiceResult<GetContentDownloadUrlResult> GetContentDownloadUrl(
        const std::string& ticket, const GetContentDownloadUrlRequest& request);
    // Ends the ticket's session.
    ServiceResult<EmptyResult> ForgetCredentials(const std::string& ticket);
    // The bytes behind a content download link (the link is the credential).
    ServiceResult<std::vector<std::uint8_t>> DownloadContent(const std::string& url);

    // [SECTION] JSON form
    // The request names of the JSON form, in a fixed order.
    static const std::vector<std::string>& RequestNames();
    struct JsonReply {
        bool ok = false;
        // The answer record, or {"error": code name, "message": text}.
        nlohmann::json body;
    };
    // Parses `body` (RequestParser), runs the named request and answers in JSON. Bad JSON, an
    // unknown name or members of the wrong type give InvalidRequest; nothing is written then.
    // Every answer serialises: messages quote outside bytes only as valid UTF-8.
    JsonReply Handle(std::string_view request, const std::string& ticket, std::string_view body,
                     const std::optional<std::string>& originCountry = std::nullopt,
                     const std::string& originAddress = {});

    // [SECTION] Operator calls (not reachable by players)
    void SetTitleData(const std::string& key, const std::string& value);
    // Sets a title-data value only when the key has none, so an operator's choice stays.
    void SeedTitleData(const std::string& key, const std::string& value);
    // Stores a content item under a key; throws std::invalid_argument for a bad key.
    void PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes);
    // Players with an account.
    long long PlayerCount();
    // Whether every board's order is in memory; until then board requests are answered more
    // slowly (an SQLite file's boards load on a thread of their own at start).
    bool BoardsLoaded();

    const ServiceOptions& options() const { return options_; }
    // The SQLite store's database; throws DatabaseError for another engine.
    Database& database();

private:
    struct Caller {
        std::int64_t player = 0;
        std::string ticketHash;
    };

    long long Now() const;
    // `bytes` bytes of hex: random bytes mixed with what makes this draw unique in the
    // database (a login counter and the custom id), so a seeded generator that repeats its
    // sequence on every run still gives new ids.
    std::string UniqueHex(std::size_t bytes, std::int64_t counter, const std::string& customId);
    ServiceResult<Caller> Authenticate(const std::string& ticket);
    bool IsStatistic(const std::string& name) const;
    // The rows of a board's places, their players read in one call.
    ServiceResult<LeaderboardResult> BoardSlice(const std::string& statistic, std::size_t start,
                                                std::size_t count, const LeaderboardShow& show);

    ServiceOptions options_;
    std::unique_ptr<ServiceStore> store_;
    // Requests per player, whatever session they come on, when the store does not count them
    // for every process.
    std::shared_ptr<RateLimiter> playerRates_;
    std::shared_ptr<LoginThrottle> logins_;
};

}  // namespace server
