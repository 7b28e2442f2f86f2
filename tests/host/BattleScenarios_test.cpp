// The battle's scenario scripts, each played on a fresh profile once the hall is up, with the
// scripted player and the touch controls; the revive scripts wound the player in between.

#include <string>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "battle/SimpleHUD.h"
#include "ui/framework/UINames.h"

#include "platform/fpskit/FPSPlayer.h"

namespace battle_scenarios_test {

namespace {

class BattleScenarioTest : public ScenarioFileTest {
protected:
    // Below 1 hit point: the player asks for a revive, which the HUD offers while a rewarded
    // video is loaded.
    void Wound() {
        platform::fpskit::FPSPlayer* player = platform::fpskit::FPSPlayer::instance;
        ASSERT_NE(player, nullptr);
        player->ApplyDamage(player->hitPoints + 50.0f);
        ASSERT_TRUE(player->waitingForRevive);
        ASSERT_NE(SimpleHUD::Instance, nullptr);
        ASSERT_TRUE(SimpleHUD::Instance->IsRevivalCounting());
    }
};

TEST_F(BattleScenarioTest, WinsTwoLevelsInARowStoresTheLevelAndPaysEachBattleOnce) {
    EXPECT_TRUE(Play("battle_win_next_level.txt")) << error;
}

TEST_F(BattleScenarioTest, ALostBattleIsRetriedAndThenWon) {
    EXPECT_TRUE(Play("battle_lost_retry.txt")) << error;
}

TEST_F(BattleScenarioTest, TheRewardIsDoubledByAVideoOnce) {
    EXPECT_TRUE(Play("battle_double_reward.txt")) << error;
}

TEST_F(BattleScenarioTest, ATrialWeaponIsGrantedAndUsedInTheNextBattle) {
    EXPECT_TRUE(Play("battle_trial_weapon.txt")) << error;
}

TEST_F(BattleScenarioTest, TheWeaponChooserFreezesTheBattle) {
    EXPECT_TRUE(Play("battle_weapon_chooser.txt")) << error;
}

TEST_F(BattleScenarioTest, GrenadesAreBoughtInTheBattlesShopPanel) {
    EXPECT_TRUE(Play("battle_shop_grenades.txt")) << error;
}

TEST_F(BattleScenarioTest, ReviveByVideoRestoresThePlayer) {
    ASSERT_TRUE(Play("battle_revive_start.txt")) << error;
    Wound();
    ASSERT_TRUE(Play("battle_revive_video.txt")) << error;
}

TEST_F(BattleScenarioTest, RunningOutTheReviveRingLosesTheBattle) {
    ASSERT_TRUE(Play("battle_revive_start.txt")) << error;
    Wound();
    EXPECT_TRUE(Play("battle_revive_ring.txt")) << error;
    EXPECT_TRUE(platform::fpskit::FPSPlayer::instance == nullptr ||
                platform::fpskit::FPSPlayer::instance->dead);
}

}  // namespace

}  // namespace battle_scenarios_test
