/*
 * Answers the player requests of a backend (login, profiles, publisher data, statistics, boards,
 * title data, content) on top of a ServiceStore that holds the data. Handle is the JSON way in: it
 * parses the body, checks its numbers, picks a typed method by request name and turns the
 * ServiceResult into a reply. LoginWithCustomId issues the session ticket; the other requests,
 * except a content download, pass it to Authenticate, which finds the player and counts the
 * request against the rate limit. Refusals travel as ServiceError values, while store failures are
 * thrown as DatabaseError and become ServiceUnavailable in Handle.
 */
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

#include "server/Base64.h"
#include "server/ServiceLimits.h"
#include "server/TextRules.h"
#include "server/records/RequestParser.h"
#include "server/store/SqliteStore.h"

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
        // The high four bits give the first digit and the low four the second, so byte 0xA7
        // becomes "a7".
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

// Tickets are stored only as their digest, so a copy of the database grants no session.
std::string TicketHash(const std::string& ticket) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest returns 1 on success. Anything else throws, so an unfilled digest is never used
    // as a session key.
    if (EVP_Digest(ticket.data(), ticket.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw DatabaseError("cannot hash a session ticket");
    }
    // These are the 32 raw bytes of SHA-256, not hex text. They may contain zero bytes, so the
    // length is passed explicitly.
    return std::string(reinterpret_cast<const char*>(digest), size);
}

long long SystemNowMillis() {
    using namespace std::chrono;
    // Wall-clock time, because session expiries go to the store and are compared with later
    // readings; a steady clock has no meaning shared between runs.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void OsRandomBytes(std::uint8_t* data, std::size_t size) {
    // RAND_bytes takes its count as an int and returns 1 on success. Throwing otherwise keeps ids
    // and tickets from being built on bytes that were never filled.
    if (RAND_bytes(data, static_cast<int>(size)) != 1) {
        throw DatabaseError("the OS random generator failed");
    }
}

bool IsCountryCode(const std::string& code) {
    // Checks the form only: "DE" passes, "de" and "DEU" do not, and no list of real countries is
    // consulted. The casts are needed because isupper is undefined for negative char values.
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
           std::isupper(static_cast<unsigned char>(code[1]));
}

