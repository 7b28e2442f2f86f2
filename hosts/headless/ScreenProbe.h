#pragma once

class UIKey;

namespace headless {

// Looks at a screen the way a player sees it.
class ScreenProbe {
public:
    // Asked open, and its view on its layer (its package has loaded and it was put up).
    static bool IsShown(const UIKey& key);
};

}  // namespace headless
