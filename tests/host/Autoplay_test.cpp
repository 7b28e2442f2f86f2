#include "hosts/headless/Autoplay.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioError.h"
#include "save/ArchiveData.h"
#include "ui/framework/GUIManager.h"

namespace autoplay_test {

namespace {

using headless::Autoplay;
using testing::HasSubstr;

class AutoplayTest : public BootedGameTest {
protected:
    // The base SetUp has to boot the game first, since the hall can only appear in a running one.
    void SetUp() override {
        BootedGameTest::SetUp();
        platform::engine::FrameLoop::RunUntil(
            [] { return headless::ScreenProbe::IsShown(UINames::HALL_UI); }, 600);
    }
};

TEST_F(AutoplayTest, PlaysOnFromTheHallThroughTheSettlementAndPaysEveryBattle) {
    Autoplay::Options options;
    options.battles = 3;
    std::ostringstream out;
    const Autoplay::Summary summary = Autoplay::Play(options, out);
    ASSERT_EQ(summary.battles.size(), 3u);
    int coins = 0;
    for (std::size_t i = 0; i < summary.battles.size(); ++i) {
        const auto& battle = summary.battles[i];
        EXPECT_TRUE(battle.finished);
        EXPECT_EQ(battle.map, "ChooseMapBtn1");
        // A won level leads to the next one, a lost one is played again.
        const int expected =
            i == 0 ? 1 : summary.battles[i - 1].level + (summary.battles[i - 1].success ? 1 : 0);
        // After winning level 1 the next battle must be level 2. After losing level 2 it must be
        // level 2 again.
        EXPECT_EQ(battle.level, expected) << i;
        coins += battle.coins;
    }
    // The total is checked twice, against the sum of the battles and against the saved money, so a
    // payout made twice or left out would show up.
    EXPECT_EQ(summary.coins, coins);
    // Every battle's coins are credited once, the last one by going home.
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), coins);
    EXPECT_EQ(summary.levels[0], ArchiveData::GetInstance().GetMapLevel("ChooseMapBtn1"));
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_THAT(out.str(), HasSubstr("battle 3: map=ChooseMapBtn1 level="));
}

// Ten battles as a casual player who shops meet what a short run does not: the rating prompt
// over the fourth settlement, and weapons below the weapons list's frame.
TEST_F(AutoplayTest, ASpendingPlayerGetsPastTheRatingPromptAndBuysFromTheWholeList) {
    Autoplay::Options options;
    options.battles = 10;
    options.bot = "casual";
    options.shop = true;
    std::ostringstream out;
    const Autoplay::Summary summary = Autoplay::Play(options, out);
    ASSERT_EQ(summary.rows.size(), 10u) << out.str();
    std::vector<std::string> bought;
    for (const auto& row : summary.rows) {
        bought.insert(bought.end(), row.bought.begin(), row.bought.end());
    }
    EXPECT_THAT(bought, testing::Contains("Thunder LMG")) << out.str();
    EXPECT_FALSE(GUIManager::isOpen(UINames::RATE_UI));
}

TEST_F(AutoplayTest, ALockedMapIsRefusedWithTheReason) {
    Autoplay::Options options;
    // Only the first map is open on this profile, so map 3 is refused before any battle.
    options.map = 3;
    std::ostringstream out;
    try {
        (void)Autoplay::Play(options, out);
        // Reached only if Play returns normally. Without it, a missing exception would let the
        // test pass.
        ADD_FAILURE() << "played a locked map";
    } catch (const headless::ScenarioError& error) {
        EXPECT_THAT(error.what(), HasSubstr("map 3 is still locked on this profile"));
    }
}

}  // namespace

}  // namespace autoplay_test
