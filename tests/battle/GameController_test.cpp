/*
 * Tests the rules of a battle: how many enemies come, where and in which waves, how the clock and
 * deaths end it, and how the reward is worked out and credited. The table test enters the real
 * scenes through BattleRun; most others build a MiniBattle, a small scene with named spawn points
 * and a recorder in place of the screens. A test then runs frames past the first wave, kills
 * enemies with KillOne and reads the controller's public fields. Game state lives in singletons,
 * so loops over cases reset the process and prepare again.
 */
#include "battle/GameController.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LoadingOnces.h"
#include "battle/BattleKitLink.h"
#include "battle/BattleRun.h"
#include "battle/GameManager.h"
#include "core/events/Events.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "tests/battle/BattleTestSupport.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/IGUIManager.h"
#include "ui/framework/UIKey.h"
#include "ui/framework/UINames.h"

#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"

namespace game_controller_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Vector3;
using platform::fpskit::EnemyAI;
using platform::fpskit::EnemyTemplate;

namespace {

// Records which screens the battle asks open.
class RecordingScreens : public IGUIManager {
public:
    std::vector<std::string> opened;
    // Closing a screen is ignored, so the list holds the opened keys in order, repeats included.
    void Call(const UIKey& info, bool open) override {
        if (open) {
            opened.push_back(info.key);
        }
    }
    // The overload with data drops the data and records through the other one, so a screen opened
    // either way ends up in the same list.
    void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData>) override {
        Call(info, open);
    }
    // The battle is always told that no screen is open, whatever has been recorded.
    bool IsOpen(const UIKey&) const override { return false; }
    void CloseAll(const std::vector<const UIKey*>&) override {}
};

EnemyTemplate Template(const std::string& name, bool boss = false) {
    EnemyTemplate t;
    t.name = name;
    t.boss = boss;
    t.damage = 0.0f;  // the player under test is never hurt
    return t;
}

// A battle scene made in the test: the kit's world, a player, spawn points with the given names
// (three metres apart), three enemy templates ("Soldier", "Scout", "Special" last) and a boss.
struct MiniBattle {
    GameController* controller = nullptr;
    GameManager* manager = nullptr;
    platform::fpskit::FPSPlayer* player = nullptr;
    std::vector<Transform*> points;
    // GUIManager owns the recorder once it has been handed over; this plain pointer is kept for
    // reading and must not be deleted.
    RecordingScreens* screens = nullptr;

    MiniBattle(const std::string& map, int level, const std::vector<std::string>& pointNames) {
        auto recorder = std::make_unique<RecordingScreens>();
        screens = recorder.get();
        GUIManager::SetImpl(std::move(recorder));
        // Map and level are stored before the controller exists, because its set-up takes the
        // battle's numbers from them.
        GameConst::GetInstance().currentMapName = map;
        GameConst::GetInstance().currentMapLevel = level;
        GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
        player = platform::fpskit::FpsWorld::CreatePlayer({0.0f, 0.0f, -20.0f});
        GameObject* spawnRoot = GameObject::Create("Spawns");
        for (std::size_t i = 0; i < pointNames.size(); ++i) {
            GameObject* p = GameObject::Create(pointNames[i], spawnRoot);
            p->transform().SetPosition({static_cast<float>(i) * 3.0f, 0.0f, 20.0f});
            points.push_back(&p->transform());
        }
        GameObject* object = GameObject::Create("GameController");
        // The object stays inactive while its components are added and its fields filled. Set-up
        // on an active object would run before the templates and spawn points are there, so
        // activation comes last, after the manager has been created as well.
        object->SetActive(false);
        object->AddComponent<platform::engine::AudioSource>()->SetPlayOnAwake(false);
        controller = object->AddComponent<GameController>();
        controller->m_Player = player;
        controller->enemiesObjects = {Template("Soldier"), Template("Scout"), Template("Special")};
        controller->enemiesBossObjects = {Template("Boss", true)};
        controller->enemiesSpwanPosition = points;
        controller->playerSpawnPosition = {&player->transform()};
        controller->ac_BossSpawn = platform::engine::AudioClip::Create("Boss_Spawn", 1.0f);
        object->AddComponent<BattleKitLink>()->player = player;
        GameObject* managerObject = GameObject::Create("GameManager");
        manager = managerObject->AddComponent<GameManager>();
        object->SetActive(true);
        FrameLoop::Step(1);  // set-up
    }

