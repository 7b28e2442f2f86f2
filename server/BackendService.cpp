#include "server/BackendService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include "server/Base64.h"
#include "server/ServiceLimits.h"
#include "server/TextRules.h"
#include "server/records/RequestParser.h"

// [SECTION] Helpers
// [SECTION] Construction
// [SECTION] Sessions
// [SECTION] Login and profile
// [SECTION] Publisher data
// [SECTION] Statistics and boards
// [SECTION] Title data and content
// [SECTION] JSON form

namespace server {

namespace {

using Limits = ServiceLimits;

// [SECTION] Helpers

ServiceError Fail(ErrorCode code, std::string message) {
    return ServiceError{code, std::move(message)};
}

std::string Hex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

// Tickets are stored only as their digest, so a copy of the database grants no session.
std::string TicketHash(const std::string& ticket) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(ticket.data(), ticket.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw DatabaseError("cannot hash a session ticket");
    }
    return std::string(reinterpret_cast<const char*>(digest), size);
}

long long SystemNowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void OsRandomBytes(std::uint8_t* data, std::size_t size) {
    if (RAND_bytes(data, static_cast<int>(size)) != 1) {
        throw DatabaseError("the OS random generator failed");
    }
}

bool IsCountryCode(const std::string& code) {
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
           std::isupper(static_cast<unsigned char>(code[1]));
}

// Every number of every request is a 32-bit integer; anything else (fractions, huge values)
// would be truncated or wrap on conversion, so it is refused instead.
bool OnlyInt32Numbers(const nlohmann::json& json) {
    if (json.is_number_float()) {
        return false;
    }
    if (json.is_number_unsigned()) {
        return json.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        return value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max();
    }
    if (json.is_structured()) {
        for (const auto& item : json) {
            if (!OnlyInt32Numbers(item)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// [SECTION] Construction

BackendService::BackendService(const std::string& databasePath, ServiceOptions options)
    : options_(std::move(options)),
      db_(databasePath),
      checkpointer_(db_),
      boards_(db_, options_.statistics),
      playerRates_(options_.requestsPerMinute),
      logins_(options_.loginsPerMinutePerAddress, options_.loginsPerMinutePerDevice) {
    if (!options_.nowMillis) {
        options_.nowMillis = SystemNowMillis;
    }
    if (!options_.randomBytes) {
        options_.randomBytes = OsRandomBytes;
    }
}

BackendService::~BackendService() = default;

long long BackendService::Now() const {
    return options_.nowMillis();
}

std::string BackendService::UniqueHex(std::size_t bytes, std::int64_t counter,
                                      const std::string& customId) {
    std::vector<std::uint8_t> random(16);
    options_.randomBytes(random.data(), random.size());
    std::string material(reinterpret_cast<const char*>(random.data()), random.size());
    material += std::to_string(counter) + '\n' + customId;
    const std::string digest = TicketHash(material);
    return Hex(reinterpret_cast<const std::uint8_t*>(digest.data()),
               std::min(bytes, digest.size()));
}

// [SECTION] Sessions

ServiceResult<BackendService::Caller> BackendService::Authenticate(const std::string& ticket) {
    if (ticket.empty()) {
        return Fail(ErrorCode::NotAuthenticated, "the request carries no session ticket");
    }
    const std::string hash = TicketHash(ticket);
    Statement find(db_, "SELECT player, expires FROM sessions WHERE ticket_hash = ?");
    find.BindBlob(1, hash.data(), hash.size());
    if (!find.Step()) {
        return Fail(ErrorCode::NotAuthenticated, "unknown session ticket");
    }
    const std::int64_t player = find.Int(0);
    const long long now = Now();
    if (find.Int(1) <= now) {
        return Fail(ErrorCode::NotAuthenticated, "the session has expired; log in again");
    }
    if (!playerRates_.Admit(std::to_string(player), now)) {
        return Fail(ErrorCode::TooManyRequests,
                    "more than " + std::to_string(options_.requestsPerMinute) +
                        " requests in a minute for this player; wait and retry");
    }
    return Caller{player, hash};
}

ServiceResult<EmptyResult> BackendService::ForgetCredentials(const std::string& ticket) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    Transaction transaction(db_);
    Statement end(db_, "DELETE FROM sessions WHERE ticket_hash = ?");
    end.BindBlob(1, caller.value().ticketHash.data(), caller.value().ticketHash.size()).Run();
    transaction.Commit();
    return EmptyResult{};
}

// [SECTION] Login and profile

ServiceResult<LoginWithCustomIdResult> BackendService::LoginWithCustomId(
    const LoginWithCustomIdRequest& request, const std::optional<std::string>& originCountry,
    const std::string& originAddress) {
    if (request.customId.empty() || request.customId.size() > Limits::kMaxCustomIdBytes ||
        !TextRules::IsPlainText(request.customId)) {
        return Fail(ErrorCode::InvalidCustomId, "the custom id must be 1 to " +
                                                    std::to_string(Limits::kMaxCustomIdBytes) +
                                                    " bytes of text without control characters");
    }
    const long long now = Now();
    if (auto refused = logins_.Admit(originAddress, request.customId, now)) {
        return *refused;
    }
    Transaction transaction(db_);
    Statement count(db_,
                    "INSERT INTO counters (name, value) VALUES ('logins', 1) ON CONFLICT (name) "
                    "DO UPDATE SET value = value + 1 RETURNING value");
    count.Step();
    const std::int64_t login = count.Int(0);
    count.Reset();
    LoginWithCustomIdResult result;
    std::int64_t player = 0;
    {
        Statement find(db_, "SELECT id, public_id FROM players WHERE custom_id = ?");
        find.Bind(1, request.customId);
        if (find.Step()) {
            player = find.Int(0);
            result.playerId = find.Text(1);
        }
    }
    if (player == 0) {
        if (!request.createAccount) {
            return Fail(ErrorCode::AccountNotFound, "no account for this custom id");
        }
        // 64 random bits; a clash (practically never) draws again.
        for (int attempt = 0; attempt < 8 && player == 0; ++attempt) {
            const std::string publicId = UniqueHex(8, login, request.customId);
            Statement taken(db_, "SELECT 1 FROM players WHERE public_id = ?");
            if (taken.Bind(1, publicId).Step()) {
                continue;
            }
            Statement insert(
                db_, "INSERT INTO players (public_id, custom_id, created) VALUES (?, ?, ?)");
            insert.Bind(1, publicId).Bind(2, request.customId).Bind(3, now).Run();
            player = sqlite3_last_insert_rowid(db_.handle());
            result.playerId = publicId;
            result.newlyCreated = true;
        }
        if (player == 0) {
            return Fail(ErrorCode::ServiceUnavailable, "cannot allocate a player id");
        }
    }
    if (originCountry && IsCountryCode(*originCountry)) {
        Statement seen(
            db_,
            "INSERT INTO locations (player, country, last_login) VALUES (?, ?, ?) "
            "ON CONFLICT (player, country) DO UPDATE SET last_login = excluded.last_login");
        seen.Bind(1, player).Bind(2, *originCountry).Bind(3, now).Run();
    }
    // A seeded generator (the deterministic mode) can repeat a ticket of an earlier run.
    std::string hash;
    for (int attempt = 0; attempt < 8; ++attempt) {
        result.sessionTicket = UniqueHex(16, login, request.customId);
        hash = TicketHash(result.sessionTicket);
        Statement taken(db_, "SELECT 1 FROM sessions WHERE ticket_hash = ?");
        if (!taken.BindBlob(1, hash.data(), hash.size()).Step()) {
            break;
        }
        hash.clear();
    }
    if (hash.empty()) {
        return Fail(ErrorCode::ServiceUnavailable, "cannot allocate a session ticket");
    }
    Statement expired(db_, "DELETE FROM sessions WHERE expires <= ?");
    expired.Bind(1, now).Run();
    Statement session(
        db_, "INSERT INTO sessions (ticket_hash, player, expires, login) VALUES (?, ?, ?, ?)");
    session.BindBlob(1, hash.data(), hash.size())
        .Bind(2, player)
        .Bind(3, now + options_.sessionLifetimeSeconds * 1000)
        .Bind(4, login)
        .Run();
    // The new session always stays; of the others the most recently made ones fill the rest.
    // Expiry alone cannot order them: logins within one millisecond expire together.
    Statement trim(db_,
                   "DELETE FROM sessions WHERE player = ?1 AND ticket_hash <> ?3 AND ticket_hash "
                   "NOT IN (SELECT ticket_hash FROM sessions WHERE player = ?1 AND "
                   "ticket_hash <> ?3 ORDER BY login DESC, expires DESC LIMIT ?2)");
    trim.Bind(1, player)
        .Bind(2, static_cast<std::int64_t>(std::max(options_.sessionsPerPlayer, 1) - 1))
        .BindBlob(3, hash.data(), hash.size())
        .Run();
    transaction.Commit();
    return result;
}

std::optional<BackendService::PlayerRow> BackendService::PlayerById(std::int64_t id) {
    Statement find(db_,
                   "SELECT id, public_id, display_name, avatar_url, created, data_version "
                   "FROM players WHERE id = ?");
    if (!find.Bind(1, id).Step()) {
        return std::nullopt;
    }
    PlayerRow row;
    row.id = find.Int(0);
    row.publicId = find.Text(1);
    if (!find.IsNull(2)) {
        row.displayName = find.Text(2);
    }
    if (!find.IsNull(3)) {
        row.avatarUrl = find.Text(3);
    }
    row.created = find.Int(4);
    row.dataVersion = find.Int(5);
    return row;
}

std::optional<BackendService::PlayerRow> BackendService::PlayerByPublicId(
    const std::string& publicId) {
    Statement find(db_, "SELECT id FROM players WHERE public_id = ?");
    if (!find.Bind(1, publicId).Step()) {
        return std::nullopt;
    }
    return PlayerById(find.Int(0));
}

std::unique_ptr<Statement> BackendService::LocationsStatement() {
    return std::make_unique<Statement>(db_,
                                       "SELECT country, last_login FROM locations WHERE player = ? "
                                       "ORDER BY last_login DESC, country ASC LIMIT ?");
}

std::vector<PlayerLocation> BackendService::LocationsOf(Statement& find, std::int64_t player) {
    find.Bind(1, player).Bind(2, static_cast<std::int64_t>(Limits::kMaxLocationsShown));
    std::vector<PlayerLocation> locations;
    while (find.Step()) {
        locations.push_back(PlayerLocation{find.Text(0), find.Int(1)});
    }
    find.Reset();
    return locations;
}

ServiceResult<GetPlayerProfileResult> BackendService::GetPlayerProfile(
    const std::string& ticket, const GetPlayerProfileRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    const auto row = request.playerId.empty() ? PlayerById(caller.value().player)
                                              : PlayerByPublicId(request.playerId);
    if (!row) {
        return Fail(ErrorCode::AccountNotFound, "no player with id \"" + request.playerId + "\"");
    }
    GetPlayerProfileResult result;
    auto& profile = result.playerProfile;
    profile.playerId = row->publicId;
    if (request.showDisplayName) {
        profile.displayName = row->displayName;
    }
    if (request.showAvatarUrl) {
        profile.avatarUrl = row->avatarUrl;
    }
    if (request.showCreated) {
        profile.created = row->created;
    }
    if (request.showLocations) {
        profile.locations = LocationsOf(*LocationsStatement(), row->id);
    }
    return result;
}

ServiceResult<UpdateDisplayNameResult> BackendService::UpdateDisplayName(
    const std::string& ticket, const UpdateDisplayNameRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    const auto length = TextRules::CodePoints(request.displayName);
    if (!length || !TextRules::IsPlainText(request.displayName) ||
        *length < Limits::kMinDisplayNameChars || *length > Limits::kMaxDisplayNameChars) {
        return Fail(ErrorCode::InvalidDisplayName,
                    "a display name is 3 to 24 characters of text without control characters");
    }
    Transaction transaction(db_);
    Statement update(db_, "UPDATE players SET display_name = ? WHERE id = ?");
    update.Bind(1, request.displayName).Bind(2, caller.value().player).Run();
    transaction.Commit();
    return UpdateDisplayNameResult{request.displayName};
}

ServiceResult<EmptyResult> BackendService::UpdateAvatarUrl(const std::string& ticket,
                                                           const UpdateAvatarUrlRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.imageUrl.size() > Limits::kMaxAvatarUrlBytes ||
        !TextRules::IsPlainText(request.imageUrl)) {
        return Fail(ErrorCode::InvalidAvatarUrl, "an avatar address is at most " +
                                                     std::to_string(Limits::kMaxAvatarUrlBytes) +
                                                     " bytes of text without control characters");
    }
    Transaction transaction(db_);
    Statement update(db_, "UPDATE players SET avatar_url = ? WHERE id = ?");
    update.Bind(1, request.imageUrl).Bind(2, caller.value().player).Run();
    transaction.Commit();
    return EmptyResult{};
}

// [SECTION] Publisher data

ServiceResult<GetUserPublisherDataResult> BackendService::GetUserPublisherData(
    const std::string& ticket, const GetUserPublisherDataRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.keys.size() > Limits::kMaxKeysPerRequest) {
        return Fail(ErrorCode::InvalidRequest,
                    "at most " + std::to_string(Limits::kMaxKeysPerRequest) + " keys per request");
    }
    const auto row = request.playerId.empty() ? PlayerById(caller.value().player)
                                              : PlayerByPublicId(request.playerId);
    if (!row) {
        return Fail(ErrorCode::AccountNotFound, "no player with id \"" + request.playerId + "\"");
    }
    const bool own = row->id == caller.value().player;
    const std::set<std::string> wanted(request.keys.begin(), request.keys.end());
    GetUserPublisherDataResult result;
    result.dataVersion = row->dataVersion;
    Statement find(db_,
                   "SELECT key, value, permission, updated FROM publisher_data WHERE player = ? "
                   "ORDER BY key");
    find.Bind(1, row->id);
    while (find.Step()) {
        const auto permission =
            find.Int(2) == 1 ? UserDataPermission::Public : UserDataPermission::Private;
        std::string key = find.Text(0);
        if ((!own && permission != UserDataPermission::Public) ||
            (!wanted.empty() && wanted.count(key) == 0)) {
            continue;
        }
        result.data.emplace(std::move(key), UserDataRecord{find.Text(1), permission, find.Int(3)});
    }
    return result;
}

ServiceResult<UpdateUserPublisherDataResult> BackendService::UpdateUserPublisherData(
    const std::string& ticket, const UpdateUserPublisherDataRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    const std::size_t changes = request.data.size() + request.keysToRemove.size();
    if (changes == 0 || changes > Limits::kMaxPublisherEntriesPerRequest) {
        return Fail(ErrorCode::InvalidPublisherData,
                    "an update writes or removes 1 to " +
                        std::to_string(Limits::kMaxPublisherEntriesPerRequest) + " entries");
    }
    for (const auto& [key, value] : request.data) {
        if (!TextRules::IsKey(key, Limits::kMaxPublisherKeyBytes)) {
            return Fail(ErrorCode::InvalidPublisherData,
                        "a publisher-data key is 1 to " +
                            std::to_string(Limits::kMaxPublisherKeyBytes) +
                            " letters, digits or _.- characters");
        }
        if (value.size() > Limits::kMaxPublisherValueBytes || !TextRules::CodePoints(value)) {
            return Fail(ErrorCode::InvalidPublisherData,
                        "the value of \"" + key + "\" is not UTF-8 text of at most " +
                            std::to_string(Limits::kMaxPublisherValueBytes) + " bytes");
        }
    }
    for (const auto& key : request.keysToRemove) {
        if (!TextRules::IsKey(key, Limits::kMaxPublisherKeyBytes)) {
            return Fail(ErrorCode::InvalidPublisherData, "a key to remove is not a valid key");
        }
    }
    const std::int64_t player = caller.value().player;
    const long long now = Now();
    const int permission = request.permission == UserDataPermission::Public ? 1 : 0;
    Transaction transaction(db_);
    for (const auto& key : request.keysToRemove) {
        Statement remove(db_, "DELETE FROM publisher_data WHERE player = ? AND key = ?");
        remove.Bind(1, player).Bind(2, key).Run();
    }
    Statement write(db_,
                    "INSERT INTO publisher_data (player, key, value, permission, updated) "
                    "VALUES (?, ?, ?, ?, ?) ON CONFLICT (player, key) DO UPDATE SET "
                    "value = excluded.value, permission = excluded.permission, "
                    "updated = excluded.updated");
    for (const auto& [key, value] : request.data) {
        write.Bind(1, player).Bind(2, key).Bind(3, value).Bind(4, std::int64_t{permission});
        write.Bind(5, now).Run();
        write.Reset();
    }
    Statement count(db_, "SELECT COUNT(*) FROM publisher_data WHERE player = ?");
    count.Bind(1, player).Step();
    if (static_cast<std::size_t>(count.Int(0)) > Limits::kMaxPublisherEntriesPerPlayer) {
        return Fail(ErrorCode::InvalidPublisherData,
                    "a player keeps at most " +
                        std::to_string(Limits::kMaxPublisherEntriesPerPlayer) + " entries");
    }
    Statement bump(db_,
                   "UPDATE players SET data_version = data_version + 1 WHERE id = ? "
                   "RETURNING data_version");
    bump.Bind(1, player).Step();
    UpdateUserPublisherDataResult result{bump.Int(0)};
    bump.Reset();
    transaction.Commit();
    return result;
}

// [SECTION] Statistics and boards

bool BackendService::IsStatistic(const std::string& name) const {
    return std::find(options_.statistics.begin(), options_.statistics.end(), name) !=
           options_.statistics.end();
}

ServiceResult<EmptyResult> BackendService::UpdatePlayerStatistics(
    const std::string& ticket, const UpdatePlayerStatisticsRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.statistics.empty() ||
        request.statistics.size() > Limits::kMaxStatisticsPerRequest) {
        return Fail(ErrorCode::InvalidRequest,
                    "an update carries 1 to " + std::to_string(Limits::kMaxStatisticsPerRequest) +
                        " statistics");
    }
    std::set<std::string> seen;
    for (const auto& update : request.statistics) {
        if (!IsStatistic(update.statisticName)) {
            return Fail(ErrorCode::StatisticNotFound,
                        "the title has no statistic \"" + update.statisticName + "\"");
        }
        if (!seen.insert(update.statisticName).second) {
            return Fail(ErrorCode::InvalidRequest,
                        "the statistic \"" + update.statisticName + "\" is named twice");
        }
        if (update.value < 0 || update.value > Limits::kMaxStatisticValue) {
            return Fail(ErrorCode::InvalidStatisticValue,
                        "a statistic value lies between 0 and " +
                            std::to_string(Limits::kMaxStatisticValue));
        }
    }
    const std::int64_t player = caller.value().player;
    std::vector<std::pair<std::string, BoardCache::Key>> changes;
    Transaction transaction(db_);
    // Under the write lock, so `reached` follows the order of commits across processes.
    std::int64_t reached = boards_.NextReached();
    // The highest total stays: a stale device never lowers a place, and an equal value keeps
    // the moment it was first reached. RETURNING answers only for a row written.
    Statement write(db_,
                    "INSERT INTO statistics (name, player, value, reached) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (name, player) DO UPDATE SET value = excluded.value, "
                    "reached = excluded.reached WHERE excluded.value > statistics.value "
                    "RETURNING value");
    for (const auto& update : request.statistics) {
        write.Bind(1, update.statisticName).Bind(2, player).Bind(3, std::int64_t{update.value});
        if (write.Bind(4, reached).Step()) {
            changes.emplace_back(update.statisticName,
                                 BoardCache::Key{update.value, reached, player});
            ++reached;
        }
        write.Reset();
    }
    transaction.Commit();
    // Only after the commit, so a failed write leaves the boards as stored.
    for (const auto& [statistic, key] : changes) {
        boards_.Applied(statistic, key);
    }
    return EmptyResult{};
}

ServiceResult<LeaderboardResult> BackendService::BoardSlice(const std::string& statistic,
                                                            std::size_t start, std::size_t count,
                                                            const LeaderboardShow& show) {
    LeaderboardResult result;
    const auto keys = boards_.Slice(statistic, start, count);
    if (keys.empty()) {
        return result;
    }
    // The places' players as one JSON array bound to one statement, whatever their number.
    std::string ids = "[";
    for (const auto& [position, key] : keys) {
        ids += (ids.size() > 1 ? "," : "") + std::to_string(key.player);
    }
    ids += "]";
    std::vector<std::optional<LeaderboardEntry>> entries(keys.size());
    Statement players(db_,
                      "SELECT j.key, p.public_id, p.display_name, p.avatar_url "
                      "FROM json_each(?) AS j JOIN players AS p ON p.id = j.value");
    players.Bind(1, ids);
    while (players.Step()) {
        const auto slot = static_cast<std::size_t>(players.Int(0));
        if (slot >= keys.size()) {
            continue;
        }
        LeaderboardEntry entry;
        entry.playerId = players.Text(1);
        if (show.displayName && !players.IsNull(2)) {
            entry.displayName = players.Text(2);
        }
        if (show.avatarUrl && !players.IsNull(3)) {
            entry.avatarUrl = players.Text(3);
        }
        entry.position = static_cast<int>(keys[slot].first);
        entry.statValue = static_cast<int>(keys[slot].second.value);
        entries[slot] = std::move(entry);
    }
    if (show.locations) {
        std::unordered_map<std::int64_t, std::size_t> slotOf;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            slotOf.emplace(keys[i].second.player, i);
        }
        Statement locations(db_,
                            "SELECT player, country, last_login FROM locations WHERE player IN "
                            "(SELECT value FROM json_each(?)) "
                            "ORDER BY player, last_login DESC, country ASC");
        locations.Bind(1, ids);
        while (locations.Step()) {
            const auto found = slotOf.find(locations.Int(0));
            if (found == slotOf.end() || !entries[found->second]) {
                continue;
            }
            auto& shown = entries[found->second]->locations;
            if (shown.size() < Limits::kMaxLocationsShown) {
                shown.push_back(PlayerLocation{locations.Text(1), locations.Int(2)});
            }
        }
    }
    for (auto& entry : entries) {
        if (entry) {
            result.leaderboard.push_back(std::move(*entry));
        }
    }
    return result;
}

