/*
 * Caches player cards together with how many locations each read asked for, which lets Find tell a
 * complete list from a cut one; Follow must run before Find for other connections' commits to be
 * noticed.
 */
#include "server/PlayerCards.h"

#include <algorithm>

namespace server {

// A card read with 3 asked and 3 found may have more, so a request for 5 misses. With 2 found of 3
// asked, the list is complete and both are returned.
std::optional<BoardCard> PlayerCards::Find(std::int64_t player, std::size_t locations) const {
    const auto found = cards_.find(player);
    if (found == cards_.end()) {
        return std::nullopt;
    }
    const Entry& entry = found->second;
    // Fewer read than asked is the whole list only when the read itself came up short.
    if (entry.locationsAsked < locations && entry.card.locations.size() >= entry.locationsAsked) {
        return std::nullopt;
    }
    BoardCard card;
    card.publicId = entry.card.publicId;
    card.displayName = entry.card.displayName;
    card.avatarUrl = entry.card.avatarUrl;
    const std::size_t shown = std::min(locations, entry.card.locations.size());
    card.locations.assign(entry.card.locations.begin(),
                          entry.card.locations.begin() + static_cast<std::ptrdiff_t>(shown));
    return card;
}

void PlayerCards::Keep(std::int64_t player, const BoardCard& card, std::size_t locationsAsked) {
    // Replacing a kept card adds no entry, so a full map is emptied only for a new player.
    if (cards_.size() >= kMaxCards && cards_.count(player) == 0) {
        cards_.clear();
    }
    Entry& entry = cards_[player];
    entry.card = card;
    entry.locationsAsked = locationsAsked;
}

void PlayerCards::Follow(std::int64_t dataVersion) {
    if (dataVersion != dataVersion_) {
        cards_.clear();
        dataVersion_ = dataVersion;
    }
}

}  // namespace server
