/*
 * Interface of a view that is shown with untyped data at a touch position and hidden again.
 */
#pragma once

#include <any>

class ITooltipView {
public:
    virtual ~ITooltipView() = default;
    virtual void OnShow(const std::any& data, float touchX, float touchY) = 0;
    virtual void OnHide() = 0;
};