ServiceResult<LeaderboardResult> BackendService::GetLeaderboard(
    const std::string& ticket, const GetLeaderboardRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (!IsStatistic(request.statisticName)) {
        return Fail(ErrorCode::StatisticNotFound,
                    "the title has no statistic \"" + request.statisticName + "\"");
    }
    if (request.maxResultsCount < 1 || request.maxResultsCount > Limits::kMaxLeaderboardResults ||
        request.startPosition < 0 || request.startPosition > Limits::kMaxLeaderboardStart) {
        return Fail(ErrorCode::InvalidLeaderboardRequest,
                    "a board request asks for 1 to 100 places from a start of 0 or more");
    }
    return BoardSlice(request.statisticName, static_cast<std::size_t>(request.startPosition),
                      static_cast<std::size_t>(request.maxResultsCount), request.show);
}

ServiceResult<LeaderboardResult> BackendService::GetLeaderboardAroundPlayer(
    const std::string& ticket, const GetLeaderboardAroundPlayerRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (!IsStatistic(request.statisticName)) {
        return Fail(ErrorCode::StatisticNotFound,
                    "the title has no statistic \"" + request.statisticName + "\"");
    }
    if (request.maxResultsCount < 1 || request.maxResultsCount > Limits::kMaxLeaderboardResults) {
        return Fail(ErrorCode::InvalidLeaderboardRequest,
                    "a board request asks for 1 to 100 places");
    }
    std::int64_t player = caller.value().player;
    if (!request.playerId.empty()) {
        Statement find(db_, "SELECT id FROM players WHERE public_id = ?");
        if (!find.Bind(1, request.playerId).Step()) {
            return Fail(ErrorCode::AccountNotFound,
                        "no player with id \"" + request.playerId + "\"");
        }
        player = find.Int(0);
    }
    const auto place = boards_.Find(request.statisticName, player);
    if (!place) {
        return LeaderboardResult{};
    }
    const std::size_t position = place->second;
    const std::size_t size = boards_.Size(request.statisticName);
    const auto count = static_cast<std::size_t>(request.maxResultsCount);
    std::size_t start = position > (count - 1) / 2 ? position - (count - 1) / 2 : 0;
    if (start + count > size) {
        start = size > count ? size - count : 0;
    }
    return BoardSlice(request.statisticName, start, count, request.show);
}

