#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/GameBoot.h"
#include "app/GameConfig.h"
#include "app/GameLogic.h"
#include "app/LoadingGame.h"
#include "app/LoadingOnces.h"
#include "app/LoadingScenesManager.h"
#include "core/events/Events.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/IBannerAds.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/tween/SignalDispatcher.h"

namespace scene_flow_test {

using platform::engine::Application;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::SceneManager;
using platform::engine::Time;
using platform::tween::SignalDispatcher;

namespace {

constexpr const char* kBattleScene = "BattleUnderTest";

// Counts finished entries in the load trace by exact name. The trace also holds the loads of the
// boot, so callers compare a count taken before with one taken after.
int SceneLoads(const std::string& name) {
    int count = 0;
    for (const std::string& loaded : platform::engine::Trace::Details("scene.load")) {
        count += loaded == name ? 1 : 0;
    }
    return count;
}

// The result refers to one static string that the next call overwrites. Compare it at once or copy
// it; two kept results would both show the latest scene.
const std::string& ActiveScene() {
    static std::string name;
    name = SceneManager::GetActiveScene().name();
    return name;
}

// Booted to the hall, then in a battle scene that carries the scene flow, as a battle does.
class SceneFlowTest : public testing::Test {
protected:
    void SetUp() override {
        apptest::PrepareGame();
        SceneManager::RegisterBuilder(
            kBattleScene, [] { GameObject::Create("GameLogic")->AddComponent<GameLogic>(); });
        GameBoot::Options options;
        // Launch runs all the way to the hall. If it does not get there, this fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(GameBoot::Launch(options).hallOpened);
    }

    static void EnterBattle() {
        // The hall is open from the boot. Closing it here means that a hall found open later was
        // opened by the flow under test.
        GUIManager::Call(UINames::HALL_UI, false);
        SceneManager::LoadScene(kBattleScene);
        FrameLoop::Step(2);
        ASSERT_EQ(ActiveScene(), kBattleScene);
        ASSERT_NE(GameLogic::_logic, nullptr);
        // Both flags start false, so a true value afterwards can come only from the signal. Note
        // that a failed ASSERT above leaves just this helper, not the calling test.
        LoadingOnces::Instance->isShowAdsFromSettlement = false;
        LoadingOnces::Instance->isToNextLevel = false;
    }
};

// [SECTION] Signals

TEST_F(SceneFlowTest, NextLevelLoadsTheLobbyWithTheLevelScreenNotTheHall) {
    EnterBattle();
    SignalDispatcher::Raise(Events::GAMENEXT);
    // No frame has run yet: the handler sets the flags and opens the level screen while the signal
    // is being raised.
    EXPECT_TRUE(LoadingOnces::Instance->isToNextLevel);
    EXPECT_TRUE(LoadingOnces::Instance->isShowAdsFromSettlement);
    EXPECT_TRUE(GUIManager::isOpen(UINames::MAPSMALL_UI)) << "asked right after the load";

    FrameLoop::Step(3);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_TRUE(GUIManager::isOpen(UINames::MAPSMALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
}

TEST_F(SceneFlowTest, MainMenuLoadsTheLobbyWithTheHall) {
    EnterBattle();
    SignalDispatcher::Raise(Events::MAINMENU);
    EXPECT_TRUE(LoadingOnces::Instance->isShowAdsFromSettlement);
    EXPECT_FALSE(LoadingOnces::Instance->isToNextLevel);
    FrameLoop::Step(3);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPSMALL_UI));
    // The lobby scene carries the flow on: a later signal is still handled, once.
    SignalDispatcher::Raise(Events::GAMEMORE);
    EXPECT_EQ(Application::openedURLs().size(), 1u);
}

TEST_F(SceneFlowTest, RestartReloadsTheBattleSceneByName) {
    EnterBattle();
    // EnterBattle has already loaded this scene, so only the difference counts: if the trace holds
    // one load now, it must hold two after the restart.
    const int before = SceneLoads(kBattleScene);
    LoadingOnces* boot = LoadingOnces::Instance;
    SignalDispatcher::Raise(Events::GAMERESTART);
    EXPECT_TRUE(boot->isShowAdsFromSettlement);
    FrameLoop::Step(3);
    EXPECT_EQ(SceneLoads(kBattleScene), before + 1);
    EXPECT_EQ(ActiveScene(), kBattleScene);
    EXPECT_EQ(LoadingOnces::Instance, boot);
    EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
}

TEST_F(SceneFlowTest, StorePagesQuitAndStartSignals) {
    // The developer page has no placeholder and must come out unchanged, while the rating page
    // gets the id filled in.
    GameConfig::LoadStoreSettings(R"({"applicationId": "org.example.waveshot",
                                      "developerPage": "https://dev.example/waveshot",
                                      "ratingPage": "market://details?id={applicationId}"})");
    EnterBattle();
    SignalDispatcher::Raise(Events::GAMEMORE);
    SignalDispatcher::Raise(Events::GAMERATE);
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"https://dev.example/waveshot",
                                        "market://details?id=org.example.waveshot"}));
    EXPECT_FALSE(Application::quitRequested());
    SignalDispatcher::Raise(Events::GAMEQUIT);
    EXPECT_TRUE(Application::quitRequested());

    // Both signals lead to "Start", so each round enters the battle again first. The quit request
    // above stays set and does not keep the frame loop from running these rounds.
    for (Events signal : {Events::BACKTOSTART, Events::GAMESTART}) {
        EnterBattle();
        const int before = SceneLoads("Start");
        SignalDispatcher::Raise(signal);
        FrameLoop::Step(3);
        EXPECT_EQ(SceneLoads("Start"), before + 1) << static_cast<int>(signal);
        EXPECT_EQ(ActiveScene(), "Start");
    }
}

