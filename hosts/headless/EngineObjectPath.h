#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {
class GameObject;
}

namespace headless {

// An object of the engine's own UI (the battle HUD, the older panels) named by a path that
// starts with '/': the names from an object down ("/HUD/Btn_Fire"). A segment "#N" is the child
// at index N, which tells same-named siblings apart ("/HUD/Weapons/#2"); a path holding one is
// read from a root object (the first segment names a root, or "#N" the Nth active root).
// Scripts tap its button and read its text with the same commands as for toolkit elements.
class EngineObjectPath {
public:
    // Every active object below `under` (every active root and below, for an empty path) whose
    // name and text match the given ones, depth first in child order, at most `limit`.
    static std::vector<platform::engine::GameObject*> FindAll(
        const std::optional<std::string>& name, const std::optional<std::string>& text,
        std::string_view under, int limit);
    // The path Resolve takes back to this object.
    static std::string PathOf(const platform::engine::GameObject& object);
    // The object and its active descendants, one line each ("/HUD/Btn_Fire [button] \"FIRE\""),
    // indented by depth, `maxDepth` levels down, at most `budget` lines.
    static void Dump(const platform::engine::GameObject& object, int maxDepth, int& budget,
                     std::ostream& out);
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
