/*
 * Shows a text panel made from a resource and destroys it after a delay. Show instantiates the
 * panel and calls ShowTips, which sets the text and starts the timed routine, while OnEnable hangs
 * the panel under a UI root. RegisterComponentTypes must run before a description that names these
 * components is instantiated.
 */
#include "ui/framework/Tips.h"

#include <stdexcept>

#include "ui/framework/UIWindowController.h"
#include "ui/framework/UIWindowPanel.h"
#include "util/GameUtility.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"

using platform::engine::GameObject;

Tips* Tips::Show(const std::string& content, float waittingTime) {
    GameObject* panel = platform::assets::Resources::Instantiate(kResource);
    auto* tips = panel != nullptr ? panel->GetComponent<Tips>() : nullptr;
    // Covers both a resource that could not be made and one that lacks the behaviour.
    if (tips == nullptr) {
        throw std::runtime_error(std::string("resource ") + kResource + " has no Tips behaviour");
    }
    tips->ShowTips(content, waittingTime);
    return tips;
}

void Tips::RegisterComponentTypes() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::Register(
        "Tips", [](GameObject& object, const nlohmann::json&) { object.AddComponent<Tips>(); });
    ComponentRegistry::Register("UIWindowPanel", [](GameObject& object, const nlohmann::json&) {
        object.AddComponent<UIWindowPanel>();
    });
    // An existing \"Text\" factory is kept; this simple one, which reads only the \"text\"
    // parameter, just fills the gap.
    if (!ComponentRegistry::Has("Text")) {
        ComponentRegistry::Register("Text", [](GameObject& object, const nlohmann::json& params) {
            auto* text = object.AddComponent<platform::engine::ui::Text>();
            if (params.contains("text")) {
                text->SetText(params.at("text").get<std::string>());
            }
        });
    }
}

// Can run more than once: ShowTips calls it again while the text has not been found, and it only
// repeats the lookup.
void Tips::Awake() {
    stringContent =
        GameUtility::FindDeepChild<platform::engine::ui::Text>(gameObject(), "Text_Content");
}

void Tips::OnEnable() {
    platform::engine::Transform* parent = nullptr;
    // The tagged root is searched for only when there is no window controller. A controller
    // without a rootHelp does not fall back to it, and the panel then keeps its current parent.
    if (UIWindowController::instance != nullptr) {
        parent = UIWindowController::instance->rootHelp;
    } else if (GameObject* root = GameObject::FindWithTag("UIRoot")) {
        parent = &root->transform();
    }
    if (parent == nullptr) {
        return;
    }
    platform::engine::Transform& self = transform();
    self.SetParent(parent, false);
    // Local values are relative to the parent, so they are reset after SetParent to line the panel
    // up with its new root.
    self.SetLocalScale(platform::engine::Vector3::one());
    self.SetLocalPosition(platform::engine::Vector3::zero());
    self.SetLocalRotation(platform::engine::Quaternion::identity());
}

void Tips::ShowTips(const std::string& content, float waittingTime) {
    // A panel built from a description gets its children's components after its own Awake.
    if (stringContent == nullptr) {
        Awake();
    }
    // A panel without a Text_Content child shows no text but is still destroyed on time.
    if (stringContent != nullptr) {
        stringContent->SetText(content);
    }
    // Each call starts its own wait and nothing here cancels an earlier one, so the first wait to
    // end removes the panel.
    StartRoutine(DestroyAfter(waittingTime));
}

// The delay is taken by value, so the suspended routine holds its own copy after ShowTips has
// returned.
platform::engine::Routine Tips::DestroyAfter(float seconds) {
    co_await platform::engine::WaitForSeconds{seconds};
    Destroy(gameObject());
}
