#pragma once

#include <string>

// What the backend manager needs from the promotion feed: hand it the feed text, or tell it to
// fall back to its locally stored text. The feed manager implements it and registers itself
// with SetCurrent when it is created (and clears it when it goes away); nothing registered
// means "the feed manager does not exist", and the backend manager skips the call.
class IPromotionFeed {
public:
    virtual ~IPromotionFeed() = default;

    // Stores the feed text in the cache file and reloads the feed from it.
    virtual void ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage) = 0;
    // Reloads the feed from the cache file (or the built-in text when the cache has none).
    virtual void LoadFromLocalJsonData() = 0;

    // The registered feed, or null. A process reset unregisters it.
    static IPromotionFeed* Current();
    static void SetCurrent(IPromotionFeed* feed);
};
