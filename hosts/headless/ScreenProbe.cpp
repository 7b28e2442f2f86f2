/*
 * Reports a screen as shown only if the manager calls it open, the manager and key are of the FGUI
 * types (a failed cast gives null), and the instance stored under its InstanceKey is on its layer.
 */
#include "ScreenProbe.h"

#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/GUIManager.h"

namespace headless {

bool ScreenProbe::IsShown(const UIKey& key) {
    if (!GUIManager::isOpen(key)) {
        return false;
    }
    const auto* manager = dynamic_cast<const FGUIManager*>(&GUIManager::impl());
    const auto* screen = dynamic_cast<const FGUIKey*>(&key);
    if (manager == nullptr || screen == nullptr) {
        return false;
    }
    const auto found = manager->instanceMap.find(screen->InstanceKey());
    return found != manager->instanceMap.end() && found->second->IsOnLayer();
}

}  // namespace headless
