#pragma once

#include <memory>
#include <string>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/DictText.h"

namespace config::language {

// One text key with its Chinese and English texts.
struct LanguageInfo {
    int uniqueId = 0;
    int id = 0;
    DictText LanguageID;
    DictText CN;
    DictText EN;

    // Registers the table "LanguageInfo" with the registry.
    static void Register();

    static constexpr auto Fields() {
        return std::tuple{Field("uniqueId", &LanguageInfo::uniqueId, true),
                          Field("id", &LanguageInfo::id),
                          Field("LanguageID", &LanguageInfo::LanguageID, true),
                          Field("CN", &LanguageInfo::CN), Field("EN", &LanguageInfo::EN)};
    }

    // Declared here and defined below the struct, because their base templates are instantiated
    // with the complete LanguageInfo.
    class Packer;
    class Reader;
};

class LanguageInfo::Reader : public DictRecordReader<LanguageInfo> {};

class LanguageInfo::Packer : public DictPacker<int, LanguageInfo> {
protected:
    std::unique_ptr<IDictReader<LanguageInfo>> GetReader() override {
        return std::make_unique<Reader>();
    }
    // The table key is uniqueId, not id or the text key LanguageID.
    int GetKey(const LanguageInfo& record) const override { return record.uniqueId; }
};

}  // namespace config::language
