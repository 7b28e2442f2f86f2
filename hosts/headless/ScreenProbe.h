#pragma once

#include <string>

class UIKey;

namespace headless {

// Looks at a screen the way a player sees it.
class ScreenProbe {
public:
    // Asked open, and its view on its layer (its package has loaded and it was put up).
    static bool IsShown(const UIKey& key);
    // Empty once the screen is shown and its show transitions have ended (a player sees it in
    // place), otherwise what it still lacks.
    static std::string WhyNotSettled(const UIKey& key);
};

}  // namespace headless
