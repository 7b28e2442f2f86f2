#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Texture.h"

// One promoted game of the feed. Shared between the feed list and the icon download queue, so
// an icon that arrives later reaches the entry screens already hold.
struct HighlyPromotionGameInfo {
    // The icon picture; null until one is found or downloaded.
    std::shared_ptr<const platform::uikit::Texture> highlyGameIconTexture;
    std::string gameName;
    // The game's store package identifier ("com.maker.game").
    std::string highlyGamePackageId;
    // The icon's plain file name ("skyrail.png").
    std::string textureName;
    int showWeight = 0;
};
