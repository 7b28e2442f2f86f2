#pragma once

#include <map>
#include <string>

#include "ui/framework/UIType.h"

// Where the older windows' panels are among the built-in resources.
class UIResourceDefines {
public:
    static constexpr const char* UIRelativePath = "UIInterface/";
    static const std::map<UIType, std::string> windowPrefabPathDic;

    // UIRelativePath + the type's resource name; an unknown type has none.
    static std::string GetUIPrefabPath(UIType uiType);
};