// [SECTION] Title data and content

ServiceResult<GetTitleDataResult> BackendService::GetTitleData(const std::string& ticket,
                                                               const GetTitleDataRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.keys.size() > Limits::kMaxKeysPerRequest) {
        return Fail(ErrorCode::InvalidRequest,
                    "at most " + std::to_string(Limits::kMaxKeysPerRequest) + " keys per request");
    }
    GetTitleDataResult result;
    if (request.keys.empty()) {
        Statement all(db_, "SELECT key, value FROM title_data ORDER BY key");
        while (all.Step()) {
            result.data.emplace(all.Text(0), all.Text(1));
        }
        return result;
    }
    Statement find(db_, "SELECT value FROM title_data WHERE key = ?");
    for (const auto& key : request.keys) {
        find.Bind(1, key);
        if (find.Step()) {
            result.data.emplace(key, find.Text(0));
        }
        find.Reset();
    }
    return result;
}

void BackendService::SetTitleData(const std::string& key, const std::string& value) {
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO title_data (key, value) VALUES (?, ?) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    write.Bind(1, key).Bind(2, value).Run();
    transaction.Commit();
}

void BackendService::SeedTitleData(const std::string& key, const std::string& value) {
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO title_data (key, value) VALUES (?, ?) ON CONFLICT DO NOTHING");
    write.Bind(1, key).Bind(2, value).Run();
    transaction.Commit();
}

