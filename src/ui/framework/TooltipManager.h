#pragma once

#include <typeindex>

class ITooltip;
class ITooltipManager;

// Static facade of tooltips. Nothing installs a manager yet, so the calls do nothing until one
// is set.
class TooltipManager {
public:
    static ITooltipManager* instance;

    static void RegisterTooltipView(std::type_index dataType, std::type_index viewType);
    static void AddTooltip(ITooltip& tooltip);
    static void RemoveTooltip(ITooltip& tooltip);
};