    // Past the 2-second wait for the first wave.
    void FirstWave() { FrameLoop::RunFor(2.05); }

    // Finds the spawn point an enemy stands on, or -1 if there is none. The points are 3 m apart
    // and the tolerance is 1 cm, so two points cannot both match, but the enemy must not have
    // moved since it was placed.
    int PointOf(const EnemyAI* enemy) const {
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (Vector3::Distance(points[i]->position(), enemy->transform().position()) < 0.01f) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Kills the first live enemy placed.
    bool KillOne() {
        // Dead enemies stay in the placed list, so they are skipped by state. A death can place a
        // replacement in that same list before ApplyDamage returns, which is why the loop leaves
        // right after the kill instead of going on over a list that has grown.
        for (EnemyAI* e : controller->placedEnemies()) {
            if (e->state != EnemyAI::State::Dead) {
                e->damage->ApplyDamage(1.0e6f, Vector3::forward(), Vector3::zero());
                return true;
            }
        }
        return false;
    }
};

class GameControllerTest : public testing::Test {
protected:
    void SetUp() override { battletest::PrepareBattles(); }
};

// [SECTION] The numbers of a battle by map and level, through the real set-up

TEST_F(GameControllerTest, SetUpGivesCountsWavesBossHealthAndPayByMapAndLevel) {
    struct Row {
        int level;
        int enemiesSmallMaps;
        int enemiesOtherMaps;
        int waveMap4;
        int waveOtherMaps;
        bool boss;
        int healthBonus;
        int coinsPerKill;
    };
    // From level 5 on, the rows fit steps of five levels. Level 20 is four steps: 5 + 4 = 9
    // enemies on the small maps and twice that on the others, 4 * 25 = 100 extra health and 200 +
    // 4 * 10 = 240 coins a kill. The wave grows by one for ten levels, so level 20 has 4 + 2 = 6
    // on map 4 and 7 elsewhere.
    const Row table[] = {
        {1, 3, 3, 4, 5, false, 0, 200},     {3, 5, 5, 4, 5, false, 0, 200},
        {4, 5, 10, 4, 5, false, 0, 200},    {5, 6, 12, 4, 5, true, 25, 210},
        {10, 7, 14, 5, 6, true, 50, 220},   {20, 9, 18, 6, 7, true, 100, 240},
        {40, 13, 26, 8, 9, true, 200, 280},
    };
    struct MapCase {
        const char* map;
        bool small;
        bool map4;
    };
    // Maps 1 and 2 use the small enemy count. Map 4 takes the larger count but has its own,
    // smaller wave size, so the two flags are separate.
    const MapCase maps[] = {{"ChooseMapBtn1", true, false},
                            {"ChooseMapBtn2", true, false},
                            {"ChooseMapBtn3", false, false},
                            {"ChooseMapBtn4", false, true},
                            {"ChooseMapBtn5", false, false}};
    for (const Row& row : table) {
        for (const MapCase& m : maps) {
            SCOPED_TRACE(std::string(m.map) + " level " + std::to_string(row.level));
            platform::engine::Process::Reset();
            battletest::PrepareBattles();
            BattleRun::Setup setup;
            setup.map = m.map;
            setup.level = row.level;
            ASSERT_TRUE(BattleRun::Enter(setup));
            FrameLoop::Step(1);
            GameController& c = *GameController::instance;
            EXPECT_EQ(c.CurState(), GameController::GameStatu::INGAME);
            EXPECT_EQ(c.level, row.level);
            EXPECT_EQ(c.enemiesCount, m.small ? row.enemiesSmallMaps : row.enemiesOtherMaps);
            EXPECT_EQ(c.eachPerEnemy, m.map4 ? row.waveMap4 : row.waveOtherMaps);
            EXPECT_EQ(c.hasBoss, row.boss);
            EXPECT_EQ(c.enemyHealth, static_cast<float>(row.healthBonus));
            EXPECT_EQ(c.timeLeft, 90);
            EXPECT_EQ(GameController::RewardFor(c.level, 1), row.coinsPerKill);
            EXPECT_EQ(c.GetLivePeople(), c.enemiesCount);
            // Before the first wave the live figure already equals the total: enemies still to be
            // placed count as living.
            EXPECT_EQ(c.GetEnemyInfo(),
                      std::to_string(c.enemiesCount) + "/" + std::to_string(c.enemiesCount));
            // The first wave: the wave size, or every enemy when there are fewer, each with the
            // health bonus on top of its kind's hit points.
            FrameLoop::RunFor(2.05);
            // Level 1 on map 1 has 3 enemies for a wave of 5, so all 3 come at once; level 5 there
            // has 6, so 5 come and one is left over.
            const int firstWave = std::min(c.enemiesCount, c.eachPerEnemy);
            ASSERT_EQ(static_cast<int>(c.placedEnemies().size()), firstWave);
            EXPECT_EQ(c.livePeople, firstWave);
            for (const EnemyAI* e : c.placedEnemies()) {
                EXPECT_EQ(e->damage->maximumHitPoints, e->def.hitPoints + c.enemyHealth);
            }
        }
    }
}

TEST_F(GameControllerTest, EnemyCountIsCappedByTheSelectionsMaximum) {
    // By the pattern of the table, level 40 on map 3 asks for 10 + 2 * 8 = 26 enemies. A maximum
    // of 26 leaves that as it is and 20 cuts it. On map 1 the third argument of 40 pushes the
    // count over the limit, and the low level in the last call gives 4 whatever the map is called.
    EXPECT_EQ(GameController::EnemyCountFor("ChooseMapBtn3", 40, 10, 26), 26);
    EXPECT_EQ(GameController::EnemyCountFor("ChooseMapBtn3", 40, 10, 20), 20);
    EXPECT_EQ(GameController::EnemyCountFor("ChooseMapBtn1", 40, 40, 26), 26);
    EXPECT_EQ(GameController::EnemyCountFor("", 2, 10, 26), 4);
}

// [SECTION] Waves

TEST_F(GameControllerTest, WaveUsesEveryPointOnceBeforeAnyPointIsUsedAgain) {
    // Level 5 on map 3: a wave of 5 over 3 points.
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        platform::engine::Random::InitState(seed);
        MiniBattle battle("ChooseMapBtn3", 5, {"P1", "P2", "P3"});
        battle.FirstWave();
        const auto& placed = battle.controller->placedEnemies();
        ASSERT_EQ(placed.size(), 5u);
        std::vector<int> order;
        for (const EnemyAI* e : placed) {
            order.push_back(battle.PointOf(e));
        }
        // The first three placements may come in any order, so a sorted copy is compared. An order
        // of 2, 0, 1, 1, 0 passes, with point 2 used once and the others twice; 2, 0, 2 at the
        // start would fail.
        std::vector<int> firstThree(order.begin(), order.begin() + 3);
        std::sort(firstThree.begin(), firstThree.end());
        EXPECT_EQ(firstThree, (std::vector<int>{0, 1, 2}));
        std::map<int, int> uses;
        for (int p : order) {
            ++uses[p];
        }
        for (const auto& [point, count] : uses) {
            EXPECT_LE(count, 2) << "point " << point;
        }
        for (std::size_t i = 0; i < battle.points.size(); ++i) {
            // In spite of its name, unusedT counts how often each point has been used. A point
            // that is missing from the local map reads as 0 here.
            EXPECT_EQ(battle.controller->unusedT[battle.points[i]], uses[static_cast<int>(i)]);
        }
    }
}

