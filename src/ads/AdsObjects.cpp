/*
 * Builds the service objects of the start scene and may run again whenever that scene opens: three
 * of them are made only when no existing one is found, so a repeated call adds no second copy.
 */
#include "ads/AdsObjects.h"

#include "ads/AdNetworksManager.h"
#include "ads/AppOpenAdManager.h"
#include "ads/CrashReportingStart.h"
#include "online/PromotionGameManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

using platform::engine::GameObject;
using platform::engine::Object;

void AdsObjects::Create() {
    if (Object::FindObjectOfType<CrashReportingStart>() == nullptr) {
        GameObject* crash = GameObject::Create("CrashReporting");
        Object::DontDestroyOnLoad(crash);
        crash->AddComponent<CrashReportingStart>();
    }
    if (AdNetworksManager::instance == nullptr) {
        GameObject* mediation = GameObject::Create("AdNetworksManager");
        Object::DontDestroyOnLoad(mediation);
        mediation->AddComponent<AdNetworksManager>();
    }
    if (PromotionGameManager::instance == nullptr) {
        GameObject::Create("PromotionGameManager")->AddComponent<PromotionGameManager>();
    }
    // No check is needed here, because AppOpenAdManager::Awake destroys the new object when
    // another manager already holds `instance`.
    GameObject::Create("AppOpenAdManager")->AddComponent<AppOpenAdManager>();
}
