/*
 * Implements the service's store over one SQLite database plus two in-memory helpers, boards_ for
 * rankings and cards_ for what a board row shows of a player. Writing methods open a Transaction,
 * do their work and call Commit last, so a return before Commit abandons what was written. A
 * change to data held in memory must also reach the helper: RaiseStatistics hands its new keys to
 * boards_ after the commit, while a new name, avatar or login country makes cards_ forget the
 * player. A board page is built by taking places from BoardSlice and passing the players in their
 * keys to Cards.
 */
#include "server/store/SqliteStore.h"

#include <algorithm>
#include <unordered_map>

#include <sqlite3.h>

// [SECTION] Sessions and login
// [SECTION] Players
// [SECTION] Publisher data
// [SECTION] Statistics and boards
// [SECTION] Title data and content

namespace server {

namespace {

// Holds a read transaction for exactly as long as the object lives, so a caller groups several
// reads by keeping the returned scope alive around them.
class SqliteReadScope : public ServiceStore::ReadScope {
public:
    explicit SqliteReadScope(Database& db) : read_(db) {}

private:
    ReadTransaction read_;
};

// Steps an already bound query once and reads by column position, so the SELECT lists in
// PlayerById and PlayerByPublicId must keep the order id, public_id, display_name, avatar_url,
// created, data_version. A NULL name or avatar stays an empty optional, distinct from an empty
// string.
std::optional<StoredPlayer> PlayerFrom(Statement& find) {
    if (!find.Step()) {
        return std::nullopt;
    }
    StoredPlayer row;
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

// Ids as one JSON array, bound to one statement whatever their number.
std::string JsonIds(const std::vector<std::int64_t>& ids) {
    // Ids 7 and 12 give "[7,12]", and no ids give "[]". Order and duplicates are kept, because
    // Cards uses an element's array position to find the slot it belongs to.
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    }
    return text + "]";
}

}  // namespace

// The checkpointer and the boards are built on db_, which the class declares first, so it is
// constructed before them and destroyed after them.
SqliteStore::SqliteStore(const std::string& path, const std::vector<std::string>& statistics)
    : db_(path), checkpointer_(db_), boards_(db_, statistics) {}

std::unique_ptr<ServiceStore::ReadScope> SqliteStore::Read() {
    return std::make_unique<SqliteReadScope>(db_);
}

int SqliteStore::SchemaVersion() {
    return db_.SchemaVersion();
}

// [SECTION] Sessions and login

LoginOutcome SqliteStore::Login(const LoginWrite& request) {
    // The number from the counter is shared by the draws of public id and ticket and is stored
    // with the session. A failed outcome returns before Commit, which also undoes the counter's
    // increment and an account inserted on the way.
    LoginOutcome outcome;
    Transaction transaction(db_);
    Statement count(db_,
                    "INSERT INTO counters (name, value) VALUES ('logins', 1) ON CONFLICT (name) "
                    "DO UPDATE SET value = value + 1 RETURNING value");
    count.Step();
    const std::int64_t login = count.Int(0);
    // The RETURNING row has been read; resetting finishes this writing statement, since SQLite
    // does not commit while one is still in progress.
    count.Reset();
    {
        Statement find(db_, "SELECT id, public_id FROM players WHERE custom_id = ?");
        if (find.Bind(1, request.customId).Step()) {
            outcome.player = find.Int(0);
            outcome.publicId = find.Text(1);
        }
    }
    // A player of 0 stands for "no account yet", both after the lookup and in the loop condition
    // below, which stops as soon as an insert has set a real row id.
    if (outcome.player == 0) {
        if (!request.createAccount) {
            outcome.status = LoginOutcome::Status::AccountNotFound;
            return outcome;
        }
        // 64 random bits; a clash (practically never) draws again.
        for (int attempt = 0; attempt < 8 && outcome.player == 0; ++attempt) {
            const std::string publicId = request.drawPublicId(login);
            // The custom id is known to be free here, so only a taken public id conflicts.
            Statement insert(db_,
                             "INSERT INTO players (public_id, custom_id, created) VALUES (?, ?, ?) "
                             "ON CONFLICT (public_id) DO NOTHING");
            insert.Bind(1, publicId).Bind(2, request.customId).Bind(3, request.now).Run();
            // DO NOTHING reports no error on a conflict, so the change count tells the two cases
            // apart: 1 means the row went in, 0 means the public id was taken. The row id may be
            // read only after this check, since a skipped insert leaves the connection's previous
            // one in place.
            if (sqlite3_changes(db_.handle()) != 1) {
                continue;
            }
            outcome.player = sqlite3_last_insert_rowid(db_.handle());
            outcome.publicId = publicId;
            outcome.newlyCreated = true;
        }
        if (outcome.player == 0) {
            outcome.status = LoginOutcome::Status::NoPublicId;
            return outcome;
        }
    }
    if (request.country) {
        Statement seen(
            db_,
            "INSERT INTO locations (player, country, last_login) VALUES (?, ?, ?) "
            "ON CONFLICT (player, country) DO UPDATE SET last_login = excluded.last_login");
        seen.Bind(1, outcome.player).Bind(2, *request.country).Bind(3, request.now).Run();
        // Cards carry the player's locations, so one held in memory would still show the earlier
        // login time or lack the new country.
        cards_.Forget(outcome.player);
    }
    // Clears the expired sessions of all players, not just this one, and does so before the trim
    // below, so that dead sessions do not take up places among those kept.
    Statement expired(db_, "DELETE FROM sessions WHERE expires <= ?");
    expired.Bind(1, request.now).Run();
    // A seeded generator (the deterministic mode) can repeat a ticket of an earlier run: a
    // ticket already held is not inserted, and another is drawn.
    Statement session(db_,
                      "INSERT INTO sessions (ticket_hash, player, expires, login) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT (ticket_hash) DO NOTHING");
    std::string hash;
    for (int attempt = 0; attempt < 8; ++attempt) {
        outcome.ticket = request.drawTicket(login);
        hash = request.ticketHash(outcome.ticket);
        session.BindBlob(1, hash.data(), hash.size())
            .Bind(2, outcome.player)
            .Bind(3, request.expires)
            .Bind(4, login)
            .Run();
        session.Reset();
        if (sqlite3_changes(db_.handle()) == 1) {
            break;
        }
        // An empty hash after the loop is the sign that all eight tickets collided; without this
        // the last rejected hash would look like a stored session.
        hash.clear();
    }
    if (hash.empty()) {
        outcome.status = LoginOutcome::Status::NoTicket;
        return outcome;
    }
    // The new session always stays; of the others the most recently made ones fill the rest.
    // Expiry alone cannot order them: logins within one millisecond expire together.
    Statement trim(db_,
                   "DELETE FROM sessions WHERE player = ?1 AND ticket_hash <> ?3 AND ticket_hash "
                   "NOT IN (SELECT ticket_hash FROM sessions WHERE player = ?1 AND "
                   "ticket_hash <> ?3 ORDER BY login DESC, expires DESC LIMIT ?2)");
    // The new session is excluded from the subquery, hence the minus one: with sessionsKept 3 the
    // limit is 2, the new session and two earlier ones. The lower bound of 1 matters because
    // SQLite reads a negative LIMIT as no limit, so a setting of 0 would otherwise keep all of
    // them instead of just the new one.
    trim.Bind(1, outcome.player)
        .Bind(2, static_cast<std::int64_t>(std::max(request.sessionsKept, 1) - 1))
        .BindBlob(3, hash.data(), hash.size())
        .Run();
    transaction.Commit();
    return outcome;
}

// Looks up by digest, as the ticket itself is not stored. The expiry is returned but not compared
// with the clock: an expired row is still found until a later login deletes it, so the caller has
// to check.
std::optional<StoredSession> SqliteStore::FindSession(const std::string& ticketHash) {
    Statement find(db_, "SELECT player, expires FROM sessions WHERE ticket_hash = ?");
    if (!find.BindBlob(1, ticketHash.data(), ticketHash.size()).Step()) {
        return std::nullopt;
    }
    return StoredSession{find.Int(0), find.Int(1)};
}

// An unknown digest deletes no row and still commits, so ending a session twice does no harm.
void SqliteStore::EndSession(const std::string& ticketHash) {
    Transaction transaction(db_);
    Statement end(db_, "DELETE FROM sessions WHERE ticket_hash = ?");
    end.BindBlob(1, ticketHash.data(), ticketHash.size()).Run();
    transaction.Commit();
}

// [SECTION] Players

std::optional<StoredPlayer> SqliteStore::PlayerById(std::int64_t id) {
    Statement find(db_,
                   "SELECT id, public_id, display_name, avatar_url, created, data_version "
                   "FROM players WHERE id = ?");
    find.Bind(1, id);
    return PlayerFrom(find);
}

std::optional<StoredPlayer> SqliteStore::PlayerByPublicId(const std::string& publicId) {
    Statement find(db_,
                   "SELECT id, public_id, display_name, avatar_url, created, data_version "
                   "FROM players WHERE public_id = ?");
    find.Bind(1, publicId);
    return PlayerFrom(find);
}

std::optional<std::int64_t> SqliteStore::PlayerIdOf(const std::string& publicId) {
    Statement find(db_, "SELECT id FROM players WHERE public_id = ?");
    if (!find.Bind(1, publicId).Step()) {
        return std::nullopt;
    }
    return find.Int(0);
}

// Latest login first, with equal times ordered by country so that the result is stable. Cards
// sorts its locations the same way, and the two must agree for a card to look the same whichever
// path read it.
std::vector<PlayerLocation> SqliteStore::Locations(std::int64_t player, std::size_t limit) {
    Statement find(db_,
                   "SELECT country, last_login FROM locations WHERE player = ? "
                   "ORDER BY last_login DESC, country ASC LIMIT ?");
    find.Bind(1, player).Bind(2, static_cast<std::int64_t>(limit));
    std::vector<PlayerLocation> locations;
    while (find.Step()) {
        locations.push_back(PlayerLocation{find.Text(0), find.Int(1)});
    }
    return locations;
}

void SqliteStore::SetDisplayName(std::int64_t player, const std::string& name) {
    Transaction transaction(db_);
    Statement update(db_, "UPDATE players SET display_name = ? WHERE id = ?");
    update.Bind(1, name).Bind(2, player).Run();
    // The card in memory still has the old name; forgetting it makes the next Cards call read the
    // player again.
    cards_.Forget(player);
    transaction.Commit();
}

void SqliteStore::SetAvatarUrl(std::int64_t player, const std::string& url) {
    Transaction transaction(db_);
    Statement update(db_, "UPDATE players SET avatar_url = ? WHERE id = ?");
    update.Bind(1, url).Bind(2, player).Run();
    cards_.Forget(player);
    transaction.Commit();
}

long long SqliteStore::PlayerCount() {
    Statement count(db_, "SELECT COUNT(*) FROM players");
    return count.Step() ? count.Int(0) : 0;
}

// [SECTION] Publisher data

std::vector<StoredRecord> SqliteStore::PublisherData(std::int64_t player) {
    Statement find(db_,
                   "SELECT key, value, permission, updated FROM publisher_data WHERE player = ? "
                   "ORDER BY key");
    find.Bind(1, player);
    std::vector<StoredRecord> records;
    while (find.Step()) {
        // Permission is stored as a number, and 1 alone means public; WritePublisherData writes 1
        // or 0.
        records.push_back({find.Text(0), find.Text(1), find.Int(2) == 1, find.Int(3)});
    }
    return records;
}

std::optional<long long> SqliteStore::WritePublisherData(std::int64_t player,
                                                         const PublisherWrite& write) {
    // Removals run before entries, so a key named in both ends up stored with the new value, and a
    // key repeated among the entries keeps its last value. All entries of one write share the same
    // permission and time.
    Transaction transaction(db_);
    Statement remove(db_, "DELETE FROM publisher_data WHERE player = ? AND key = ?");
    for (const auto& key : write.removals) {
        remove.Bind(1, player).Bind(2, key).Run();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
        // round resets before the next one binds.
        remove.Reset();
    }
    Statement upsert(db_,
                     "INSERT INTO publisher_data (player, key, value, permission, updated) "
                     "VALUES (?, ?, ?, ?, ?) ON CONFLICT (player, key) DO UPDATE SET "
                     "value = excluded.value, permission = excluded.permission, "
                     "updated = excluded.updated");
    for (const auto& [key, value] : write.entries) {
        upsert.Bind(1, player).Bind(2, key).Bind(3, value);
        upsert.Bind(4, std::int64_t{write.isPublic ? 1 : 0}).Bind(5, write.now).Run();
        upsert.Reset();
    }
    Statement count(db_, "SELECT COUNT(*) FROM publisher_data WHERE player = ?");
    count.Bind(1, player).Step();
    // Counted after removals and entries, so only the final number matters: with a limit of 10, a
    // player holding 10 keys may swap one for another, but adding an eleventh is refused. The
    // return skips Commit, so neither the entries nor the removals stay and the data version does
    // not move.
    if (static_cast<std::size_t>(count.Int(0)) > write.maxEntries) {
        return std::nullopt;
    }
    // The version rises by one for each accepted write, however many keys it touched, even if it
    // touched none.
    Statement bump(db_,
                   "UPDATE players SET data_version = data_version + 1 WHERE id = ? "
                   "RETURNING data_version");
    bump.Bind(1, player).Step();
    const long long version = bump.Int(0);
    // The version has been read, but the UPDATE still counts as in progress until it is reset, and
    // it must be finished before the commit.
    bump.Reset();
    transaction.Commit();
    return version;
}

// [SECTION] Statistics and boards

std::vector<std::pair<std::string, LeaderboardIndex::Key>> SqliteStore::RaiseStatistics(
    std::int64_t player, const std::vector<std::pair<std::string, std::int64_t>>& values) {
    // Collects just the statistics that were written. With 50 stored, a value of 40 or 50 changes
    // nothing and keeps the old `reached`, while 60 replaces both. A player's first value for a
    // statistic is inserted whatever it is, as there is nothing to compare it with.
    std::vector<std::pair<std::string, LeaderboardIndex::Key>> changes;
    Transaction transaction(db_);
    // Under the write lock, so `reached` follows the order of commits across processes.
    std::int64_t reached = boards_.NextReached();
    // RETURNING answers only for a row written.
    Statement write(db_,
                    "INSERT INTO statistics (name, player, value, reached) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (name, player) DO UPDATE SET value = excluded.value, "
                    "reached = excluded.reached WHERE excluded.value > statistics.value "
                    "RETURNING value");
    for (const auto& [statistic, value] : values) {
        write.Bind(1, statistic).Bind(2, player).Bind(3, value);
        if (write.Bind(4, reached).Step()) {
            changes.emplace_back(statistic, LeaderboardIndex::Key{value, reached, player});
            // Advances only for a written row: starting from 100, if the first and third of three
            // values are raises, they get 100 and 101.
            ++reached;
        }
        write.Reset();
    }
    transaction.Commit();
    // Only after the commit, so a failed write leaves the boards as stored.
    for (const auto& [statistic, key] : changes) {
        boards_.Applied(statistic, key);
    }
    return changes;
}

std::vector<BoardPlace> SqliteStore::BoardSlice(const std::string& statistic, std::size_t start,
                                                std::size_t count) {
    std::vector<BoardPlace> places;
    // Answered from the boards in memory without a statement of its own; each key names its
    // player, which is what Cards takes.
    for (const auto& [position, key] : boards_.Slice(statistic, start, count)) {
        places.push_back({position, key});
    }
    return places;
}

std::optional<BoardPlace> SqliteStore::BoardPlaceOf(const std::string& statistic,
                                                    std::int64_t player) {
    const auto found = boards_.Find(statistic, player);
    if (!found) {
        return std::nullopt;
    }
    // Find returns the key first and the position second, the reverse of the field order in
    // BoardPlace.
    return BoardPlace{found->second, found->first};
}

std::size_t SqliteStore::BoardSize(const std::string& statistic) {
    return boards_.Size(statistic);
}

// Reads one card straight from the database, without looking in cards_ or adding to it; Cards does
// both around this call. An unknown player gives no card.
std::optional<BoardCard> SqliteStore::CardOf(std::int64_t player, std::size_t locationsEach) {
    Statement find(db_, "SELECT public_id, display_name, avatar_url FROM players WHERE id = ?");
    if (!find.Bind(1, player).Step()) {
        return std::nullopt;
    }
    BoardCard card;
    card.publicId = find.Text(0);
    if (!find.IsNull(1)) {
        card.displayName = find.Text(1);
    }
    if (!find.IsNull(2)) {
        card.avatarUrl = find.Text(2);
    }
    if (locationsEach > 0) {
        card.locations = Locations(player, locationsEach);
    }
    return card;
}

std::vector<std::optional<BoardCard>> SqliteStore::Cards(const std::vector<std::int64_t>& players,
                                                         std::size_t locationsEach) {
    // The result lines up with `players` slot by slot: a player listed twice fills both slots, and
    // an unknown one leaves its slot empty.
    std::vector<std::optional<BoardCard>> cards(players.size());
    // Comes before the lookups so that cards made stale by a changed database are not served.
    cards_.Follow(db_.DataVersion());
    // Slots of the players not in memory, read in the two statements below.
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < players.size(); ++i) {
        cards[i] = cards_.Find(players[i], locationsEach);
        if (!cards[i]) {
            missing.push_back(i);
        }
    }
    if (missing.empty()) {
        return cards;
    }
    if (missing.size() <= kDirectCards) {
        for (const std::size_t slot : missing) {
            cards[slot] = CardOf(players[slot], locationsEach);
            // Only cards that exist are kept, so an unknown player is asked for again on the next
            // call.
            if (cards[slot]) {
                cards_.Keep(players[slot], *cards[slot], locationsEach);
            }
        }
        return cards;
    }
    std::vector<std::int64_t> ids;
    ids.reserve(missing.size());
    for (const std::size_t slot : missing) {
        ids.push_back(players[slot]);
    }
    const std::string idsJson = JsonIds(ids);
    Statement find(db_,
                   "SELECT j.key, p.public_id, p.display_name, p.avatar_url "
                   "FROM json_each(?) AS j JOIN players AS p ON p.id = j.value");
    find.Bind(1, idsJson);
    while (find.Step()) {
        // The json_each key is the id's position in the array, which is also its position in
        // `missing`. With missing slots 2, 5, 6, 8 and 9, a row with key 1 belongs to slot 5. The
        // join yields no row for an unknown id, so that slot stays empty.
        const auto index = static_cast<std::size_t>(find.Int(0));
        if (index >= missing.size()) {
            continue;
        }
        BoardCard card;
        card.publicId = find.Text(1);
        if (!find.IsNull(2)) {
            card.displayName = find.Text(2);
        }
        if (!find.IsNull(3)) {
            card.avatarUrl = find.Text(3);
        }
        cards[missing[index]] = std::move(card);
    }
    if (locationsEach > 0) {
        // Location rows name the player rather than an array position, and the IN filter returns
        // them once even if the id is listed twice, so this maps a player back to all of its
        // slots.
        std::unordered_map<std::int64_t, std::vector<std::size_t>> slotsOf;
        for (const std::size_t slot : missing) {
            slotsOf[players[slot]].push_back(slot);
        }
        Statement locations(db_,
                            "SELECT player, country, last_login FROM locations WHERE player IN "
                            "(SELECT value FROM json_each(?)) "
                            "ORDER BY player, last_login DESC, country ASC");
        locations.Bind(1, idsJson);
        while (locations.Step()) {
            const auto found = slotsOf.find(locations.Int(0));
            if (found == slotsOf.end()) {
                continue;
            }
            for (const std::size_t slot : found->second) {
                // A LIMIT in the statement would cap the rows of all players together, so the cap
                // is applied here per card. Rows arrive latest first: with locationsEach 2 and
                // logins at 900, 700 and 300, the first two are taken and the third is passed
                // over.
                if (cards[slot] && cards[slot]->locations.size() < locationsEach) {
                    cards[slot]->locations.push_back({locations.Text(1), locations.Int(2)});
                }
            }
        }
    }
    // Kept only now that the locations are filled in; storing the cards in the first loop would
    // have remembered them without any. locationsEach goes along because Find is asked with it
    // too.
    for (const std::size_t slot : missing) {
        if (cards[slot]) {
            cards_.Keep(players[slot], *cards[slot], locationsEach);
        }
    }
    return cards;
}

