#pragma once

#include <memory>
#include <string>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/DictText.h"

namespace config::item {

// An item that rewards pay out; `type` 1 coins, 2 medical kits, 3 grenades, 4 weapon.
struct ItemInfo {
    int uniqueId = 0;
    int id = 0;
    int type = 0;
    // Language key of the item's name; for a weapon its text is the catalogue display name.
    DictText itemName;
    // Icon file name under the icon path.
    DictText icon;

    // Registers the table "ItemInfo" with the registry.
    static void Register();

    static constexpr auto Fields() {
        return std::tuple{Field("uniqueId", &ItemInfo::uniqueId, true), Field("id", &ItemInfo::id),
                          Field("type", &ItemInfo::type), Field("itemName", &ItemInfo::itemName),
                          Field("icon", &ItemInfo::icon)};
    }

    class Packer;
    class Reader;
};

class ItemInfo::Reader : public DictRecordReader<ItemInfo> {};

class ItemInfo::Packer : public DictPacker<int, ItemInfo> {
protected:
    std::unique_ptr<IDictReader<ItemInfo>> GetReader() override {
        return std::make_unique<Reader>();
    }
    int GetKey(const ItemInfo& record) const override { return record.uniqueId; }
};

}  // namespace config::item