TEST_F(GameControllerTest, EachDeathBringsOneReplacementUntilAllArePlacedAndTheLastIsTheBoss) {
    platform::engine::Debug::SetLogEnabled(true);
    ArchiveData::GetInstance().SetSoundIsOn(false);  // the boss sound plays all the same
    MiniBattle battle("ChooseMapBtn1", 5, {"P1", "P2", "P3"});
    GameController& c = *battle.controller;
    // Six enemies with a wave of five leave exactly one replacement, which must then be the boss.
    ASSERT_EQ(c.enemiesCount, 6);
    battle.FirstWave();
    EXPECT_EQ(c.placedEnemies().size(), 5u);
    ASSERT_TRUE(battle.KillOne());
    // No frame has run since the kill: the replacement is placed within the death itself. The live
    // count goes from 5 to 4 and back to 5.
    EXPECT_EQ(c.placedEnemies().size(), 6u);
    EXPECT_EQ(c.alreadySpawnEnemyCount, 6);
    EXPECT_EQ(c.livePeople, 5);
    const EnemyAI* last = c.placedEnemies().back();
    EXPECT_TRUE(last->def.boss);
    EXPECT_EQ(last->def.name, "Boss");
    // The flag means a boss is still to come, so it is cleared once the boss has been placed.
    EXPECT_FALSE(c.hasBoss);
    int bossSounds = 0;
    for (const auto& s : platform::engine::AudioRecord::Entries()) {
        bossSounds += s.clip == "Boss_Spawn" ? 1 : 0;
    }
    EXPECT_EQ(bossSounds, 1);
    for (const EnemyAI* e : c.placedEnemies()) {
        if (e != last) {
            EXPECT_FALSE(e->def.boss);
        }
    }
    // No more placements: the next deaths only count.
    while (battle.KillOne()) {
    }
    EXPECT_EQ(c.placedEnemies().size(), 6u);
    EXPECT_EQ(c.enemyDeathCounter, 6);
    EXPECT_EQ(battle.manager->killEnemyNum, 6);
    // The last death only raises the counters; the controller notices the win in its next frame.
    FrameLoop::Step(1);
    EXPECT_EQ(c.CurState(), GameController::GameStatu::SUCCESS);
}