void BackendService::PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) {
    if (!TextRules::IsContentKey(key, ServiceLimits::kMaxContentKeyBytes)) {
        throw std::invalid_argument("not a content key: \"" + key + "\"");
    }
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO content (key, bytes) VALUES (?, ?) "
                    "ON CONFLICT (key) DO UPDATE SET bytes = excluded.bytes");
    write.Bind(1, key).BindBlob(2, bytes.data(), bytes.size()).Run();
    transaction.Commit();
}

long long BackendService::PlayerCount() {
    Statement count(db_, "SELECT COUNT(*) FROM players");
    return count.Step() ? count.Int(0) : 0;
}

bool BackendService::BoardsLoaded() {
    return boards_.Loaded();
}

ServiceResult<GetContentDownloadUrlResult> BackendService::GetContentDownloadUrl(
    const std::string& ticket, const GetContentDownloadUrlRequest& request) {
    ReadTransaction read(db_);
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.httpMethod != "GET") {
        return Fail(ErrorCode::InvalidRequest, "content links are for GET only");
    }
    if (!TextRules::IsContentKey(request.key, Limits::kMaxContentKeyBytes)) {
        return Fail(ErrorCode::InvalidContentKey, "not a content key: \"" + request.key + "\"");
    }
    Statement find(db_, "SELECT 1 FROM content WHERE key = ?");
    if (!find.Bind(1, request.key).Step()) {
        return Fail(ErrorCode::ContentNotFound, "no content under \"" + request.key + "\"");
    }
    return GetContentDownloadUrlResult{options_.contentUrlPrefix + request.key};
}