// Every number of every request is a 32-bit integer; anything else (fractions, huge values)
// would be truncated or wrap on conversion, so it is refused instead.
bool OnlyInt32Numbers(const nlohmann::json& json) {
    // A whole value written as 3.0 is also a float to the JSON library and is refused here.
    if (json.is_number_float()) {
        return false;
    }
    // Must come before the signed test, because is_number_integer is true for unsigned values too.
    // Read as int64, 18446744073709551615 would wrap to -1 and pass.
    if (json.is_number_unsigned()) {
        return json.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        return value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max();
    }
    // Arrays and objects are searched to their full depth; iterating an object yields its values,
    // not its keys. Strings, booleans, null and empty containers fall through and pass.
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
      store_(ServiceStore::Open(databasePath, options_.statistics, options_.ranks,
                                options_.redisPassword)),
      playerRates_(options_.processRequests
                       ? options_.processRequests
                       : std::make_shared<RateLimiter>(options_.requestsPerMinute)),
      logins_(options_.processLogins
                  ? options_.processLogins
                  : std::make_shared<LoginThrottle>(options_.loginsPerMinutePerAddress,
                                                    options_.loginsPerMinutePerDevice)) {
    // The initialisers above read options_, not the moved-from parameter, so options_ must stay
    // declared ahead of store_, playerRates_ and logins_. Limiters given in the options are shared
    // with their other holders; otherwise this service makes its own. After the two fallbacks here
    // neither function is empty, so Now and UniqueHex call them unchecked.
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

// Hashes 16 random bytes, the counter and the custom id together and returns the first `bytes`
// bytes of the digest as hex, two characters for each byte.
std::string BackendService::UniqueHex(std::size_t bytes, std::int64_t counter,
                                      const std::string& customId) {
    std::vector<std::uint8_t> random(16);
    options_.randomBytes(random.data(), random.size());
    std::string material(reinterpret_cast<const char*>(random.data()), random.size());
    // The line break ends the counter. Without it, counter 1 with id "23" and counter 12 with id
    // "3" would add the same text.
    material += std::to_string(counter) + '\n' + customId;
    // TicketHash serves here as plain SHA-256; the result is not the stored hash of a ticket.
    const std::string digest = TicketHash(material);
    // The digest has 32 bytes, so a larger request is cut to 64 hex characters instead of reading
    // past the end.
    return Hex(reinterpret_cast<const std::uint8_t*>(digest.data()),
               std::min(bytes, digest.size()));
}

// [SECTION] Sessions

ServiceResult<BackendService::Caller> BackendService::Authenticate(const std::string& ticket) {
    // Refused before hashing, so a request without a ticket costs no store lookup.
    if (ticket.empty()) {
        return Fail(ErrorCode::NotAuthenticated, "the request carries no session ticket");
    }
    const std::string hash = TicketHash(ticket);
    const auto session = store_->FindSession(hash);
    if (!session) {
        return Fail(ErrorCode::NotAuthenticated, "unknown session ticket");
    }
    const std::int64_t player = session->player;
    // One reading of the clock serves both the expiry test and the rate count, so the two agree on
    // the moment.
    const long long now = Now();
    // The expiry moment itself is already too late: a session expiring at 5000 is refused when now
    // is 5000.
    if (session->expires <= now) {
        return Fail(ErrorCode::NotAuthenticated, "the session has expired; log in again");
    }
    // Counted where every process sees it when the store shares it, else in this process.
    const auto shared = store_->AdmitRequest(player, now, options_.requestsPerMinute);
    // A verdict from the store is final, whether true or false; only an empty one turns to
    // playerRates_. The key is the player, not the ticket, so several sessions of one player share
    // one allowance. Coming after the session checks, the count is not touched by unknown or
    // expired tickets.
    if (!(shared ? *shared : playerRates_->Admit(std::to_string(player), now))) {
        return Fail(ErrorCode::TooManyRequests,
                    "more than " + std::to_string(options_.requestsPerMinute) +
                        " requests in a minute for this player; wait and retry");
    }
    // The hash goes along with the player so that ForgetCredentials can name the session without
    // hashing again.
    return Caller{player, hash};
}

ServiceResult<EmptyResult> BackendService::ForgetCredentials(const std::string& ticket) {
    // An unknown or expired ticket gets the error of Authenticate rather than an empty success,
    // and logging out counts as a request like the others.
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    store_->EndSession(caller.value().ticketHash);
    return EmptyResult{};
}

// [SECTION] Login and profile

ServiceResult<LoginWithCustomIdResult> BackendService::LoginWithCustomId(
    const LoginWithCustomIdRequest& request, const std::optional<std::string>& originCountry,
    const std::string& originAddress) {
    // The length is in bytes, not characters. The check precedes the throttle, so a malformed id
    // is never used as a throttle key.
    if (request.customId.empty() || request.customId.size() > Limits::kMaxCustomIdBytes ||
        !TextRules::IsPlainText(request.customId)) {
        return Fail(ErrorCode::InvalidCustomId, "the custom id must be 1 to " +
                                                    std::to_string(Limits::kMaxCustomIdBytes) +
                                                    " bytes of text without control characters");
    }
    const long long now = Now();
    // Counted where every process sees it when the store shares it, else in this process.
    const auto shared = [this](const std::string& bound, const std::string& key,
                               long long nowMillis, int perMinute) {
        return store_->AdmitLogin(bound, key, nowMillis, perMinute);
    };
    // Runs before the account is looked up, so a login that then finds no account has passed
    // through the throttle as well. A returned value is the refusal itself and goes to the caller
    // unchanged; an empty one lets the login go on.
    if (auto refused = logins_->Admit(originAddress, request.customId, now, shared)) {
        return *refused;
    }
    LoginWrite write;
    write.customId = request.customId;
    write.createAccount = request.createAccount;
    // A missing or malformed country does not refuse the login; write.country just keeps its
    // initial value.
    if (originCountry && IsCountryCode(*originCountry)) {
        write.country = *originCountry;
    }
    write.now = now;
    // The lifetime is in seconds and the clock in milliseconds: 3600 seconds add 3600000.
    write.expires = now + options_.sessionLifetimeSeconds * 1000;
    write.sessionsKept = options_.sessionsPerPlayer;
    // Given as a function so that the store can supply its login number and draw again if it needs
    // another value; each call takes fresh random bytes. Eight bytes make a 16-character id. The
    // lambdas hold `request` by reference, so they must not be called once this method has
    // returned.
    write.drawPublicId = [this, &request](std::int64_t login) {
        return UniqueHex(8, login, request.customId);
    };
    // Sixteen bytes make a ticket of 32 hex characters, twice the length of a player id.
    write.drawTicket = [this, &request](std::int64_t login) {
        return UniqueHex(16, login, request.customId);
    };
    // Has to be the function Authenticate looks sessions up with. If the two differed, every newly
    // issued ticket would be unknown on its first use.
    write.ticketHash = TicketHash;
    const LoginOutcome outcome = store_->Login(write);
    // The two allocation failures answer ServiceUnavailable, the code Handle also gives for store
    // failures, because the request itself was in order. With no default case, a compiler can warn
    // when a new status is left unhandled.
    switch (outcome.status) {
        case LoginOutcome::Status::AccountNotFound:
            return Fail(ErrorCode::AccountNotFound, "no account for this custom id");
        case LoginOutcome::Status::NoPublicId:
            return Fail(ErrorCode::ServiceUnavailable, "cannot allocate a player id");
        case LoginOutcome::Status::NoTicket:
            return Fail(ErrorCode::ServiceUnavailable, "cannot allocate a session ticket");
        case LoginOutcome::Status::Ok:
            break;
    }
    LoginWithCustomIdResult result;
    result.playerId = outcome.publicId;
    // The client receives the ticket itself, not its hash, and sends it with later requests.
    result.sessionTicket = outcome.ticket;
    result.newlyCreated = outcome.newlyCreated;
    return result;
}

ServiceResult<GetPlayerProfileResult> BackendService::GetPlayerProfile(
    const std::string& ticket, const GetPlayerProfileRequest& request) {
    // Held until the method returns, so the session check, the player row and the locations are
    // all read within it. Keep it ahead of Authenticate.
    const auto read = store_->Read();
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // An empty id means the caller, found by the internal id of the session; other players are
    // addressed by their public id.
    const auto row = request.playerId.empty() ? store_->PlayerById(caller.value().player)
                                              : store_->PlayerByPublicId(request.playerId);
    if (!row) {
        return Fail(ErrorCode::AccountNotFound, "no player with id \"" + request.playerId + "\"");
    }
    GetPlayerProfileResult result;
    auto& profile = result.playerProfile;
    profile.playerId = row->publicId;
    // Only the player id is always filled in. Each other field is set when its flag asks for it
    // and otherwise keeps its initial value.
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
        // Looked up by internal id and only on demand, so a profile without locations saves this
        // store call.
        profile.locations = store_->Locations(row->id, Limits::kMaxLocationsShown);
    }
    return result;
}

ServiceResult<UpdateDisplayNameResult> BackendService::UpdateDisplayName(
    const std::string& ticket, const UpdateDisplayNameRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // Counts code points, not bytes: "Zoë" takes four bytes but has three characters. The result
    // is empty for text that is not valid UTF-8, which is why it is tested before being
    // dereferenced.
    const auto length = TextRules::CodePoints(request.displayName);
    if (!length || !TextRules::IsPlainText(request.displayName) ||
        *length < Limits::kMinDisplayNameChars || *length > Limits::kMaxDisplayNameChars) {
        // The numbers in this message are written out, so they have to be changed by hand together
        // with the limits.
        return Fail(ErrorCode::InvalidDisplayName,
                    "a display name is 3 to 24 characters of text without control characters");
    }
    store_->SetDisplayName(caller.value().player, request.displayName);
    return UpdateDisplayNameResult{request.displayName};
}

ServiceResult<EmptyResult> BackendService::UpdateAvatarUrl(const std::string& ticket,
                                                           const UpdateAvatarUrlRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // The limit counts bytes. Unlike the custom id of a login, the address has no separate test
    // for being empty.
    if (request.imageUrl.size() > Limits::kMaxAvatarUrlBytes ||
        !TextRules::IsPlainText(request.imageUrl)) {
        return Fail(ErrorCode::InvalidAvatarUrl, "an avatar address is at most " +
                                                     std::to_string(Limits::kMaxAvatarUrlBytes) +
                                                     " bytes of text without control characters");
    }
    store_->SetAvatarUrl(caller.value().player, request.imageUrl);
    return EmptyResult{};
}

// [SECTION] Publisher data

ServiceResult<GetUserPublisherDataResult> BackendService::GetUserPublisherData(
    const std::string& ticket, const GetUserPublisherDataRequest& request) {
    // Taken before Authenticate and held to the end, so the session, the player row and the
    // records are read within one scope.
    const auto read = store_->Read();
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    if (request.keys.size() > Limits::kMaxKeysPerRequest) {
        return Fail(ErrorCode::InvalidRequest,
                    "at most " + std::to_string(Limits::kMaxKeysPerRequest) + " keys per request");
    }
    const auto row = request.playerId.empty() ? store_->PlayerById(caller.value().player)
                                              : store_->PlayerByPublicId(request.playerId);
    if (!row) {
        return Fail(ErrorCode::AccountNotFound, "no player with id \"" + request.playerId + "\"");
    }
    // Compares internal ids, so a caller who passes their own public id still counts as the owner
    // and sees private records.
    const bool own = row->id == caller.value().player;
    // Repeated keys collapse in the set. An empty set stands for no filter, not for no records.
    const std::set<std::string> wanted(request.keys.begin(), request.keys.end());
    GetUserPublisherDataResult result;
    // Reported even when the filter below leaves no record.
    result.dataVersion = row->dataVersion;
    for (auto& record : store_->PublisherData(row->id)) {
        const auto permission =
            record.isPublic ? UserDataPermission::Public : UserDataPermission::Private;
        // Skipped records raise no error, so another player cannot tell a private key from an
        // absent one. If "a" is public and "b" private, a request for both gives the owner two
        // records and anyone else only "a".
        if ((!own && permission != UserDataPermission::Public) ||
            (!wanted.empty() && wanted.count(record.key) == 0)) {
            continue;
        }
        result.data.emplace(std::move(record.key),
                            UserDataRecord{std::move(record.value), permission, record.updated});
    }
    return result;
}

ServiceResult<UpdateUserPublisherDataResult> BackendService::UpdateUserPublisherData(
    const std::string& ticket, const UpdateUserPublisherDataRequest& request) {
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // Writes and removals share one limit: two writes and one removal make three changes, and a
    // key in both lists counts twice.
    const std::size_t changes = request.data.size() + request.keysToRemove.size();
    if (changes == 0 || changes > Limits::kMaxPublisherEntriesPerRequest) {
        return Fail(ErrorCode::InvalidPublisherData,
                    "an update writes or removes 1 to " +
                        std::to_string(Limits::kMaxPublisherEntriesPerRequest) + " entries");
    }
    // Everything is checked before the store is called, so one bad entry refuses the whole update
    // and nothing is written.
    for (const auto& [key, value] : request.data) {
        if (!TextRules::IsKey(key, Limits::kMaxPublisherKeyBytes)) {
            return Fail(ErrorCode::InvalidPublisherData,
                        "a publisher-data key is 1 to " +
                            std::to_string(Limits::kMaxPublisherKeyBytes) +
                            " letters, digits or _.- characters");
        }
        // The size is in bytes, and CodePoints is used only for its empty result on invalid UTF-8.
        // Control characters are allowed in values, since IsPlainText is not asked.
        if (value.size() > Limits::kMaxPublisherValueBytes || !TextRules::CodePoints(value)) {
            return Fail(ErrorCode::InvalidPublisherData,
                        "the value of \"" + key + "\" is not UTF-8 text of at most " +
                            std::to_string(Limits::kMaxPublisherValueBytes) + " bytes");
        }
    }
    // Removals follow the same key rule as writes, but a valid key that the player does not have
    // is not refused here.
    for (const auto& key : request.keysToRemove) {
        if (!TextRules::IsKey(key, Limits::kMaxPublisherKeyBytes)) {
            return Fail(ErrorCode::InvalidPublisherData, "a key to remove is not a valid key");
        }
    }
    const std::int64_t player = caller.value().player;
    const long long now = Now();
    PublisherWrite write;
    write.removals = request.keysToRemove;
    write.entries.assign(request.data.begin(), request.data.end());
    // One permission covers all entries of the request; anything other than Public is written as
    // private.
    write.isPublic = request.permission == UserDataPermission::Public;
    write.now = now;
    // The limit goes to the store because the number of entries the player already has is not
    // known here.
    write.maxEntries = Limits::kMaxPublisherEntriesPerPlayer;
    // An empty version means that the entry limit refused the write; otherwise it is the data
    // version to report to the client.
    const auto version = store_->WritePublisherData(player, write);
    if (!version) {
        return Fail(ErrorCode::InvalidPublisherData,
                    "a player keeps at most " +
                        std::to_string(Limits::kMaxPublisherEntriesPerPlayer) + " entries");
    }
    UpdateUserPublisherDataResult result{*version};
    return result;
}

// [SECTION] Statistics and boards

bool BackendService::IsStatistic(const std::string& name) const {
    // An exact, case-sensitive match against the configured names.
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
    // Finds repeated names. The whole list is checked before RaiseStatistics is called, so a bad
    // entry at the end leaves the earlier ones unapplied too.
    std::set<std::string> seen;
    for (const auto& update : request.statistics) {
        if (!IsStatistic(update.statisticName)) {
            return Fail(ErrorCode::StatisticNotFound,
                        "the title has no statistic \"" + update.statisticName + "\"");
        }
        // The second part of the insert result is false when the name was already in the set.
        if (!seen.insert(update.statisticName).second) {
            return Fail(ErrorCode::InvalidRequest,
                        "the statistic \"" + update.statisticName + "\" is named twice");
        }
        // BoardSlice later narrows stored values to int, so the upper limit has to stay within
        // that range.
        if (update.value < 0 || update.value > Limits::kMaxStatisticValue) {
            return Fail(ErrorCode::InvalidStatisticValue,
                        "a statistic value lies between 0 and " +
                            std::to_string(Limits::kMaxStatisticValue));
        }
    }
    const std::int64_t player = caller.value().player;
    // The highest total stays: a stale device never lowers a place, and an equal value keeps
    // the moment it was first reached.
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const auto& update : request.statistics) {
        values.emplace_back(update.statisticName, update.value);
    }
    store_->RaiseStatistics(player, values);
    return EmptyResult{};
}

