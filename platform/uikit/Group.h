#pragma once

#include "platform/uikit/Element.h"

namespace platform::uikit {

// A named set of sibling elements: members are hidden while their group is hidden.
class Group : public Element {
public:
    Group();
};

}  // namespace platform::uikit
