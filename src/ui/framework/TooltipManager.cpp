/*
 * Passes tooltip calls on to the installed manager, or drops them when there is none. Dropped
 * calls are not queued, so a manager has to be installed before the registrations it should
 * receive.
 */
#include "ui/framework/TooltipManager.h"

#include "ui/framework/ITooltipManager.h"

#include "platform/engine/Process.h"

ITooltipManager* TooltipManager::instance = nullptr;

namespace {
// Initialising this constant registers the callback at program start. A reset forgets the manager
// without deleting it, since `instance` does not own it.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] { TooltipManager::instance = nullptr; });
    return true;
}();
}  // namespace

void TooltipManager::RegisterTooltipView(std::type_index dataType, std::type_index viewType) {
    if (instance != nullptr) {
        instance->RegisterTooltipView(dataType, viewType);
    }
}

void TooltipManager::AddTooltip(ITooltip& tooltip) {
    if (instance != nullptr) {
        instance->AddTooltip(tooltip);
    }
}

void TooltipManager::RemoveTooltip(ITooltip& tooltip) {
    if (instance != nullptr) {
        instance->RemoveTooltip(tooltip);
    }
}