TEST_F(GameControllerTest, WeaponPointsTakeTheLastKindButSendTheirBossToTheFirstPoint) {
    // Level 5, map 1: six enemies; every point is a "_Weapon" point.
    MiniBattle battle("ChooseMapBtn1", 5, {"Roof_Weapon", "Tower_Weapon", "Gate_Weapon"});
    GameController& c = *battle.controller;
    battle.FirstWave();
    ASSERT_TRUE(battle.KillOne());
    const auto& placed = c.placedEnemies();
    ASSERT_EQ(placed.size(), 6u);
    // The loop stops one short of the end because the last enemy is the boss. Writing i + 1 < size
    // also avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        EXPECT_EQ(placed[i]->def.name, "Special");
    }
    EXPECT_EQ(placed.back()->def.name, "Boss");
    // A boss that comes up for a weapon point is moved to the first point in the list, here
    // "Roof_Weapon" at index 0.
    EXPECT_EQ(battle.PointOf(placed.back()), 0);
}

TEST_F(GameControllerTest, UpToLevelFourOrdinaryPointsNeverGetTheLastKind) {
    for (int seed : {11, 12, 13}) {
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        platform::engine::Random::InitState(seed);
        MiniBattle battle("ChooseMapBtn3", 4, {"P1", "P2", "P3", "Side_Weapon"});
        battle.FirstWave();
        // Level 4 on this map has ten enemies but places them in waves and replacements, so
        // killing until nobody is left is what brings all ten into the list.
        while (battle.KillOne()) {
        }
        const auto& placed = battle.controller->placedEnemies();
        ASSERT_EQ(placed.size(), 10u);
        for (const EnemyAI* e : placed) {
            const bool weaponPoint = battle.PointOf(e) == 3;
            // This checks both directions at once: the weapon point at index 3 always gets
            // "Special", and the other three points never do.
            EXPECT_EQ(e->def.name == "Special", weaponPoint) << e->def.name;
        }
    }
}