ServiceResult<std::vector<std::uint8_t>> BackendService::DownloadContent(const std::string& url) {
    const std::string& prefix = options_.contentUrlPrefix;
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return Fail(ErrorCode::InvalidContentKey, "not a content link of this service");
    }
    const std::string key = url.substr(prefix.size());
    if (!TextRules::IsContentKey(key, Limits::kMaxContentKeyBytes)) {
        return Fail(ErrorCode::InvalidContentKey, "not a content key: \"" + key + "\"");
    }
    Statement find(db_, "SELECT bytes FROM content WHERE key = ?");
    if (!find.Bind(1, key).Step()) {
        return Fail(ErrorCode::ContentNotFound, "no content under \"" + key + "\"");
    }
    return find.Blob(0);
}

// [SECTION] JSON form

const std::vector<std::string>& BackendService::RequestNames() {
    static const std::vector<std::string> names = {
        "login",           "leaderboardAroundPlayer", "titleData",
        "playerProfile",   "updateDisplayName",       "updateAvatarUrl",
        "publisherData",   "updatePublisherData",     "updateStatistics",
        "leaderboard",     "contentDownloadUrl",      "forgetCredentials",
        "downloadContent",
    };
    return names;
}

namespace {

template <typename T>
BackendService::JsonReply ToReply(const ServiceResult<T>& result) {
    if (!result.ok()) {
        return {
            false,
            {{"error", ErrorCodeName(result.error().code)},
             {"message", TextRules::ValidUtf8(result.error().message)}}};
    }
    return {true, nlohmann::json(result.value())};
}

BackendService::JsonReply ErrorReply(ErrorCode code, const std::string& message) {
    return {false, {{"error", ErrorCodeName(code)}, {"message", TextRules::ValidUtf8(message)}}};
}

}  // namespace

