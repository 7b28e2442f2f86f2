/*
 * Registers the head icon table with DictManager, paired with its own Packer.
 */
#include "config/HeadIconInfo.h"

#include "config/DictManager.h"

namespace config::headicon {

void HeadIconInfo::Register() {
    DictManager::Register<HeadIconInfo, Packer>();
}

}  // namespace config::headicon
