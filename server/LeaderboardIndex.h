#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace server {

// One board's order in memory, so a player's position costs O(log n) instead of counting
// every row ahead of them. Order: higher value first; equal values, who reached it first
// (lower `reached`); then the player's row id, so every place is unique. A player holds one
// place per board.
class LeaderboardIndex {
public:
    struct Key {
        std::int64_t value = 0;
        std::int64_t reached = 0;
        std::int64_t player = 0;
        bool operator<(const Key& other) const {
            if (value != other.value) {
                return value > other.value;
            }
            if (reached != other.reached) {
                return reached < other.reached;
            }
            return player < other.player;
        }
        bool operator==(const Key&) const = default;
    };

    void Insert(const Key& key) { Upsert(key); }
    void Erase(const Key& key) {
        const auto found = byPlayer_.find(key.player);
        if (found != byPlayer_.end() && found->second == key) {
            byPlayer_.erase(found);
            tree_.erase(key);
        }
    }
    // The player's place becomes `key`, replacing the one they had.
    void Upsert(const Key& key) {
        const auto [slot, added] = byPlayer_.try_emplace(key.player, key);
        if (!added) {
            if (slot->second == key) {
                return;
            }
            tree_.erase(slot->second);
            slot->second = key;
        }
        tree_.insert(key);
    }
    // The player's key, when they are on the board.
    std::optional<Key> KeyOf(std::int64_t player) const {
        const auto found = byPlayer_.find(player);
        if (found == byPlayer_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    // The 0-based position the key has (or would have) on the board.
    std::size_t PositionOf(const Key& key) const { return tree_.order_of_key(key); }
    // The key at a 0-based position, or none past the end.
    std::optional<Key> At(std::size_t position) const {
        if (position >= tree_.size()) {
            return std::nullopt;
        }
        return *tree_.find_by_order(position);
    }
    // Calls `visit` for `count` keys from `start` in board order.
    void ForEach(std::size_t start, std::size_t count,
                 const std::function<void(std::size_t, const Key&)>& visit) const {
        auto it = tree_.find_by_order(start);
        for (std::size_t i = 0; i < count && it != tree_.end(); ++i, ++it) {
            visit(start + i, *it);
        }
    }
    std::size_t Size() const { return tree_.size(); }

private:
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        tree_;
    std::unordered_map<std::int64_t, Key> byPlayer_;
};

}  // namespace server
