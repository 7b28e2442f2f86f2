/*
 * Finds objects of the engine's UI by path, taps their buttons and reads their text. Each call
 * resolves the path again, so no object pointer is held from one command to the next.
 * WhyUnreachable keeps the rules for a tap and reports a breach as text; Tap turns that text into
 * an exception.
 */
#include "EngineObjectPath.h"

#include "ScenarioError.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace headless {

using platform::engine::GameObject;

GameObject& EngineObjectPath::Resolve(std::string_view path) {
    // Drops the leading '/' without checking it, so the path must not be empty: substr would throw
    // std::out_of_range. A lone "/" counts as not found.
    const std::string_view relative = path.substr(1);
    GameObject* object = relative.empty() ? nullptr : GameObject::Find(relative);
    if (object == nullptr) {
        throw ScenarioError("no active engine object at \"" + std::string(path) + "\"");
    }
    return *object;
}

std::string EngineObjectPath::WhyUnreachable(std::string_view path) {
    GameObject* object = nullptr;
    try {
        object = &Resolve(path);
    } catch (const ScenarioError& error) {
        return error.what();
    }
    const auto* button = object->GetComponent<platform::engine::ui::Button>();
    if (button == nullptr) {
        return "\"" + std::string(path) + "\" has no button";
    }
    if (!button->IsInteractable()) {
        return "the button of \"" + std::string(path) + "\" does not take taps now";
    }
    return {};
}

void EngineObjectPath::Tap(std::string_view path) {
    const std::string why = WhyUnreachable(path);
    if (!why.empty()) {
        throw ScenarioError("expected an object a player can tap, found: " + why);
    }
    // WhyUnreachable has just found this button, so the component is not null.
    Resolve(path).GetComponent<platform::engine::ui::Button>()->Click();
}

std::string EngineObjectPath::Text(std::string_view path) {
    const GameObject& object = Resolve(path);
    const auto* text = object.GetComponent<platform::engine::ui::Text>();
    if (text == nullptr) {
        text = object.GetComponentInChildren<platform::engine::ui::Text>();
    }
    if (text == nullptr) {
        throw ScenarioError("\"" + std::string(path) + "\" has no text");
    }
    return text->text();
}

}  // namespace headless
