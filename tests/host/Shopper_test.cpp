#include "hosts/headless/Shopper.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "ui/framework/GUIManager.h"

namespace shopper_test {

namespace {

using headless::Shopper;

class ShopperTest : public BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        platform::engine::FrameLoop::RunUntil(
            [] { return headless::ScreenProbe::IsShown(UINames::HALL_UI); }, 600);
        // The first start's calendar is closed as a player would.
        Step("until-open HALL_UI 10");
        Step("step 2");
        if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
            Step("until-shown 3/Sign/signPanel/Btn_Close 5");
            Step("tap 3/Sign/signPanel/Btn_Close");
            Step("until-closed SEVENDAY_UI 5");
        }
    }

    void Step(const std::string& line) {
        if (!runner.RunCommand(headless::ScenarioScript::ParseLine(line))) {
            throw headless::ScenarioError(runner.error());
        }
    }

    static std::vector<std::string> Names(const std::vector<Shopper::Purchase>& purchases) {
        std::vector<std::string> names;
        for (const Shopper::Purchase& purchase : purchases) {
            names.push_back(purchase.name);
        }
        return names;
    }

    std::ostringstream output;
    headless::ScenarioRunner runner{output};
};

// The dearest gun it can pay that costs more than the one carried, then the packs run out.
TEST_F(ShopperTest, PlansTheDearestBetterGunItCanPayThenThePacksThatRanOut) {
    const struct {
        int coins, grenades, kits;
        std::vector<std::string> expected;
    } cases[] = {
        {700, 2, 1, {"Raptor Pistol"}},
        {2600, 2, 1, {"Bulldog Shotgun"}},
        {2800, 0, 1, {"Bulldog Shotgun", "Grenade Package"}},
        {2600, 0, 0, {"Bulldog Shotgun"}},
        {500, 0, 0, {"Grenade Package", "Medical Package"}},
        {100, 0, 0, {}},
        {99999, 3, 3, {"Thunder LMG"}},
    };
    ArchiveData& archive = ArchiveData::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        archive.SetGrenadeNum(c.grenades);
        archive.SetHealthNum(c.kits);
        EXPECT_EQ(Names(Shopper::Plan(c.coins)), c.expected);
    }
}

// Through the weapons screen: the gun is bought and equipped, the grenade pack bought, the
// coins fall by both prices and the hall is back; with what is left nothing more is planned.
TEST_F(ShopperTest, AVisitBuysAndEquipsOnTheWeaponsScreenAndReturnsToTheHall) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetPlayerMoney(3000);
    archive.SetGrenadeNum(0);
    const std::vector<Shopper::Purchase> bought =
        Shopper::Visit([this](const std::string& line) { Step(line); });
    EXPECT_EQ(Names(bought), (std::vector<std::string>{"Bulldog Shotgun", "Grenade Package"}));
    EXPECT_EQ(archive.GetPlayerMoney(), 3000 - 2500 - 300);
    EXPECT_EQ(archive.GetFirstWeaponIndex(), 4);
    EXPECT_GT(archive.GetGrenadeNum(), 0);
    bool owned = false;
    for (const WeaponItem& item : WeaponManager::Instance->weapons) {
        owned = owned || (item.displayName == "Bulldog Shotgun" && item.owned);
    }
    EXPECT_TRUE(owned);
    EXPECT_TRUE(headless::ScreenProbe::IsShown(UINames::HALL_UI));
    EXPECT_TRUE(Shopper::Plan(archive.GetPlayerMoney()).empty());
}

}  // namespace

}  // namespace shopper_test
