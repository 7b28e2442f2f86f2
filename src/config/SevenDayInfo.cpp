/*
 * Registers the sign-in reward table with DictManager, paired with its own Packer.
 */
#include "config/SevenDayInfo.h"

#include "config/DictManager.h"

namespace config::sevenday {

void SevenDayInfo::Register() {
    DictManager::Register<SevenDayInfo, Packer>();
}

}  // namespace config::sevenday
