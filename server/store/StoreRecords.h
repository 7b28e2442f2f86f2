#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/LeaderboardIndex.h"
#include "server/records/PlayerLocation.h"

namespace server {

// What the stores hand to the service and take from it: plain rows, no rules.

struct StoredPlayer {
    std::int64_t id = 0;
    std::string publicId;
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    long long created = 0;
    long long dataVersion = 0;
};

struct StoredSession {
    std::int64_t player = 0;
    long long expires = 0;
};

struct StoredRecord {
    std::string key;
    std::string value;
    bool isPublic = false;
    long long updated = 0;
};

// One board place: its 0-based position and its order key.
struct BoardPlace {
    std::size_t position = 0;
    LeaderboardIndex::Key key;
};

// What a board row shows of a player.
struct BoardCard {
    std::string publicId;
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    std::vector<PlayerLocation> locations;
};

// A login's write: find or create the account, note the location, start a session and trim
// the player's older ones, all in one transaction.
struct LoginWrite {
    std::string customId;
    bool createAccount = false;
    std::optional<std::string> country;
    long long now = 0;
    long long expires = 0;
    // Sessions the player keeps, the new one included (at least 1).
    int sessionsKept = 1;
    // Draw a candidate public id / ticket for the login numbered `login` (unique per store).
    std::function<std::string(std::int64_t login)> drawPublicId;
    std::function<std::string(std::int64_t login)> drawTicket;
    // The stored digest of a ticket.
    std::function<std::string(const std::string& ticket)> ticketHash;
};

struct LoginOutcome {
    enum class Status { Ok, AccountNotFound, NoPublicId, NoTicket };
    Status status = Status::Ok;
    std::int64_t player = 0;
    std::string publicId;
    std::string ticket;
    bool newlyCreated = false;
};

// A publisher-data write: removals first, then the entries, then the player's data version
// goes up by one; refused whole when the player would keep more than `maxEntries`.
struct PublisherWrite {
    std::vector<std::string> removals;
    std::vector<std::pair<std::string, std::string>> entries;
    bool isPublic = false;
    long long now = 0;
    std::size_t maxEntries = 0;
};

}  // namespace server
