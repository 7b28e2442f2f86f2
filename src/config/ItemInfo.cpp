/*
 * Registers the item table with DictManager, paired with its own Packer.
 */
#include "config/ItemInfo.h"

#include "config/DictManager.h"

namespace config::item {

void ItemInfo::Register() {
    DictManager::Register<ItemInfo, Packer>();
}

}  // namespace config::item