ServiceResult<LeaderboardResult> BackendService::BoardSlice(const std::string& statistic,
                                                            std::size_t start, std::size_t count,
                                                            const LeaderboardShow& show) {
    LeaderboardResult result;
    // May hold fewer places than `count`, or none, when the board ends earlier.
    const auto places = store_->BoardSlice(statistic, start, count);
    std::vector<std::int64_t> players;
    players.reserve(places.size());
    for (const auto& place : places) {
        players.push_back(place.key.player);
    }
    // One call fetches the cards of all players. cards[i] belongs to places[i], so the ids must be
    // passed in board order and none left out. A location limit of 0 is passed when locations are
    // not shown.
    auto cards = store_->Cards(players, show.locations ? Limits::kMaxLocationsShown : 0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // A place whose player has no card is dropped and the others keep their positions: if the
        // middle one of places 0, 1 and 2 has none, the result holds 0 and 2.
        if (!cards[i]) {
            continue;
        }
        BoardCard& card = *cards[i];
        LeaderboardEntry entry;
        // The fields are moved out, since each card is used for one entry only.
        entry.playerId = std::move(card.publicId);
        if (show.displayName) {
            entry.displayName = std::move(card.displayName);
        }
        if (show.avatarUrl) {
            entry.avatarUrl = std::move(card.avatarUrl);
        }
        if (show.locations) {
            entry.locations = std::move(card.locations);
        }
        // The position on the whole board, not the index within this slice.
        entry.position = static_cast<int>(places[i].position);
        entry.statValue = static_cast<int>(places[i].key.value);
        result.leaderboard.push_back(std::move(entry));
    }
    return result;
}

