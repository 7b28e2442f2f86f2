#pragma once

#include <memory>
#include <string_view>

#include "platform/uikit/Component.h"

namespace platform::uikit {

// The stage: everything shown is under it. One per process, created on first use and fitted to
// the device screen (1280 x 720, the design size, on the default screen); a process reset
// disposes it and the next use makes a new one. Screens put their layers here as plain
// children.
class Root : public Component {
public:
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;

    static Root& inst();
    static std::shared_ptr<Root> shared();
    // Whether the root exists now (without creating it).
    static bool exists();

    // The root keeps the design height and takes the screen's aspect ratio: a 2:1 screen gives
    // 1440 x 720, a 4:3 one 960 x 720. Non-positive sizes are a UIError.
    void FitScreen(int screenWidth, int screenHeight);
    // The same for the engine's screen now.
    void FitScreen();

    // An element by names separated by '.' from the root ("3.GameSetting.Setting.back").
    Element* FindByPath(std::string_view path) const { return GetChildByPath(path); }

    // The topmost element under a point of the root that a touch would reach: visible and
    // touchable along its whole path, innermost first, the later of two siblings first. A plain
    // container (kind Component) without click or drop listeners, and a group, let the touch
    // through to what lies below; any other element stops it. Null when nothing stops it.
    Element* HitTest(float x, float y) const;

    // Use inst(); public only for make_shared.
    struct Token {};
    explicit Root(Token);
};

}  // namespace platform::uikit
