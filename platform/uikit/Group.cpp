/*
 * Tags the element as a Group; Element itself keeps the membership.
 */
#include "platform/uikit/Group.h"

namespace platform::uikit {

Group::Group() : Element(ElementKind::Group) {}

}  // namespace platform::uikit
