// The advertising and promotion managers as components of object descriptions.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdNetworksManager.h"
#include "ads/AppOpenAdManager.h"
#include "app/GameComponents.h"
#include "online/PromotionGameManager.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace ads_components_test {

namespace {

using platform::assets::ComponentRegistry;

TEST(AdsComponentsTest, EachTypeIsMadeFromADescriptionAndTakesNoParameters) {
    // Registration comes first, because Create finds the component type by its name in the
    // registry.
    GameComponents::RegisterAll();
    for (const char* type : {AdNetworksManager::kTypeName, AppOpenAdManager::kTypeName,
                             PromotionGameManager::kTypeName}) {
        SCOPED_TRACE(type);
        auto* object = platform::engine::GameObject::Create(type);
        // An empty description is accepted. The same call with one member throws AssetError, even
        // for "appKey", which is a setting and not a component parameter.
        ComponentRegistry::Create(type, *object, nlohmann::json::object());
        EXPECT_THROW(ComponentRegistry::Create(type, *object, nlohmann::json{{"appKey", "x"}}),
                     platform::assets::AssetError);
    }
    // No frame is run in this test, so the three static instances must be set while the component
    // is being created, not in a first update.
    EXPECT_NE(AdNetworksManager::instance, nullptr);
    EXPECT_NE(AppOpenAdManager::instance, nullptr);
    EXPECT_NE(PromotionGameManager::instance, nullptr);
}

}  // namespace

}  // namespace ads_components_test