ServiceResult<LeaderboardResult> BackendService::GetLeaderboard(
    const std::string& ticket, const GetLeaderboardRequest& request) {
    // Covers the session check as well as the places and cards that BoardSlice reads.
    const auto read = store_->Read();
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
    // The casts rely on the range test above; a start of -1 would otherwise turn into a huge
    // unsigned number.
    return BoardSlice(request.statisticName, static_cast<std::size_t>(request.startPosition),
                      static_cast<std::size_t>(request.maxResultsCount), request.show);
}

ServiceResult<LeaderboardResult> BackendService::GetLeaderboardAroundPlayer(
    const std::string& ticket, const GetLeaderboardAroundPlayerRequest& request) {
    // Held across the lookups of the player's place, the board size and the slice. The window is
    // computed from the first two, so it only fits if all three describe the same board.
    const auto read = store_->Read();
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
        const auto id = store_->PlayerIdOf(request.playerId);
        if (!id) {
            return Fail(ErrorCode::AccountNotFound,
                        "no player with id \"" + request.playerId + "\"");
        }
        player = *id;
    }
    // A player who is not on the board gets an empty list as a success, unlike an unknown player
    // id, which is an error.
    const auto place = store_->BoardPlaceOf(request.statisticName, player);
    if (!place) {
        return LeaderboardResult{};
    }
    const std::size_t position = place->position;
    const std::size_t size = store_->BoardSize(request.statisticName);
    const auto count = static_cast<std::size_t>(request.maxResultsCount);
    // Centres the window on the player. With count 10, (10 - 1) / 2 is 4, so position 50 starts at
    // 46 and has four places above and five below. The comparison keeps the unsigned subtraction
    // from wrapping near the top: position 2 starts at 0. The range test above ensures count is at
    // least 1, so count - 1 cannot wrap either.
    std::size_t start = position > (count - 1) / 2 ? position - (count - 1) / 2 : 0;
    // Near the end the window moves up to stay full: on a board of 53, start 46 with count 10
    // would reach 56, so it starts at 43. A board smaller than the window starts at 0 and gives a
    // shorter list.
    if (start + count > size) {
        start = size > count ? size - count : 0;
    }
    return BoardSlice(request.statisticName, start, count, request.show);
}

