#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/DictText.h"

namespace config::luckdraw {

// One prize of the lucky-draw wheel; row i sits in slot i+1.
struct LuckDrawInfo {
    int uniqueId = 0;
    int id = 0;
    int awardId = 0;
    int awardIconId = 0;
    int count = 0;
    // "lo,hi" on a scale of 0 to 10000: wins a draw r with lo <= r < hi.
    DictText probability;
    // "a,b" in degrees: the wheel's stopping angle is drawn between them.
    DictText angleRange;
    int slot = 0;
    int priority = 0;

    // The two integers of `probability`, or nothing when it is not two integers.
    std::optional<std::pair<int, int>> ProbabilityRange() const;
    // The two numbers of `angleRange`, or nothing when it is not two numbers.
    std::optional<std::pair<float, float>> AngleRange() const;

    // Registers the table "LuckDrawInfo" with the registry.
    static void Register();

    static constexpr auto Fields() {
        return std::tuple{Field("uniqueId", &LuckDrawInfo::uniqueId, true),
                          Field("id", &LuckDrawInfo::id),
                          Field("awardId", &LuckDrawInfo::awardId),
                          Field("awardIconId", &LuckDrawInfo::awardIconId),
                          Field("count", &LuckDrawInfo::count),
                          Field("probability", &LuckDrawInfo::probability),
                          Field("angleRange", &LuckDrawInfo::angleRange),
                          Field("slot", &LuckDrawInfo::slot),
                          Field("priority", &LuckDrawInfo::priority)};
    }

    class Packer;
    class Reader;
};

class LuckDrawInfo::Reader : public DictRecordReader<LuckDrawInfo> {};

class LuckDrawInfo::Packer : public DictPacker<int, LuckDrawInfo> {
protected:
    std::unique_ptr<IDictReader<LuckDrawInfo>> GetReader() override {
        return std::make_unique<Reader>();
    }
    int GetKey(const LuckDrawInfo& record) const override { return record.uniqueId; }
};

}  // namespace config::luckdraw
