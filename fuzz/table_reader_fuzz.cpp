// Any bytes as each of the five table files: indexing, decoding every record, lookups and the
// language dictionary must either work or throw the reader's own DictFormatException; any other
// exception, a crash or a read out of bounds is a finding.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/DictFormatException.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "config/ItemInfo.h"
#include "config/LanguageInfo.h"
#include "config/LuckDrawInfo.h"
#include "config/SevenDayInfo.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace {

template <typename T>
void ReadAll() {
    const auto list = DictManager::GetList<T>();
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->Count(); ++i) {
        try {
            const auto record = list->ReadAt(i);
            // A decoded record is found again by its own key, or by an earlier one of that key.
            if (record != nullptr && list->IndexOf(*record) > i) {
                __builtin_trap();
            }
        } catch (const DictFormatException&) {
        }
    }
    try {
        DictManager::Get<T>(0);
        DictManager::Get<T>(-1);
    } catch (const DictFormatException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::engine::Debug::SetLogEnabled(false);
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const char* name :
         {"HeadIconInfo", "ItemInfo", "LanguageInfo", "LuckDrawInfo", "SevenDayInfo"}) {
        DictManager::AddConfig(name, bytes);
    }
    try {
        DictManager::InitPackers();
    } catch (const DictFormatException&) {
    }
    ReadAll<config::headicon::HeadIconInfo>();
    ReadAll<config::item::ItemInfo>();
    ReadAll<config::language::LanguageInfo>();
    ReadAll<config::luckdraw::LuckDrawInfo>();
    ReadAll<config::sevenday::SevenDayInfo>();
    try {
        DictManager::InitLanguage();
        DictManager::GetLanguage("m_item_coin");
    } catch (const DictFormatException&) {
    }
    platform::engine::Process::Reset();
    return 0;
}
