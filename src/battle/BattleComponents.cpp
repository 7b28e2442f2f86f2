/*
 * Fills the component registry with factories that turn a JSON description into components on a
 * GameObject. The Read helpers check and convert parameters, RegisterIfAbsent() spares a factory
 * that is already there, and RegisterPlain() covers behaviours without parameters. RegisterAll()
 * applies these to every type and ends by installing the battle HUD filler; it has to run before a
 * description naming these types is instantiated.
 */
#include "battle/BattleComponents.h"

#include <string>

#include "battle/BattleHud.h"
#include "battle/ChangeControlMotion.h"
#include "battle/NameTips.h"
#include "battle/ShowFps.h"
#include "battle/SimpleHUD.h"
#include "battle/UICrossHair.h"
#include "battle/UIFinish.h"
#include "battle/WeaponChooseInGame.h"
#include "battle/WeaponChooseItemInGame.h"
#include "ui/screens/ShopPlane.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchPad.h"

using nlohmann::json;
using platform::assets::ComponentRegistry;
using platform::engine::GameObject;
namespace eui = platform::engine::ui;

namespace {

void RegisterIfAbsent(const char* type, ComponentRegistry::Factory factory) {
    // The first registration wins, so a factory set up elsewhere under the same name is kept.
    if (!ComponentRegistry::Has(type)) {
        ComponentRegistry::Register(type, std::move(factory));
    }
}

platform::engine::Vector2 ReadVector2(const json& params, const char* member,
                                      platform::engine::Vector2 fallback) {
    // A missing member yields the fallback, but one that is present and malformed throws. So [640,
    // 80] gives (640, 80), while [640] or ["640", 80] is refused.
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

platform::touch::TouchRect ReadArea(const json& params) {
    // Unlike the other two readers, this one has no fallback: a touch control described without an
    // area is refused.
    const json* area = params.contains("area") ? &params.at("area") : nullptr;
    if (area == nullptr || !area->is_array() || area->size() != 4) {
        throw platform::assets::AssetError("'area' must be [x, y, width, height] in pixels");
    }
    for (const json& value : *area) {
        if (!value.is_number()) {
            throw platform::assets::AssetError("'area' must hold numbers");
        }
    }
    return {(*area)[0].get<float>(), (*area)[1].get<float>(), (*area)[2].get<float>(),
            (*area)[3].get<float>()};
}

// A layer mask described by layer names; unknown names are refused.
std::int32_t ReadMask(const json& params, const char* member, std::int32_t fallback) {
    // Only a missing member yields the fallback; an empty array gives mask 0, not the fallback.
    if (!params.contains(member)) {
        return fallback;
    }
    const json& names = params.at(member);
    if (!names.is_array()) {
        throw platform::assets::AssetError(std::string("'") + member +
                                           "' must be an array of layer names");
    }
    std::int32_t mask = 0;
    for (const json& name : names) {
        // An entry that is not a string becomes -1 and so shares the refusal of an unknown layer
        // name.
        const int layer = name.is_string()
                              ? platform::engine::LayerMask::NameToLayer(name.get<std::string>())
                              : -1;
        if (layer < 0) {
            throw platform::assets::AssetError(std::string("'") + member + "' names no layer " +
                                               name.dump());
        }
        // Combined with OR, so a layer named twice changes nothing.
        mask |= platform::engine::LayerMask::Of(layer);
    }
    return mask;
}

// T is fixed when the template is instantiated, so the lambda needs no capture. Parameters given
// in the description are ignored.
template <typename T>
void RegisterPlain(const char* type) {
    ComponentRegistry::Register(type,
                                [](GameObject& object, const json&) { object.AddComponent<T>(); });
}

}  // namespace

void BattleComponents::RegisterAll() {
    RegisterIfAbsent("Text", [](GameObject& object, const json& params) {
        auto* text = object.AddComponent<eui::Text>();
        // An absent key leaves the component's own default in place; a value that is not a string
        // makes get() throw.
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
        // value() needs a JSON object and supplies the default only for a missing key; a value
        // that is not a boolean throws.
        object.AddComponent<eui::Toggle>(params.value("isOn", false));
    });
    RegisterIfAbsent("CanvasGroup", [](GameObject& object, const json& params) {
        auto* group = object.AddComponent<eui::CanvasGroup>();
        group->SetAlpha(params.value("alpha", 1.0f));
    });
    RegisterIfAbsent("RectTransform", [](GameObject& object, const json& params) {
        // A description without parameters gives a rectangle of 100 by 100.
        object.AddComponent<eui::RectTransform>(ReadVector2(params, "anchoredPosition", {}),
                                                ReadVector2(params, "sizeDelta", {100, 100}));
    });
    RegisterIfAbsent("Animator", [](GameObject& object, const json&) {
        object.AddComponent<platform::engine::Animator>();
    });
    ComponentRegistry::Register("TouchButton", [](GameObject& object, const json& params) {
        // ReadArea() is evaluated first, so a bad area throws before the component is added.
        object.AddComponent<platform::touch::TouchButton>(ReadArea(params));
    });
    ComponentRegistry::Register("Joystick", [](GameObject& object, const json& params) {
        object.AddComponent<platform::touch::Joystick>(ReadArea(params));
    });
    ComponentRegistry::Register("TouchPad", [](GameObject& object, const json& params) {
        auto* pad = object.AddComponent<platform::touch::TouchPad>(ReadArea(params));
        pad->SetSensitivity(
            params.value("sensitivity", platform::touch::TouchPad::kDefaultSensitivity));
    });
    // The same constant completes the resource path in BattleHud::Fill(), so the type name and the
    // resource name stay in step.
    RegisterPlain<ShopPlane>(ShopPlane::kTypeName);
    RegisterPlain<SimpleHUD>("SimpleHUD");
    ComponentRegistry::Register("UICrossHair", [](GameObject& object, const json& params) {
        auto* crosshair = object.AddComponent<UICrossHair>();
        // The new component's own masks serve as the fallbacks, so it must be added before they
        // can be read.
        crosshair->EnemyMask = ReadMask(params, "enemyMask", crosshair->EnemyMask);
        crosshair->EnemyTrackMask = ReadMask(params, "enemyTrackMask", crosshair->EnemyTrackMask);
    });
    RegisterPlain<NameTips>("NameTips");
    RegisterPlain<ChangeControlMotion>("ChangeControlMotion");
    RegisterPlain<ShowFps>("ShowFps");
    RegisterPlain<WeaponChooseInGame>("WeaponChooseInGame");
    RegisterPlain<WeaponChooseItemInGame>("WeaponChooseItemInGame");
    RegisterPlain<UIFinish>(UIFinish::kTypeName);
    // Comes last, so the filler is set only once the behaviours it looks for are registered.
    BattleHud::Install();
}
