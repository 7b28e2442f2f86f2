/*
 * Interface for an object that supplies its tooltip's content as an untyped value.
 */
#pragma once

#include <any>

class ITooltip {
public:
    virtual ~ITooltip() = default;
    virtual std::any tooltipData() const = 0;
};