BackendService::JsonReply BackendService::Handle(std::string_view request,
                                                 const std::string& ticket, std::string_view body,
                                                 const std::optional<std::string>& originCountry,
                                                 const std::string& originAddress) {
    auto parsed = RequestParser::Parse(request, body);
    if (!parsed.ok()) {
        return ToReply(parsed);
    }
    try {
        const nlohmann::json& json = parsed.value();
        if (!OnlyInt32Numbers(json)) {
            return ErrorReply(ErrorCode::InvalidRequest,
                              "numbers in a request are integers of at most 32 bits");
        }
        if (request == "login") {
            return ToReply(LoginWithCustomId(json.get<LoginWithCustomIdRequest>(), originCountry,
                                             originAddress));
        }
        if (request == "leaderboardAroundPlayer") {
            return ToReply(
                GetLeaderboardAroundPlayer(ticket, json.get<GetLeaderboardAroundPlayerRequest>()));
        }
        if (request == "titleData") {
            return ToReply(GetTitleData(ticket, json.get<GetTitleDataRequest>()));
        }
        if (request == "playerProfile") {
            return ToReply(GetPlayerProfile(ticket, json.get<GetPlayerProfileRequest>()));
        }
        if (request == "updateDisplayName") {
            return ToReply(UpdateDisplayName(ticket, json.get<UpdateDisplayNameRequest>()));
        }
        if (request == "updateAvatarUrl") {
            return ToReply(UpdateAvatarUrl(ticket, json.get<UpdateAvatarUrlRequest>()));
        }
        if (request == "publisherData") {
            return ToReply(GetUserPublisherData(ticket, json.get<GetUserPublisherDataRequest>()));
        }
        if (request == "updatePublisherData") {
            return ToReply(
                UpdateUserPublisherData(ticket, json.get<UpdateUserPublisherDataRequest>()));
        }
        if (request == "updateStatistics") {
            return ToReply(
                UpdatePlayerStatistics(ticket, json.get<UpdatePlayerStatisticsRequest>()));
        }
        if (request == "leaderboard") {
            return ToReply(GetLeaderboard(ticket, json.get<GetLeaderboardRequest>()));
        }
        if (request == "contentDownloadUrl") {
            return ToReply(GetContentDownloadUrl(ticket, json.get<GetContentDownloadUrlRequest>()));
        }
        if (request == "forgetCredentials") {
            return ToReply(ForgetCredentials(ticket));
        }
        if (request == "downloadContent") {
            const auto result = DownloadContent(json.value("url", std::string()));
            if (!result.ok()) {
                return ToReply(result);
            }
            return {true, {{"bytes", Base64::Encode(result.value())}}};
        }
        return ErrorReply(ErrorCode::InvalidRequest,
                          "unknown request \"" + std::string(request) + "\"");
    } catch (const nlohmann::json::exception& error) {
        return ErrorReply(
            ErrorCode::InvalidRequest,
            std::string("the request body does not fit the request: ") + error.what());
    } catch (const DatabaseError& error) {
        return ErrorReply(ErrorCode::ServiceUnavailable, error.what());
    }
}

}  // namespace server
