#pragma once

#include <memory>
#include <string>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/DictText.h"

namespace config::headicon {

// A head icon the player can wear; ids above 49999 are kept as the player's icon.
struct HeadIconInfo {
    int uniqueId = 0;
    int id = 0;
    DictText headIcon;

    // Registers the table "HeadIconInfo" with the registry.
    static void Register();

    static constexpr auto Fields() {
        return std::tuple{Field("uniqueId", &HeadIconInfo::uniqueId, true),
                          Field("id", &HeadIconInfo::id, true),
                          Field("headIcon", &HeadIconInfo::headIcon)};
    }

    class Packer;
    class Reader;
};

class HeadIconInfo::Reader : public DictRecordReader<HeadIconInfo> {};

class HeadIconInfo::Packer : public DictPacker<int, HeadIconInfo> {
protected:
    std::unique_ptr<IDictReader<HeadIconInfo>> GetReader() override {
        return std::make_unique<Reader>();
    }
    int GetKey(const HeadIconInfo& record) const override { return record.uniqueId; }
};

}  // namespace config::headicon
