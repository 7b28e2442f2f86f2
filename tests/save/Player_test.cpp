/*
 * Exercises Player, the component that keeps money, level maxima, guns and consumables, through
 * three outlets: its own accessors, the keys it writes to PlayerPrefs, and the MONEYCHANGED signal
 * counted by the fixture. A test gets its Player either from CurrentUser(), which creates one when
 * none exists, or by adding the component to an object of its own. What a Player starts with
 * depends on the preferences present at that moment, so tests that want stored progress write the
 * keys first. Spending and battle rewards then reach it as signals or as a direct handler call.
 */
#include "save/Player.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/events/Events.h"
#include "save/ArchiveData.h"
#include "save/GameRecords.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/tween/SignalDispatcher.h"

namespace player_test {

using platform::engine::GameObject;
using platform::engine::PlayerPrefs;
using platform::tween::Signal;
using platform::tween::SignalDispatcher;
using platform::tween::SignalHandler;

namespace {

class PlayerTest : public testing::Test {
protected:
    // Subscribes before a test creates its Player, because the first creation already raises the
    // signal while it seeds the purse.
    void SetUp() override { SignalDispatcher::Subscribe(Events::MONEYCHANGED, listener_); }
    int moneyChangedSignals = 0;

private:
    // The lambda writes to the fixture through this, so the handler is a member and lives as long
    // as the counter it raises.
    SignalHandler listener_{[this](const Signal&) { ++moneyChangedSignals; }};
};

TEST_F(PlayerTest, FirstCreationSeedsThePurseAndTheKits) {
    Player* player = Player::CurrentUser();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().name(), "PlayerHandler");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 500);
    EXPECT_EQ(player->Money, 500);
    EXPECT_EQ(PlayerPrefs::GetInt("Medikit"), 2);
    EXPECT_EQ(moneyChangedSignals, 1);
    EXPECT_EQ(Player::CurrentUser(), player);
}

TEST_F(PlayerTest, LaterCreationLoadsStoredProgress) {
    PlayerPrefs::SetInt("money", 40);
    PlayerPrefs::SetInt("Medikit", 0);
    PlayerPrefs::SetInt("Level2", 12);
    // The keys have to be set before this line: the component loads them while it is being added,
    // as the checks below run no frame in between.
    Player* player = GameObject::Create("Hero")->AddComponent<Player>();
    EXPECT_EQ(player->Money, 40);
    EXPECT_EQ(player->Medikit(), 0);
    EXPECT_EQ(player->Level2Max(), 12);
    EXPECT_EQ(moneyChangedSignals, 0);
    EXPECT_EQ(Player::CurrentUser(), player) << "found in the scene";
}

TEST_F(PlayerTest, ASecondKeeperDestroysItself) {
    Player* first = Player::CurrentUser();
    // Held by ObjectRef and not by raw pointer, since the component is gone after the step and the
    // reference then yields null.
    platform::engine::ObjectRef<Player> second =
        GameObject::Create("Another")->AddComponent<Player>();
    platform::engine::FrameLoop::Step();
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(Player::CurrentUser(), first);
    // The one signal is from the first Player's seeding; the second raised none.
    EXPECT_EQ(moneyChangedSignals, 1);
}

TEST_F(PlayerTest, LevelMaximaOnlyRise) {
    Player* player = Player::CurrentUser();
    player->SetLevelRecord(2, 9);
    player->SetLevel2Max(4);
    player->SetLevelRecord(4, 30);  // not one of the three maps
    EXPECT_EQ(player->Level2Max(), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("Level2"), 9);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level4"));

    // A record of 9 opens levels up to 9 + 1 = 10, so 10 is playable and 11 is not.
    EXPECT_TRUE(player->IsLevelUnlocked(2, 10));
    EXPECT_FALSE(player->IsLevelUnlocked(2, 11));
    EXPECT_FALSE(player->IsLevelUnlocked(4, 1));
    EXPECT_EQ(player->GetSceneCurrentLevel(2), 10);
    // Map 1 has no record yet, so its current level is 0 + 1 = 1, while an unknown map answers 0.
    EXPECT_EQ(player->GetSceneCurrentLevel(1), 1);
    EXPECT_EQ(player->GetSceneCurrentLevel(7), 0);
    player->SetLevelRecord(3, 40);
    EXPECT_EQ(player->GetSceneCurrentLevel(3), 40) << "capped at the map's level count";
}

TEST_F(PlayerTest, GunsAndMaterials) {
    Player* player = Player::CurrentUser();
    EXPECT_TRUE(player->IsGunActived(1));
    EXPECT_FALSE(player->IsGunActived(2));
    EXPECT_FALSE(player->IsGunActived(4));

    player->BuyGun(2);
    player->BuyGun(5);  // not a gun of this keeper
    EXPECT_TRUE(player->IsGunActived(2));
    EXPECT_FALSE(player->IsGunActived(3));
    player->BuyGunAmmo(2, 5);
    player->BuyGunAmmo(101, 3);
    player->BuyGunAmmo(102, 1);
    player->BuyGunAmmo(7, 100);

    // Id 2 holds 10 after the purchase plus the 5 bought, id 101 goes from 2 to 5, and the 100 for
    // the unknown id 7 are dropped.
    const std::pair<int, int> counts[] = {{2, 15}, {3, 0}, {101, 5}, {102, 1}, {1, 0}, {7, 0}};
    for (const auto& [id, count] : counts) {
        EXPECT_EQ(player->GetMaterialCount(id), count) << id;
    }
}

TEST_F(PlayerTest, MoneySignalPaysWhileEnabled) {
    Player* player = Player::CurrentUser();
    SignalDispatcher::Raise(Events::MONEYUSED, 120);
    EXPECT_EQ(player->Money, 380);
    // A negative amount pays in, and the fraction is cut off: 380 + 20 = 400, where rounding would
    // give 401.
    SignalDispatcher::Raise(Events::MONEYUSED, -20.7f);
    EXPECT_EQ(player->Money, 400);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 400);

    player->SetEnabled(false);
    SignalDispatcher::Raise(Events::MONEYUSED, 100);
    EXPECT_EQ(player->Money, 400);
}

TEST_F(PlayerTest, BattleEndPaysBothPursesAndRecordsCompletedLevels) {
    struct Case {
        GameFinishType finish;
        int expectedLevel1;
    };
    for (const Case c : {Case{GameFinishType::Failed, 0}, Case{GameFinishType::TimeUp, 0},
                         Case{GameFinishType::Completed, 6}}) {
        // Each case needs a fresh Player and purse; otherwise the reward of the previous case
        // would still be in both totals.
        platform::engine::Process::Reset();
        Player* player = Player::CurrentUser();
        GameRecords record;
        record.MapId = 1;
        record.Level = 6;
        record.TimeLeft = 30;
        record.FinishType = c.finish;
        player->OnGameFinish(Signal{static_cast<int>(Events::GAMEFINISH), record});
        // The reward is 150 for each of the three outcomes: 500 + 150 here and 150 in the archive.
        // The outcome decides just whether level 6 is recorded.
        EXPECT_EQ(player->Money, 650);
        EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), 150);
        EXPECT_EQ(player->Level1Max(), c.expectedLevel1);
    }
}

}  // namespace

}  // namespace player_test
