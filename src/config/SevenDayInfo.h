#pragma once

#include <memory>
#include <string>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/DictText.h"

namespace config::sevenday {

// The reward of one sign-in day; rows are in day order.
struct SevenDayInfo {
    int uniqueId = 0;
    int id = 0;
    int rewardId = 0;
    int rewardIconId = 0;
    int rewardCount = 0;
    int sign = 0;
    DictText desc;

    // Registers the table "SevenDayInfo" with the registry.
    static void Register();

    // Names and member pointers are paired by hand, so a new column needs both a member above and
    // an entry here.
    static constexpr auto Fields() {
        return std::tuple{Field("uniqueId", &SevenDayInfo::uniqueId, true),
                          Field("id", &SevenDayInfo::id),
                          Field("rewardId", &SevenDayInfo::rewardId),
                          Field("rewardIconId", &SevenDayInfo::rewardIconId),
                          Field("rewardCount", &SevenDayInfo::rewardCount),
                          Field("sign", &SevenDayInfo::sign),
                          Field("desc", &SevenDayInfo::desc)};
    }

    class Packer;
    class Reader;
};

// Adds nothing of its own; decoding is inherited from DictRecordReader.
class SevenDayInfo::Reader : public DictRecordReader<SevenDayInfo> {};

class SevenDayInfo::Packer : public DictPacker<int, SevenDayInfo> {
protected:
    std::unique_ptr<IDictReader<SevenDayInfo>> GetReader() override {
        return std::make_unique<Reader>();
    }
    // Rows are keyed by uniqueId, so code holding an id or a day number cannot assume it is the
    // key.
    int GetKey(const SevenDayInfo& record) const override { return record.uniqueId; }
};

}  // namespace config::sevenday
