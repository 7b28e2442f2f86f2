/*
 * Lists the config table files for the inherited loader, then turns the loaded bytes into
 * registered tables.
 */
#include "app/ConfigInitiator.h"

#include "config/DictManager.h"

void ConfigInitiator::startup(const std::any& /*data*/) {
    assets.push_back("Assets/Config/Dict/HeadIconInfo.bytes");
    assets.push_back("Assets/Config/Dict/ItemInfo.bytes");
    assets.push_back("Assets/Config/Dict/LanguageInfo.bytes");
    assets.push_back("Assets/Config/Dict/SevenDayInfo.bytes");
    assets.push_back("Assets/Config/Dict/LuckDrawInfo.bytes");
    AttachLoader();
}

void ConfigInitiator::Install(const AddressLoader::Assets& result) {
    // Tables from an earlier load are dropped first; InitPackers comes last, once every table has
    // been added.
    DictManager::configs().clear();
    for (const auto& asset : result) {
        DictManager::AddConfig(asset->name(), asset->bytes());
    }
    DictManager::InitPackers();
}
