// The advertising settings: JSON form, refusals that change nothing, reset to defaults.

#include "ads/AdSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace ad_settings_test {

namespace {

TEST(AdSettingsTest, LoadsMembersAndKeepsTheRest) {
    // The member that is absent keeps its current value, here the default key. The empty id in the
    // middle is kept too, so "z" stays at index 2.
    AdSettings::Load(R"({"adUnitIds": ["x", "", "z"]})");
    EXPECT_EQ(AdSettings::Current().appKey, AdSettings::Defaults().appKey);
    EXPECT_EQ(AdSettings::Current().adUnitIds, (std::vector<std::string>{"x", "", "z"}));
    AdSettings::Load(R"({"appKey": "k2"})");
    EXPECT_EQ(AdSettings::Current().appKey, "k2");
    platform::engine::Process::Reset();
    EXPECT_EQ(AdSettings::Current().appKey, AdSettings::Defaults().appKey);
}

TEST(AdSettingsTest, RefusesBadInputAndChangesNothing) {
    // The last two rows begin with valid content: "x" before a number, and the key "ok" beside an
    // unknown member. Everything must be checked before anything is stored, or "ok" would replace
    // the default key.
    const char* bad[] = {
        "not json",
        "[1]",
        R"({"appKey": 5})",
        R"({"adUnitIds": "x"})",
        R"({"adUnitIds": ["x", 3]})",
        R"({"appKey": "ok", "other": "x"})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(AdSettings::Load(json), std::invalid_argument);
        EXPECT_EQ(AdSettings::Current().appKey, AdSettings::Defaults().appKey);
        EXPECT_EQ(AdSettings::Current().adUnitIds, AdSettings::Defaults().adUnitIds);
    }
}

}  // namespace

}  // namespace ad_settings_test