// [SECTION] Title data and content

ServiceResult<GetTitleDataResult> BackendService::GetTitleData(const std::string& ticket,
                                                               const GetTitleDataRequest& request) {
    const auto read = store_->Read();
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // Limits the number of keys before the store is asked; repeated keys count each time.
    if (request.keys.size() > Limits::kMaxKeysPerRequest) {
        return Fail(ErrorCode::InvalidRequest,
                    "at most " + std::to_string(Limits::kMaxKeysPerRequest) + " keys per request");
    }
    GetTitleDataResult result;
    // The answer holds just the pairs the store returns, so a key it does not return is missing
    // from the result and raises no error.
    for (auto& [key, value] : store_->TitleData(request.keys)) {
        result.data.emplace(key, std::move(value));
    }
    return result;
}

// The methods from here to database() take no ticket, and no request name in Handle leads to them;
// they are for the program that runs the service.
void BackendService::SetTitleData(const std::string& key, const std::string& value) {
    store_->SetTitleData(key, value);
}

void BackendService::SeedTitleData(const std::string& key, const std::string& value) {
    store_->SeedTitleData(key, value);
}

void BackendService::PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) {
    // The same key rule as in GetContentDownloadUrl and DownloadContent, so whatever is stored
    // here can also be requested. A bad key throws instead of returning a ServiceError, because it
    // comes from the calling program and not from a client.
    if (!TextRules::IsContentKey(key, ServiceLimits::kMaxContentKeyBytes)) {
        throw std::invalid_argument("not a content key: \"" + key + "\"");
    }
    store_->PutContent(key, bytes);
}

