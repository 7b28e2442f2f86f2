/*
 * Registers the language table with DictManager, paired with its own Packer.
 */
#include "config/LanguageInfo.h"

#include "config/DictManager.h"

namespace config::language {

void LanguageInfo::Register() {
    DictManager::Register<LanguageInfo, Packer>();
}

}  // namespace config::language