TEST_F(SceneFlowTest, ASecondFlowInOneSceneDestroysItselfAndSignalsAreHandledOnce) {
    // Creation order decides which flow stays: "First" has claimed GameLogic::_logic by the time
    // "Second" is added.
    SceneManager::RegisterBuilder("TwoFlows", [] {
        GameObject::Create("First")->AddComponent<GameLogic>();
        GameObject::Create("Second")->AddComponent<GameLogic>();
    });
    SceneManager::LoadScene("TwoFlows");
    FrameLoop::Step(2);
    GameLogic* first = GameLogic::_logic;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "First");
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<GameLogic>(true).size(), 1u);

    SignalDispatcher::Raise(Events::GAMEMORE);
    // Two live listeners would open the page twice.
    EXPECT_EQ(Application::openedURLs().size(), 1u);
    EXPECT_EQ(GameLogic::Instance(), first);
}

TEST_F(SceneFlowTest, InstanceMakesACarrierWhenNoFlowLives) {
    SceneManager::RegisterBuilder("Empty", [] { GameObject::Create("Nothing"); });
    SceneManager::LoadScene("Empty");
    FrameLoop::Step(2);
    ASSERT_EQ(GameLogic::_logic, nullptr);
    GameLogic* made = GameLogic::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "GameLogicContainer");
    EXPECT_EQ(GameLogic::Instance(), made);
    // Raised without stepping a frame, so the new carrier must already be listening when Instance
    // returns.
    SignalDispatcher::Raise(Events::GAMEQUIT);
    EXPECT_TRUE(Application::quitRequested());
}

// [SECTION] Back key

TEST_F(SceneFlowTest, BackKeyQuitsInAbGoesToStartFromMenuAndIsLeftToScreensElsewhere) {
    struct Case {
        const char* scene;
        bool quits;
        const char* sceneAfter;
    };
    // Only "Menu" moves to another scene and only "ab" quits. In the others the key must change
    // neither, which leaves it free for the open screen to use.
    const Case cases[] = {
        {"Menu", false, "Start"}, {"Loading", false, "Loading"},
        {"Main", false, "Main"},  {kBattleScene, false, kBattleScene},
        {"ab", true, "ab"},  // last: the quit is not undone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneManager::LoadScene(c.scene);
        FrameLoop::Step(2);
        ASSERT_EQ(ActiveScene(), c.scene);
        ASSERT_FALSE(Application::quitRequested());
        platform::engine::Input::TapKey(platform::engine::KeyCode::Escape);
        // Four frames leave room for the key to be seen and for a scene load it starts to finish.
        FrameLoop::Step(4);
        EXPECT_EQ(Application::quitRequested(), c.quits);
        EXPECT_EQ(ActiveScene(), c.sceneAfter);
    }
}

