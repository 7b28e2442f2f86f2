#pragma once

#include <string>
#include <string_view>

namespace platform::engine {
class GameObject;
}

namespace headless {

// An object of the engine's own UI (the battle HUD, the older panels) named by a path that
// starts with '/': the names from a root object down ("/HUD/Btn_Fire"). Scripts tap its
// button and read its text with the same commands as for toolkit elements.
class EngineObjectPath {
public:
    static bool IsEnginePath(std::string_view path) { return !path.empty() && path[0] == '/'; }
    // The active object at the path; throws ScenarioError naming what is missing.
    static platform::engine::GameObject& Resolve(std::string_view path);
    // Clicks its button as a tap would; throws ScenarioError when it has no button or the
    // button does not take taps now.
    static void Tap(std::string_view path);
    // The text of its text component (or of the first one below it); ScenarioError when none.
    static std::string Text(std::string_view path);
    // Empty when a player can tap its button, otherwise why not.
    static std::string WhyUnreachable(std::string_view path);
};

}  // namespace headless