TEST_F(GameControllerTest, AFailedPointScanStillPlacesTheEnemyAtTheLeastUsedPoint) {
    // Level 1 gives three enemies. The use counts are overwritten after set-up but before the
    // two-second wait is over, so the first wave already meets them and its scan gives up with the
    // warning checked below.
    MiniBattle battle("ChooseMapBtn3", 1, {"P1", "P2"});
    GameController& c = *battle.controller;
    // As if a thousand enemies had been placed here already.
    c.unusedT[battle.points[0]] = 2000;
    c.unusedT[battle.points[1]] = 1999;
    platform::engine::LogCapture log;
    battle.FirstWave();
    ASSERT_EQ(c.placedEnemies().size(), 3u);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Warning, "spawn point scan gave up"));
    EXPECT_EQ(c.enemyGenerated, 3);
}

TEST_F(GameControllerTest, WithoutTemplatesTheErrorIsLoggedAndOnlyTheClockEndsTheBattle) {
    platform::engine::LogCapture log;
    GameConst::GetInstance().currentMapName = "ChooseMapBtn1";
    GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
    GameObject* object = GameObject::Create("GameController");
    // Here the controller is added to an active object and given no templates, spawn points or
    // player, so set-up has to cope with empty fields.
    auto* c = object->AddComponent<GameController>();
    FrameLoop::RunFor(3.0);
    EXPECT_TRUE(
        log.Contains(platform::engine::LogLevel::Error, "Dont have Emeny object to spwan!"));
    EXPECT_EQ(c->enemyGenerated, 0);
    EXPECT_EQ(c->livePeople, 0);
    // No enemy alive is not a win when none was ever placed; the battle stays in play.
    EXPECT_EQ(c->CurState(), GameController::GameStatu::INGAME);
}

// [SECTION] The clock and the end

TEST_F(GameControllerTest, ClockTakesAtMostOneSecondPerFrameAndCarriesTheRest) {
    MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
    GameController& c = *battle.controller;
    const int start = c.timeLeft;
    // At 1/60 s a frame, 59 frames are just short of a second and the two after them go past it.
    FrameLoop::Step(59);
    EXPECT_EQ(c.timeLeft, start);
    FrameLoop::Step(2);
    EXPECT_EQ(c.timeLeft, start - 1);
    const float ticket = c.gameTimeTicket;
    // A frame of 2.5 s takes one second off the clock and keeps the other 1.5 in gameTimeTicket.
    // The next ordinary frame still finds more than a second stored there and takes another, so
    // the clock loses no time, it only catches up a second at a time.
    FrameLoop::SetFrameDelta(2.5);
    FrameLoop::Step(1);
    EXPECT_EQ(c.timeLeft, start - 2);
    EXPECT_NEAR(c.gameTimeTicket, ticket + 1.5f, 1e-4f);
    FrameLoop::SetFrameDelta(1.0 / 60.0);
    FrameLoop::Step(1);
    EXPECT_EQ(c.timeLeft, start - 3);
    // The field itself may go below zero; GetTimeLeft stops at 0 for whoever shows it.
    c.timeLeft = -4;
    EXPECT_EQ(c.GetTimeLeft(), 0);
}

