#pragma once

#include <any>

// A view that stands for dragged data.
class IFGUIDragDropView {
public:
    virtual ~IFGUIDragDropView() = default;
    virtual void UpdateData(const std::any& data) = 0;
};
