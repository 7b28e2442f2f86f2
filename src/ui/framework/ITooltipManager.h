/*
 * Interface that the TooltipManager facade forwards to: it pairs data types with view types and
 * takes tooltips by reference.
 */
#pragma once

#include <typeindex>

class ITooltip;

class ITooltipManager {
public:
    virtual ~ITooltipManager() = default;
    virtual void RegisterTooltipView(std::type_index dataType, std::type_index viewType) = 0;
    virtual void AddTooltip(ITooltip& tooltip) = 0;
    virtual void RemoveTooltip(ITooltip& tooltip) = 0;
};
