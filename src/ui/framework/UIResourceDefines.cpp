/*
 * Maps the older window types to resource names and builds their full paths. UIWindowController
 * uses the paths to load windows and the bare names to label their objects.
 */
#include "ui/framework/UIResourceDefines.h"

#include <stdexcept>

// UnKnown has no entry on purpose of lookup: asking for its path throws. A new UIType needs a line
// here before its window can be opened.
const std::map<UIType, std::string> UIResourceDefines::windowPrefabPathDic = {
    {UIType::StartGame, "StartGame"},     {UIType::GameMenu, "GameMenu"},
    {UIType::Loading, "Loading"},         {UIType::MapChoosePlane, "MapChoosePlane"},
    {UIType::ShopPlane, "ShopPlane"},     {UIType::Setting, "Setting"},
    {UIType::MoreGame, "MoreGame"},       {UIType::LeaderBoard, "LeaderBoard"},
    {UIType::SelfProfile, "SelfProfile"}, {UIType::LuckDrawPlane, "LuckDrawPlane"},
};

std::string UIResourceDefines::GetUIPrefabPath(UIType uiType) {
    const auto found = windowPrefabPathDic.find(uiType);
    if (found == windowPrefabPathDic.end()) {
        throw std::out_of_range("no window resource for UI type " +
                                std::to_string(static_cast<int>(uiType)));
    }
    // GameMenu, for example, gives \"UIInterface/GameMenu\".
    return UIRelativePath + found->second;
}
