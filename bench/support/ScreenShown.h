#pragma once

#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"

namespace bench {

// The proxy of a screen the UI manager made, or null.
inline FGUIProxy* ScreenProxy(const UIKey& key) {
    auto* manager = dynamic_cast<FGUIManager*>(&GUIManager::impl());
    const auto* screen = dynamic_cast<const FGUIKey*>(&key);
    if (manager == nullptr || screen == nullptr) {
        return nullptr;
    }
    const auto found = manager->instanceMap.find(screen->InstanceKey());
    return found == manager->instanceMap.end() ? nullptr : found->second.get();
}

// Whether a screen is open and its view is on its layer, as a player would see it.
inline bool ScreenShown(const UIKey& key) {
    const FGUIProxy* proxy = ScreenProxy(key);
    return GUIManager::isOpen(key) && proxy != nullptr && proxy->IsOnLayer();
}

}  // namespace bench
