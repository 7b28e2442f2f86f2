#pragma once

#include <string>
#include <string_view>

namespace platform::uikit {
class Element;
}

namespace headless {

// A UI element named by its path from a layer: the layer id, then the names of the children
// down to the element, separated by '/' ("0/Hall/Hallmiddle/Btn_Battle"). A segment "#N" is
// the child at index N ("3/GameSetting/#2"). Names may hold blanks and dots; a path with blanks
// is quoted in a script.
class ElementPath {
public:
    // Throws ScenarioError naming the first segment that is not there, with the children that
    // are.
    static platform::uikit::Element& Resolve(std::string_view path);
    // Whether every segment is non-empty (checked when a script is read).
    static bool IsWellFormed(std::string_view path);
};

}  // namespace headless