bool SqliteStore::BoardsLoaded() {
    return boards_.Loaded();
}

// [SECTION] Title data and content

std::map<std::string, std::string> SqliteStore::TitleData(const std::vector<std::string>& keys) {
    std::map<std::string, std::string> data;
    // An empty key list asks for the whole table, not for nothing. With keys given, those without
    // a row are simply absent from the map, so the caller can tell a missing key from an empty
    // value.
    if (keys.empty()) {
        Statement all(db_, "SELECT key, value FROM title_data ORDER BY key");
        while (all.Step()) {
            data.emplace(all.Text(0), all.Text(1));
        }
        return data;
    }
    Statement find(db_, "SELECT value FROM title_data WHERE key = ?");
    for (const auto& key : keys) {
        find.Bind(1, key);
        if (find.Step()) {
            data.emplace(key, find.Text(0));
        }
        find.Reset();
    }
    return data;
}

// Overwrites an existing value, unlike SeedTitleData, which leaves it alone.
void SqliteStore::SetTitleData(const std::string& key, const std::string& value) {
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO title_data (key, value) VALUES (?, ?) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    write.Bind(1, key).Bind(2, value).Run();
    transaction.Commit();
}

// Supplies a default: the insert does nothing when the key already exists, so seeding again at a
// later start keeps a value set in the meantime.
void SqliteStore::SeedTitleData(const std::string& key, const std::string& value) {
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO title_data (key, value) VALUES (?, ?) ON CONFLICT DO NOTHING");
    write.Bind(1, key).Bind(2, value).Run();
    transaction.Commit();
}

// Replaces the bytes already stored under the key as a whole.
void SqliteStore::PutContent(const std::string& key, const std::vector<std::uint8_t>& bytes) {
    Transaction transaction(db_);
    Statement write(db_,
                    "INSERT INTO content (key, bytes) VALUES (?, ?) "
                    "ON CONFLICT (key) DO UPDATE SET bytes = excluded.bytes");
    write.Bind(1, key).BindBlob(2, bytes.data(), bytes.size()).Run();
    transaction.Commit();
}

bool SqliteStore::HasContent(const std::string& key) {
    // Selects a constant instead of the bytes, so checking for a large item does not load it.
    Statement find(db_, "SELECT 1 FROM content WHERE key = ?");
    return find.Bind(1, key).Step();
}

std::optional<std::vector<std::uint8_t>> SqliteStore::Content(const std::string& key) {
    Statement find(db_, "SELECT bytes FROM content WHERE key = ?");
    if (!find.Bind(1, key).Step()) {
        return std::nullopt;
    }
    return find.Blob(0);
}

}  // namespace server