TEST_F(GameControllerTest, TimeOutFailsAndTheFinishStepPaysKillsOneSecondLater) {
    MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
    GameController& c = *battle.controller;
    battle.FirstWave();
    battle.KillOne();
    // Emptying the clock by hand saves playing the 90 seconds through.
    c.timeLeft = 0;
    platform::engine::LogCapture log;
    FrameLoop::Step(1);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Log, "Time OUT!"));
    EXPECT_EQ(c.CurState(), GameController::GameStatu::FAILD);
    // Failing does not work out the reward yet. That is left to the finish step, which runs
    // between 0.9 and about 1.1 seconds later and also hides the player and opens the game-over
    // screen.
    EXPECT_EQ(c.reward, 0);
    FrameLoop::RunFor(0.9);
    EXPECT_TRUE(battle.screens->opened.empty());
    FrameLoop::RunFor(0.2);
    // One kill at level 1 pays 200, although the battle was lost.
    EXPECT_EQ(c.reward, 200);
    EXPECT_FALSE(c.successOrFail);
    EXPECT_FALSE(battle.player->gameObject().activeSelf());
    EXPECT_EQ(battle.screens->opened, (std::vector<std::string>{UINames::GAMEOVER_UI.key}));
}

TEST_F(GameControllerTest, PlayerDyingWithFourKillsAtLevelTenIsPaid880) {
    MiniBattle battle("ChooseMapBtn3", 10, {"P1", "P2", "P3"});
    GameController& c = *battle.controller;
    battle.FirstWave();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(battle.KillOne());
    }
    // A slow-motion death must not outlive the battle.
    platform::engine::Time::SetTimeScale(0.3f);
    platform::engine::Time::SetFixedDeltaTime(0.006f);
    battle.player->ApplyDamage(1000.0f);  // no video loaded: dies at once
    ASSERT_TRUE(battle.player->dead);
    FrameLoop::Step(1);
    EXPECT_EQ(c.CurState(), GameController::GameStatu::FAILD);
    // If the finish step waits in scaled time, its one second lasts about 3.3 seconds at a scale
    // of 0.3, so four seconds are enough either way.
    FrameLoop::RunFor(4.0);
    // Level 10 pays 220 a kill, and 4 * 220 = 880.
    EXPECT_EQ(c.reward, 880);
    EXPECT_FALSE(c.successOrFail);
    EXPECT_EQ(platform::engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(platform::engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(GameControllerTest, RewardIsCreditedOnceWhetherTheSettlementOrTheSceneChangePaysIt) {
    struct Case {
        const char* what;
        int kills;
        bool timeOut;
        bool settlementPays;
        int moneyAfter;
    };
    // Each case starts with 100 coins. One paid kill gives 100 + 200 = 300 and two give 500; in
    // the last case the battle has not ended, so its kill is worth nothing yet and 100 remain.
    const Case cases[] = {
        {"settlement pays, leaving adds nothing", 1, true, true, 300},
        {"left without the settlement's credit: paid as the scene goes", 2, true, false, 500},
        {"left before the end: nothing earned yet", 1, false, false, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        ArchiveData::GetInstance().SetPlayerMoney(100);
        MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
        battle.FirstWave();
        // Level 1 has three enemies, so one or two kills cannot win the battle before the clock is
        // emptied.
        for (int i = 0; i < k.kills; ++i) {
            battle.KillOne();
        }
        if (k.timeOut) {
            battle.controller->timeLeft = 0;
            FrameLoop::RunFor(1.2);
            ASSERT_EQ(battle.controller->reward, 200 * k.kills);
        }
        if (k.settlementPays) {
            // The second call must add nothing, and neither may the destruction of the controller
            // below.
            battle.controller->CreditReward();
            battle.controller->CreditReward();
        }
        // Destroying the controller stands in for leaving the scene, and the frame after it lets
        // the removal run. A reward that has not been credited by then is paid here.
        GameObject::Destroy(&battle.controller->gameObject());
        FrameLoop::Step(1);
        EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), k.moneyAfter);
    }
}

// [SECTION] Rating prompt

TEST_F(GameControllerTest, RatingPromptComesTwoSecondsAfterEveryFourthShownAdvertUntilRated) {
    LoadingOnces* once = GameObject::Create("LoadingOnces")->AddComponent<LoadingOnces>(false);
    MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
    GameController& c = *battle.controller;
    // The recorder keeps its list through all the cases, so each one compares the number of
    // prompts before and after instead of expecting a total.
    const auto prompts = [&] {
        return std::count(battle.screens->opened.begin(), battle.screens->opened.end(),
                          UINames::RATE_UI.key);
    };
    struct Case {
        int playTimes;
        int rated;
        bool ratedBad;
        bool prompts;
    };
    // The prompt needs playTimes to be a multiple of four, with 0 included, and no rating so far.
    // A stored rating blocks it at 0, and a bad rating blocks it at 8.
    const Case cases[] = {{0, 0, false, true},  {4, 0, false, true},  {3, 0, false, false},
                          {5, 0, false, false}, {0, 1, false, false}, {8, 0, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.playTimes);
        once->playTimes = k.playTimes;
        once->isRatedUsBad = k.ratedBad;
        ArchiveData::GetInstance().SetIsRateUsFiveStars(k.rated);
        const auto before = prompts();
        c.RateUsDeal();
        // The wait is bracketed: nothing at 1.9 seconds, and the prompt, where one is due, by 2.1.
        FrameLoop::RunFor(1.9);
        EXPECT_EQ(prompts(), before);
        FrameLoop::RunFor(0.2);
        EXPECT_EQ(prompts() - before, k.prompts ? 1 : 0);
    }
    // Without an interstitial ready nothing is shown and the count stays.
    once->playTimes = 0;
    c.GameEndAdsDeal();
    EXPECT_EQ(once->playTimes, 0);
}

}  // namespace

