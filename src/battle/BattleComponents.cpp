#include "battle/BattleComponents.h"

#include <string>

#include "ui/screens/ShopPlane.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

using nlohmann::json;
using platform::assets::ComponentRegistry;
using platform::engine::GameObject;
namespace eui = platform::engine::ui;

namespace {

void RegisterIfAbsent(const char* type, ComponentRegistry::Factory factory) {
    if (!ComponentRegistry::Has(type)) {
        ComponentRegistry::Register(type, std::move(factory));
    }
}

platform::engine::Vector2 ReadVector2(const json& params, const char* member,
                                      platform::engine::Vector2 fallback) {
    if (!params.contains(member)) {
        return fallback;
    }
    const json& value = params.at(member);
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw platform::assets::AssetError(std::string("'") + member +
                                           "' must be an array of two numbers");
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

void BattleComponents::RegisterAll() {
    RegisterIfAbsent("Text", [](GameObject& object, const json& params) {
        auto* text = object.AddComponent<eui::Text>();
        if (params.contains("text")) {
            text->SetText(params.at("text").get<std::string>());
        }
    });
    RegisterIfAbsent("Image", [](GameObject& object, const json& params) {
        auto* image = object.AddComponent<eui::Image>();
        if (params.contains("sprite")) {
            image->SetSprite(params.at("sprite").get<std::string>());
        }
        if (params.contains("fillAmount")) {
            image->SetFillAmount(params.at("fillAmount").get<float>());
        }
    });
    RegisterIfAbsent("Button",
                     [](GameObject& object, const json&) { object.AddComponent<eui::Button>(); });
    RegisterIfAbsent("Toggle", [](GameObject& object, const json& params) {
        object.AddComponent<eui::Toggle>(params.value("isOn", false));
    });
    RegisterIfAbsent("CanvasGroup", [](GameObject& object, const json& params) {
        auto* group = object.AddComponent<eui::CanvasGroup>();
        group->SetAlpha(params.value("alpha", 1.0f));
    });
    RegisterIfAbsent("RectTransform", [](GameObject& object, const json& params) {
        object.AddComponent<eui::RectTransform>(ReadVector2(params, "anchoredPosition", {}),
                                                ReadVector2(params, "sizeDelta", {100, 100}));
    });
    ComponentRegistry::Register(ShopPlane::kTypeName, [](GameObject& object, const json&) {
        object.AddComponent<ShopPlane>();
    });
}