// [SECTION] Scene loads

TEST_F(SceneFlowTest, NamedLoadsAndTheMissingBattleScene) {
    LoadingScenesManager& scenes = LoadingScenesManager::GetInstance();
    EXPECT_EQ(&scenes, &LoadingScenesManager::GetInstance());
    scenes.LoadGameScene();
    FrameLoop::Step(2);
    EXPECT_EQ(ActiveScene(), "Menu");
    scenes.LoadMainScene();
    FrameLoop::Step(2);
    EXPECT_EQ(ActiveScene(), "Main");
    // Called directly, this handler goes to "Start", whereas the MAINMENU signal ends in "Main".
    scenes.OnGameMainMenu({});
    FrameLoop::Step(2);
    EXPECT_EQ(ActiveScene(), "Start");

    // Battle scenes come with the battle; the engine reports the name and nothing changes.
    platform::engine::LogCapture log;
    // An empty builder replaces the lobby's, so the failed load below starts from a scene with
    // nothing in it.
    SceneManager::RegisterBuilder("Main", [] {});
    scenes.LoadMainScene();
    FrameLoop::Step(2);
    SceneManager::LoadScene("Map1_Battle");
    FrameLoop::Step(2);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "Map1_Battle"));
    EXPECT_EQ(ActiveScene(), "Main");
}

// [SECTION] Engine-UI loading window

class CountingBanner : public IBannerAds {
public:
    bool IsBannerLoaded() const override { return true; }
    void ShowBanner() override { ++shown; }
    void HideBanner() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

TEST_F(SceneFlowTest, LoadingWindowHoldsTheSceneForFiveSecondsAndShowsTheBanner) {
    CountingBanner banner;
    // Set before the component is added, because the banner is already expected to be shown as
    // soon as AddComponent returns.
    FGUILoadingView::bannerAds = &banner;
    GameObject* window = GameObject::Create("LoadingGame");
    // The window has to outlive the load it starts itself; otherwise the bar could not be read
    // once "Menu" is active.
    platform::engine::Object::DontDestroyOnLoad(window);
    GameObject* image = GameObject::Create("SliderContent", window);
    image->AddComponent<platform::engine::ui::RectTransform>(platform::engine::Vector2{0, -40},
                                                             platform::engine::Vector2{400, 20});
    auto* loading = window->AddComponent<LoadingGame>();
    loading->_image_SliderContent = image->AddComponent<platform::engine::ui::Image>();
    EXPECT_EQ(banner.shown, 1);

    loading->LoadScene("Menu");
    const float start = loading->time;
    EXPECT_EQ(loading->_bulletWidth, 400.0f);
    // Stops just short of five seconds, when the scene must still be held back. The frame limit
    // ends the wait if time never gets there.
    FrameLoop::RunUntil([&] { return Time::time() - start >= 4.9f; }, 600);
    EXPECT_NE(ActiveScene(), "Menu");
    auto* rect = image->GetComponent<platform::engine::ui::RectTransform>();
    // The bar moves by width x load progress x elapsed share, with the load held at 0.9. At 4.9 s
    // that gives 400 x 0.9 x 0.98 = 352.8.
    EXPECT_NEAR(rect->anchoredPosition().x, 400.0f * 0.9f * (Time::time() - start) / 5.0f, 0.5f);
    ASSERT_TRUE(FrameLoop::RunUntil([] { return ActiveScene() == "Menu"; }, 600));
    EXPECT_GE(Time::time() - start, 5.1f - 1e-3f);
    // Once the scene is let through, the bar sits at its full width exactly, no longer at nine
    // tenths of it.
    EXPECT_EQ(rect->anchoredPosition().x, 400.0f);

    window->SetActive(false);
    EXPECT_EQ(banner.hidden, 1);
    // The pointer refers to a local of this test and must not outlast it.
    FGUILoadingView::bannerAds = nullptr;
}

}  // namespace

}  // namespace scene_flow_test
