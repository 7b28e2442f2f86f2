/*
 * Passes registration on to each component's own class or group, so a new component type named in
 * content needs its call added here before any scene that uses it loads.
 */
#include "app/GameComponents.h"

#include "ads/AdNetworksManager.h"
#include "ads/AppOpenAdManager.h"
#include "app/AssetCollection.h"
#include "app/AudioManager.h"
#include "app/LoadingOnces.h"
#include "battle/BattleComponents.h"
#include "online/PromotionGameManager.h"
#include "ui/framework/Tips.h"

void GameComponents::RegisterAll() {
    LoadingOnces::RegisterComponentType();
    AudioManager::RegisterComponentType();
    AssetCollection::RegisterComponentType();
    Tips::RegisterComponentTypes();
    BattleComponents::RegisterAll();
    AdNetworksManager::RegisterComponentType();
    AppOpenAdManager::RegisterComponentType();
    PromotionGameManager::RegisterComponentType();
}