namespace {

// [SECTION] The battle manager and the doubled reward

TEST_F(GameControllerTest, ShopButtonFreezesTheBattleAndLeavingTheSceneClearsTheEndFlag) {
    MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
    battle.manager->OnClickBuyBtn();
    EXPECT_EQ(platform::engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(battle.screens->opened, (std::vector<std::string>{UINames::WEAPON_UI.key}));
    battle.manager->ShowWeaponChooseInGame(true);  // no chooser in this scene: only the flag
    EXPECT_TRUE(battle.manager->isShowWeaponChoosePlane);
    // The flag belongs to a singleton that outlives the scene, so the manager has to clear it on
    // its way out or the next battle would start as already ended. The frame still carries out the
    // destruction although the time scale is 0.
    GameConst::GetInstance().isGameEnd = true;
    GameObject::Destroy(&battle.manager->gameObject());
    FrameLoop::Step(1);
    EXPECT_FALSE(GameConst::GetInstance().isGameEnd);
    EXPECT_EQ(GameManager::Instance, nullptr);
}

TEST_F(GameControllerTest, RewardVideoDoublesOnlyWhenItPaysAndTheSignalNeedsALoadedVideo) {
    MiniBattle battle("ChooseMapBtn1", 1, {"P1"});
    GameController& c = *battle.controller;
    c.reward = 400;
    platform::tween::SignalDispatcher::Raise(Events::DOUBLEREWARD);  // no video: nothing
    EXPECT_EQ(c.reward, 400);
    // The argument says whether the video paid: false leaves the 400 alone and true doubles it to
    // 800.
    c.OnVedioComplete(false);
    EXPECT_EQ(c.reward, 400);
    c.OnVedioComplete(true);
    EXPECT_EQ(c.reward, 800);
    EXPECT_TRUE(platform::tween::SignalDispatcher::HasSubscribers(Events::DOUBLEREWARD));
    // The subscription follows the object's active state, so an inactive controller can no longer
    // be reached by the signal.
    c.gameObject().SetActive(false);
    EXPECT_FALSE(platform::tween::SignalDispatcher::HasSubscribers(Events::DOUBLEREWARD));
}

}  // namespace

}  // namespace game_controller_test
