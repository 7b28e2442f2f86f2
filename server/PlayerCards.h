#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "server/store/StoreRecords.h"

namespace server {

// What board rows show of players (public id, name, avatar, latest locations), kept in memory
// so a page of a board costs lookups here instead of two statements over every row. The owner
// keeps it true: it forgets a player on each of its own writes to them, and everything when
// another connection has committed (SQLite's data_version moved), since those writes are
// not known one by one.
class PlayerCards {
public:
    // Entries kept before all are dropped; a board page touches at most a hundred.
    static constexpr std::size_t kMaxCards = 100'000;

    // The card with at least `locations` of its latest locations (all it has when fewer),
    // trimmed to that many; none when not kept.
    std::optional<BoardCard> Find(std::int64_t player, std::size_t locations) const;
    // `card` as read, with the locations read up to `locationsAsked`.
    void Keep(std::int64_t player, const BoardCard& card, std::size_t locationsAsked);
    void Forget(std::int64_t player) { cards_.erase(player); }
    // Drops everything when `dataVersion` differs from the one the cards were read under.
    void Follow(std::int64_t dataVersion);
    std::size_t Size() const { return cards_.size(); }

private:
    struct Entry {
        BoardCard card;
        std::size_t locationsAsked = 0;
    };

    std::unordered_map<std::int64_t, Entry> cards_;
    std::int64_t dataVersion_ = 0;
};

}  // namespace server
