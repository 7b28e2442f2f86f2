/*
 * Tells how far a screen has come into the player's view, checking in order that it is open, that
 * its view is on its layer and that its show transitions have ended. IsShown stops after the
 * second check with a yes or no, while WhyNotSettled goes on to the third and returns the first
 * thing lacking as text. Both only read the manager's state, so a caller that waits has to ask
 * again.
 */
#include "ScreenProbe.h"

#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"

#include "platform/uikit/Transition.h"

namespace headless {

bool ScreenProbe::IsShown(const UIKey& key) {
    if (!GUIManager::isOpen(key)) {
        return false;
    }
    const auto* manager = dynamic_cast<const FGUIManager*>(&GUIManager::impl());
    const auto* screen = dynamic_cast<const FGUIKey*>(&key);
    // Views are found only through an FGUIManager and an FGUIKey. With any other kind IsShown says
    // false, while WhyNotSettled goes by open alone.
    if (manager == nullptr || screen == nullptr) {
        return false;
    }
    const auto found = manager->instanceMap.find(screen->InstanceKey());
    return found != manager->instanceMap.end() && found->second->IsOnLayer();
}

std::string ScreenProbe::WhyNotSettled(const UIKey& key) {
    if (!GUIManager::isOpen(key)) {
        return "closed";
    }
    const auto* manager = dynamic_cast<const FGUIManager*>(&GUIManager::impl());
    const auto* screen = dynamic_cast<const FGUIKey*>(&key);
    if (manager == nullptr || screen == nullptr) {
        return {};  // a manager without views: open is all there is to see
    }
    const auto found = manager->instanceMap.find(screen->InstanceKey());
    if (found == manager->instanceMap.end() || !found->second->IsOnLayer()) {
        return "open but not yet on its layer (its package is loading)";
    }
    const FGUIProxy& proxy = *found->second;
    // The flag alone does not hold the screen back: once no listed transition is playing, it
    // counts as settled.
    if (proxy.isShowAnimation) {
        for (const platform::uikit::Transition* transition : proxy.currentAnimations) {
            if (transition->playing()) {
                return "open, its show transition \"" + transition->name() + "\" still playing";
            }
        }
    }
    return {};
}

}  // namespace headless