long long BackendService::PlayerCount() {
    return store_->PlayerCount();
}

bool BackendService::BoardsLoaded() {
    return store_->BoardsLoaded();
}

Database& BackendService::database() {
    // The cast gives null for any other kind of store, so callers can use this only with a service
    // that runs on SQLite. The reference belongs to the store and must not outlive the service.
    auto* sqlite = dynamic_cast<SqliteStore*>(store_.get());
    if (sqlite == nullptr) {
        throw DatabaseError("the service's store is not an SQLite file");
    }
    return sqlite->database();
}

ServiceResult<GetContentDownloadUrlResult> BackendService::GetContentDownloadUrl(
    const std::string& ticket, const GetContentDownloadUrlRequest& request) {
    const auto read = store_->Read();
    auto caller = Authenticate(ticket);
    if (!caller.ok()) {
        return caller.error();
    }
    // The comparison is exact, so "get" is refused too.
    if (request.httpMethod != "GET") {
        return Fail(ErrorCode::InvalidRequest, "content links are for GET only");
    }
    if (!TextRules::IsContentKey(request.key, Limits::kMaxContentKeyBytes)) {
        return Fail(ErrorCode::InvalidContentKey, "not a content key: \"" + request.key + "\"");
    }
    // A link is handed out only for content that exists now. DownloadContent looks again, because
    // the link may be used later.
    if (!store_->HasContent(request.key)) {
        return Fail(ErrorCode::ContentNotFound, "no content under \"" + request.key + "\"");
    }
    // The link is the prefix followed by the key, which DownloadContent takes apart again; the two
    // methods must agree on this form.
    return GetContentDownloadUrlResult{options_.contentUrlPrefix + request.key};
}

ServiceResult<std::vector<std::uint8_t>> BackendService::DownloadContent(const std::string& url) {
    const std::string& prefix = options_.contentUrlPrefix;
    // For a url shorter than the prefix, compare sees only the part that exists and reports a
    // difference, so the substr below cannot start past the end.
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return Fail(ErrorCode::InvalidContentKey, "not a content link of this service");
    }
    // With a prefix of "content/", the url "content/a.png" gives the key "a.png".
    const std::string key = url.substr(prefix.size());
    // The url comes from the client and need not have been made by GetContentDownloadUrl, so its
    // key is checked again.
    if (!TextRules::IsContentKey(key, Limits::kMaxContentKeyBytes)) {
        return Fail(ErrorCode::InvalidContentKey, "not a content key: \"" + key + "\"");
    }
    auto bytes = store_->Content(key);
    if (!bytes) {
        return Fail(ErrorCode::ContentNotFound, "no content under \"" + key + "\"");
    }
    // Moves the bytes out of their holder into the result, which avoids copying a large file.
    return std::move(*bytes);
}

// [SECTION] JSON form

const std::vector<std::string>& BackendService::RequestNames() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Each name has a branch in Handle; a new request needs both.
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

// Turns a typed result into a reply: a success carries the value converted to JSON, an error its
// code name and message.
template <typename T>
BackendService::JsonReply ToReply(const ServiceResult<T>& result) {
    if (!result.ok()) {
        // Messages can quote client text such as ids and keys, and the JSON library throws when it
        // writes out invalid UTF-8, hence ValidUtf8.
        return {
            false,
            {{"error", ErrorCodeName(result.error().code)},
             {"message", TextRules::ValidUtf8(result.error().message)}}};
    }
    // The parentheses matter: with braces the JSON library could take the value as a list and wrap
    // it in an array.
    return {true, nlohmann::json(result.value())};
}

// The same error form as ToReply, for refusals that Handle makes itself without a ServiceResult.
BackendService::JsonReply ErrorReply(ErrorCode code, const std::string& message) {
    return {false, {{"error", ErrorCodeName(code)}, {"message", TextRules::ValidUtf8(message)}}};
}

}  // namespace

BackendService::JsonReply BackendService::Handle(std::string_view request,
                                                 const std::string& ticket, std::string_view body,
                                                 const std::optional<std::string>& originCountry,
                                                 const std::string& originAddress) {
    // Stands outside the try block, so the handlers below do not cover parsing; refusals from it
    // arrive through the result.
    auto parsed = RequestParser::Parse(request, body);
    if (!parsed.ok()) {
        return ToReply(parsed);
    }
    try {
        const nlohmann::json& json = parsed.value();
        // Goes over the whole body before any conversion, so a bad number is refused even in a
        // field the request does not use.
        if (!OnlyInt32Numbers(json)) {
            return ErrorReply(ErrorCode::InvalidRequest,
                              "numbers in a request are integers of at most 32 bits");
        }
        // Login takes no ticket, and it is the only request that uses the origin country and
        // address. Here and in the branches below, a field of the wrong type makes get throw,
        // which the first handler turns into InvalidRequest.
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
            // Needs only the ticket; no field of the body is read.
            return ToReply(ForgetCredentials(ticket));
        }
        if (request == "downloadContent") {
            // A missing url becomes an empty one and goes through the checks of DownloadContent,
            // while a url that is not a string throws and is answered as InvalidRequest.
            const auto result = DownloadContent(json.value("url", std::string()));
            if (!result.ok()) {
                return ToReply(result);
            }
            // Built by hand because ToReply would write the bytes as an array of numbers; JSON
            // text cannot hold raw bytes, so they go out as Base64.
            return {true, {{"bytes", Base64::Encode(result.value())}}};
        }
        // Reached when the parser let a name through that has no branch above.
        return ErrorReply(ErrorCode::InvalidRequest,
                          "unknown request \"" + std::string(request) + "\"");
    } catch (const nlohmann::json::exception& error) {
        return ErrorReply(
            ErrorCode::InvalidRequest,
            std::string("the request body does not fit the request: ") + error.what());
    } catch (const DatabaseError& error) {
        // Covers failures of the store, of hashing and of the random generator. Exceptions of
        // other types are not caught here and reach the caller of Handle.
        return ErrorReply(ErrorCode::ServiceUnavailable, error.what());
    }
}

}  // namespace server
