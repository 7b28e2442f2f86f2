/*
 * Runs start-up from a scene load to the open hall and checks its order, progress, timing,
 * language, failures and leftovers. Control passes from Splash to "Start", where Main creates a
 * VelaEngine; the engine starts four initiators, then loads their thirteen assets one initiator
 * after another. Its progress drives the loading screen, which gives way to the hall only after a
 * minimum time. Boot performs a whole launch, while EnterStart stops before the first asset
 * arrives so that a test can attach itself. State belongs to the process, so a test that boots
 * repeatedly must reset and prepare again before each run.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AudioManager.h"
#include "app/ConfigInitiator.h"
#include "app/GUIInitiator.h"
#include "app/GameBoot.h"
#include "app/LanguageInitiator.h"
#include "app/LoadingOnces.h"
#include "app/Main.h"
#include "app/PreloadingInitiator.h"
#include "app/Splash.h"
#include "app/VelaEngine.h"
#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "core/events/Events.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/LayerIDS.h"
#include "ui/framework/LayerManager.h"
#include "ui/framework/LoadingView.h"
#include "ui/framework/UINames.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/SignalDispatcher.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/StringSource.h"
#include "platform/uikit/UIConfig.h"

namespace startup_test {

using platform::assets::AssetStore;
using platform::engine::FrameLoop;
using platform::engine::SceneManager;
using platform::engine::SystemLanguage;
using platform::engine::Time;

namespace {

// At sixty frames a second this is one minute of game time, far more than the ten to eleven
// seconds a full launch takes. It turns a start-up that never finishes into a failed test instead
// of an endless one.
constexpr int kMaxFrames = 60 * 60;

bool AllLayersExist() {
    return std::all_of(LayerIDS::All.begin(), LayerIDS::All.end(),
                       [](std::string_view id) { return LayerManager::GetLayer(id) != nullptr; });
}

// Gives null when no loading view is installed or when it is of another type, so callers check the
// result before using it.
FGUILoadingView* LoadingScreen() {
    return dynamic_cast<FGUILoadingView*>(LoadingView::impl());
}

class StartupTest : public testing::Test {
protected:
    void SetUp() override { apptest::PrepareGame(); }

    // Loads "Start" the way a launch straight into it does, and runs until Main has started
    // its engine (the first asset request is out, nothing has arrived yet).
    static void EnterStart() {
        SceneManager::LoadScene("Start");
        ASSERT_TRUE(FrameLoop::RunUntil(
            [] { return Main::instance != nullptr && Main::instance->__engine != nullptr; }, 10));
        // With the count still at zero, a handler added right after this call misses no progress
        // report. A failed ASSERT here returns to the calling test, which then goes on.
        ASSERT_EQ(Main::instance->__engine->currentCount, 0);
    }

    static GameBoot::Result Boot(SystemLanguage language = SystemLanguage::English) {
        GameBoot::Options options;
        options.assetRoot = WAVESHOT_ASSET_DIR;
        options.language = language;
        options.maxFrames = kMaxFrames;
        return GameBoot::Launch(options);
    }
};

// [SECTION] Order of the initiators

// A real initiator that notes its startup and StartLoad calls.
template <typename Initiator>
class Noted : public Initiator {
public:
    // The notes belong to the test and are only pointed to, so they must outlive the initiator.
    // The test declares them before the engine for that reason.
    explicit Noted(std::vector<std::string>* notes) : notes_(notes) {}
    void startup(const std::any& data) override {
        // Noted before the real work, so that the list shows the order in which calls begin even
        // if one call leads straight to the next.
        notes_->push_back("startup " + this->getName());
        Initiator::startup(data);
    }
    void StartLoad() override {
        notes_->push_back("load " + this->getName());
        // Four startups plus the first load make five entries. The two notes added here bring the
        // list to seven, so the next load sees eight and this branch runs once.
        if (notes_->size() == 5) {
            // The first request of all: the layers must already be there.
            notes_->push_back(AllLayersExist() ? "layers" : "no layers");
            // No asset operation may be under way yet, which shows that none of the startups has
            // sent a request early.
            notes_->push_back(AssetStore::RunningOperationCount() == 0 ? "idle" : "busy");
        }
        Initiator::StartLoad();
    }

private:
    std::vector<std::string>* notes_;
};

TEST_F(StartupTest, InitiatorsStartThenLoadInOrderWithLayersBeforeTheFirstRequest) {
    std::vector<std::string> notes;
    VelaEngine engine;
    engine.AddInitiator(std::make_shared<Noted<LanguageInitiator>>(&notes));
    engine.AddInitiator(std::make_shared<Noted<GUIInitiator>>(&notes));
    engine.AddInitiator(std::make_shared<Noted<PreloadingInitiator>>(&notes));
    engine.AddInitiator(std::make_shared<Noted<ConfigInitiator>>(&notes));
    int completed = 0;
    engine.loaderCompleteHandler.Add([&] { ++completed; });
    engine.startup({});
    // Checked before any frame runs: startup alone collects the assets of all four initiators and
    // adds them up, which fixes the divisor for progress from the beginning.
    EXPECT_EQ(engine.allCount, 13);

    ASSERT_TRUE(FrameLoop::RunUntil([&] { return completed == 1; }, 120));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "startup LanguageInitiator", "startup GUIInitiator",
                         "startup PreloadingInitiator", "startup ConfigInitiator",
                         "load LanguageInitiator", "layers", "idle", "load GUIInitiator",
                         "load PreloadingInitiator", "load ConfigInitiator"}));
}

TEST_F(StartupTest, MainRunsTheFourInitiatorsOneAfterAnother) {
    EnterStart();
    const VelaEngine& engine = *Main::instance->__engine;
    std::vector<std::string> names;
    for (const auto& initiator : engine.__list) {
        names.push_back(initiator->getName());
        // Only the first initiator is loading at this point, yet the later ones have their asset
        // lists too. They must have been started before any loading began.
        EXPECT_FALSE(initiator->assets.empty()) << "every startup ran before loading";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LanguageInitiator", "GUIInitiator",
                                               "PreloadingInitiator", "ConfigInitiator"}));
    EXPECT_TRUE(AllLayersExist());

    std::vector<std::string> running;
    FrameLoop::RunUntil(
        [&] {
            // The condition doubles as a sampler. It runs again and again while frames pass and
            // notes a name only when it differs from the last one, so an initiator busy for
            // several frames appears once, and one that came back later would appear twice.
            if (engine.__currentInitiator &&
                (running.empty() || running.back() != engine.__currentInitiator->getName())) {
                running.push_back(engine.__currentInitiator->getName());
            }
            return Main::instance->progress == 1.0f;
        },
        120);
    EXPECT_EQ(running, names);
}

// [SECTION] Progress and the loading screen

TEST_F(StartupTest, OverallProgressAfterKAssetsIsKOverThirteen) {
    // Planted before start-up: a table list that was only appended to would end with six entries
    // instead of five.
    DictManager::AddConfig("Stale", {1, 2, 3});
    EnterStart();
    std::vector<float> seen;
    Main::instance->__engine->loaderProgressHandler.Add([&](float p) { seen.push_back(p); });
    ASSERT_TRUE(FrameLoop::RunUntil([] { return Main::instance->progress == 1.0f; }, 120));
    // Extra frames after the end would bring out a report sent too often, which the exact count of
    // thirteen then catches.
    FrameLoop::Step(5);

    ASSERT_EQ(seen.size(), 13u);
    for (int k = 1; k <= 13; ++k) {
        // The comparison is exact, so each report has to match the count divided by thirteen. The
        // third, for example, is 3/13, about 0.231; a running sum of rounded steps could drift
        // away from it.
        EXPECT_EQ(seen[static_cast<std::size_t>(k - 1)], static_cast<float>(k) / 13.0f) << k;
    }
    // Installed: the two packages, the strings, the tables.
    EXPECT_NE(platform::uikit::Package::GetByName("Loding"), nullptr);
    EXPECT_NE(platform::uikit::Package::GetByName("Common"), nullptr);
    EXPECT_TRUE(platform::uikit::StringSource::installed());
    ASSERT_NE(platform::uikit::UIConfig::buttonSound(), nullptr);
    EXPECT_EQ(platform::uikit::UIConfig::buttonSound()->name(), "Common_bh9b8c");
    EXPECT_TRUE(platform::uikit::UIConfig::uiSoundEnabled());
    EXPECT_TRUE(platform::uikit::UIConfig::enhancedTextOutline());
    // The raw table list was emptied before the five files went in.
    ASSERT_EQ(DictManager::configs().size(), 5u);
    for (const DictConfig& config : DictManager::configs()) {
        EXPECT_NE(config.name, "Stale");
    }
    // The typed list is looked up separately from the raw tables, so this shows that the tables
    // were also read, not merely stored.
    EXPECT_NE(DictManager::GetList<config::item::ItemInfo>(), nullptr);
}

TEST_F(StartupTest, HallOpensOnlyAfterFiveSecondsEvenWhenEverythingLoadedAtOnce) {
    EnterStart();
    const float start = Main::instance->time;
    ASSERT_TRUE(FrameLoop::RunUntil([] { return Main::instance->progress == 1.0f; }, 120));
    EXPECT_LT(Time::time() - start, 1.0f) << "the content loads well within a second";

    // The bar grows with time alone: p (now 1) x elapsed / 5.
    FrameLoop::RunUntil([&] { return Time::time() - start >= 2.5f; }, kMaxFrames);
    FGUILoadingView* screen = LoadingScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->__barView, nullptr);
    EXPECT_TRUE(screen->IsOnLayer());
    // The bar runs from 0 to 100. With everything loaded, it reads 50 at 2.5 s.
    EXPECT_NEAR(screen->__barView->value(), 100.0 * (Time::time() - start) / 5.0, 0.05);

    // One frame at sixty a second lasts about 0.017 s, so the first frame past 4.98 s still lies
    // before the five-second mark.
    FrameLoop::RunUntil([&] { return Time::time() - start >= 4.98f; }, kMaxFrames);
    EXPECT_FALSE(GameBoot::HallOpened());
    EXPECT_TRUE(screen->IsOnLayer());

    ASSERT_TRUE(FrameLoop::RunUntil(&GameBoot::HallOpened, kMaxFrames));
    // Five seconds, the end of that frame, then 0.1 s at full progress.
    EXPECT_GE(Time::time() - start, 5.1f - 1e-3f);
    // The upper bound matters as well: the hall must follow the full bar promptly, not just at
    // some later time.
    EXPECT_LT(Time::time() - start, 5.2f);
    EXPECT_FALSE(screen->IsOnLayer());
    EXPECT_EQ(screen->__barView->value(), 100.0);
    ASSERT_NE(AudioManager::instance, nullptr);
    // Music is expected to be playing and looping by the time the hall is reported open.
    const auto& music = AudioManager::instance->_musicAudioSource;
    ASSERT_NE(music.get(), nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->clip()->name(), "Music_MainInterface");
}

TEST_F(StartupTest, AFailedAssetLeavesTheLoadingScreenUp) {
    // The first asset, the loading package, and the last asset of all (after which progress
    // would already be past 0.9).
    const std::array<const char*, 3> failing = {"Assets/AddressableRes/Language/cn.xml",
                                                "Assets/FGUI/Res/Loding_fui.bytes",
                                                "Assets/Config/Dict/LuckDrawInfo.bytes"};
    for (const char* address : failing) {
        SCOPED_TRACE(address);
        // Each address needs a process of its own, since the halt and the progress of the previous
        // round would otherwise still be there.
        platform::engine::Process::Reset();
        apptest::PrepareGame();
        // The failure has to be in place before EnterStart, which sends the first asset request.
        AssetStore::InjectFailure(address, "disk error");
        platform::engine::LogCapture log;

        EnterStart();
        // Twenty seconds is four times the minimum wait, so a hall that is still closed means
        // start-up stopped, not that it is slow.
        FrameLoop::RunFor(20.0);
        EXPECT_FALSE(GameBoot::HallOpened());
        EXPECT_TRUE(Main::instance->halted());
        EXPECT_LT(Main::instance->progress, 1.0f);
        EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, address));
        // For the last asset the other twelve have arrived, giving 12/13, about 0.923. The loading
        // package is among them, so the screen must exist and still be showing.
        if (std::string_view(address).find("Config") != std::string_view::npos) {
            EXPECT_EQ(Main::instance->progress, 12.0f / 13.0f);
            ASSERT_NE(LoadingScreen(), nullptr);
            EXPECT_TRUE(LoadingScreen()->IsOnLayer());
        }
    }
}

TEST_F(StartupTest, AssetsThatArriveButDoNotReadHaltStartUpWithTheReason) {
    struct Case {
        const char* address;
        const char* reason;
    };
    // A table cut short is the last asset of all: without the halt the hall would open with
    // the tables half read.
    const Case cases[] = {
        {"Assets/Config/Dict/LanguageInfo.bytes", "Dict table LanguageInfo"},
        {"Assets/FGUI/Res/Loding_fui.bytes", "Loding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        platform::engine::Process::Reset();
        apptest::PrepareGame();
        // The files are cut in a temporary copy, which leaves the real assets untouched for the
        // other rounds and tests.
        apptest::TempAssetFolder folder;
        std::filesystem::copy(WAVESHOT_ASSET_DIR, folder.root(),
                              std::filesystem::copy_options::recursive);
        // Thirty bytes remain, so the file is found and delivered and the error appears only on
        // reading. An injected failure, by contrast, stops the delivery itself.
        std::filesystem::resize_file(folder.root() / c.address, 30);

        EnterStart();
        FrameLoop::RunFor(20.0);
        EXPECT_FALSE(GameBoot::HallOpened());
        ASSERT_TRUE(Main::instance->halted());
        // The reason is matched as a fragment, and the full text is printed when the fragment is
        // not in it.
        EXPECT_NE(Main::instance->haltReason().find(c.reason), std::string::npos)
            << Main::instance->haltReason();
    }
}

// [SECTION] Language

TEST_F(StartupTest, GameLanguageAndStringsDocumentFollowTheDevice) {
    struct Case {
        SystemLanguage device;
        GameLanguage game;
        const char* localisation;
        const char* document;
    };
    // One device language settles three things: the game's own language, the localisation table
    // and the strings document. Both "Chinese" and "ChineseSimplified" count as simplified, French
    // falls back to English, and the document is "cn" for the Chinese languages and "en" for the
    // rest.
    const Case cases[] = {
        {SystemLanguage::Japanese, GameLanguage::Japanese, "Japanese", "en"},
        {SystemLanguage::ChineseTraditional, GameLanguage::ChineseTraditional, "ChineseTraditional",
         "cn"},
        {SystemLanguage::Chinese, GameLanguage::ChineseSimplified, "Chinese", "cn"},
        {SystemLanguage::ChineseSimplified, GameLanguage::ChineseSimplified, "Chinese", "cn"},
        {SystemLanguage::Portuguese, GameLanguage::Portuguese, "Portuguese", "en"},
        {SystemLanguage::French, GameLanguage::English, "English", "en"},
        {SystemLanguage::English, GameLanguage::English, "English", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::engine::ToString(c.device)));
        // The language is handed over with the launch options, so every row needs a fresh process
        // and a complete boot.
        platform::engine::Process::Reset();
        apptest::PrepareGame();
        ASSERT_TRUE(Boot(c.device).hallOpened);
        ASSERT_NE(LoadingOnces::Instance, nullptr);
        EXPECT_EQ(LoadingOnces::Instance->currentGameLanguage, c.game);
        EXPECT_EQ(platform::l10n::Localization::CurrentLanguage(), c.localisation);
        ASSERT_NE(platform::uikit::StringSource::document(), nullptr);
        EXPECT_EQ(platform::uikit::StringSource::document()->Language(), c.document);
    }
}

// [SECTION] Boot object and splash

TEST_F(StartupTest, LaunchFromTheSplashReachesTheHallTheSameWayEveryTime) {
    const GameBoot::Result first = Boot();
    ASSERT_TRUE(first.hallOpened);
    // Two bars of at least 5 seconds each.
    EXPECT_GT(first.gameTime, 10.0);
    // The upper bound leaves less than a second for everything besides the two bars.
    EXPECT_LT(first.gameTime, 11.0);
    const std::vector<std::string> scenes = platform::engine::Trace::Details("scene.load");
    // The hall opens while "Start" is active, so a launch makes no third scene load.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "Start"}));

    platform::engine::Process::Reset();
    apptest::PrepareGame();
    const GameBoot::Result second = Boot();
    EXPECT_TRUE(second.hallOpened);
    // Frames and game time must match exactly. That holds only if time advances with the frames
    // and nothing from the first run survives the reset.
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.gameTime, first.gameTime);
}

TEST_F(StartupTest, LaunchingStraightIntoStartMakesExactlyOneBootObject) {
    EnterStart();
    ASSERT_TRUE(FrameLoop::RunUntil(&GameBoot::HallOpened, kMaxFrames));
    auto boots = platform::engine::Object::FindObjectsOfType<LoadingOnces>(true);
    // The splash is skipped on this route, so "Start" has to provide the boot object itself, and
    // it must not make a second one.
    ASSERT_EQ(boots.size(), 1u);
    EXPECT_EQ(boots[0], LoadingOnces::Instance);
    EXPECT_EQ(boots[0]->gameObject().name(), "LoadingOnces");

    // Later scene changes keep that one object.
    SceneManager::LoadScene("Main");
    FrameLoop::Step(3);
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<LoadingOnces>(true).size(), 1u);
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<Main>(true).size(), 1u);
}

TEST_F(StartupTest, SplashLoadsStartBehindItsBarAndTheBootObjectSetsUpTheRun) {
    GameBoot::Options options;
    // Prepare returns before the run has reached the hall, unlike Launch, so the test can step
    // through the splash itself.
    GameBoot::Prepare(options);
    ASSERT_TRUE(FrameLoop::RunUntil([] { return Splash::instance != nullptr; }, 5));
    Splash* splash = Splash::instance;
    ASSERT_NE(LoadingOnces::Instance, nullptr);
    // Two frames let the boot object and the splash do their first work; the checks below,
    // including the pending scene load, depend on it.
    FrameLoop::Step(2);

    // Before its first frame the boot object loaded the weapon data and capped the frame rate.
    EXPECT_FALSE(GameConst::GetInstance().WeaponMessageDeci().empty());
    ASSERT_NE(WeaponManager::Instance, nullptr);
    EXPECT_FALSE(WeaponManager::Instance->weapons.empty());
    EXPECT_EQ(platform::engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(LoadingOnces::Instance->screenWidth, 1280.0f);
    EXPECT_EQ(LoadingOnces::Instance->screenHeight, 720.0f);
    ASSERT_NE(splash->async, nullptr);
    EXPECT_EQ(splash->_bulletWidth, GameScenes::kSplashBarWidth);

    auto* bar = splash->_image_SliderContent->GetComponent<platform::engine::ui::RectTransform>();
    // Halfway through the five seconds the expected position is 0.9 x 0.5 = 0.45 of the bar's
    // width.
    FrameLoop::RunUntil([&] { return Time::time() - splash->time >= 2.5f; }, kMaxFrames);
    // The scene load holds at 0.9 while activation is held back.
    EXPECT_NEAR(bar->anchoredPosition().x,
                GameScenes::kSplashBarWidth * 0.9f * (Time::time() - splash->time) / 5.0f, 0.5f);
    EXPECT_EQ(bar->anchoredPosition().y, GameScenes::kSplashBarY);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash");

    // Copied now because the splash goes away with its scene, after which its time could no longer
    // be read through the pointer.
    const float start = splash->time;
    ASSERT_TRUE(FrameLoop::RunUntil([] { return Main::instance != nullptr; }, kMaxFrames));
    EXPECT_GE(Time::time() - start, 5.1f - 1e-3f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(Splash::instance, nullptr);
    // "Start" appears once: the load that was held back is the one that gets activated, and no
    // second load is issued.
    EXPECT_EQ(platform::engine::Trace::Details("scene.load"),
              (std::vector<std::string>{"Splash", "Start"}));
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<LoadingOnces>(true).size(), 1u);
}

TEST(BootObjectTest, MissingBootResourcesAreReportedAndTheRunKeepsItsBootObject) {
    // With an empty asset folder the boot resources cannot be found, so the boot object has to be
    // built without its prefab.
    apptest::TempAssetFolder empty;
    // This test does not use the fixture and its preparation, so it registers the component types
    // itself.
    GameComponents::RegisterAll();
    platform::engine::LogCapture log;
    LoadingOnces* once = LoadingOnces::CreateBootObject();
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(LoadingOnces::Instance, once);
    EXPECT_EQ(once->gameObject().name(), "LoadingOnces");
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, LoadingOnces::kResource));

    // The device language changes after the boot object exists but before its first frame. Finding
    // Portuguese below shows that the language is read when frames run, not on creation.
    platform::engine::Application::SetSystemLanguage(SystemLanguage::Portuguese);
    FrameLoop::Step(2);
    EXPECT_TRUE(
        log.Contains(platform::engine::LogLevel::Error, GameConst::weaponDescriptionResource));
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, WeaponManager::catalogueResource));
    // The rest of the boot still happened.
    EXPECT_EQ(once->currentGameLanguage, GameLanguage::Portuguese);
    EXPECT_EQ(platform::engine::Application::targetFrameRate(), 60);
}

TEST_F(StartupTest, ResumingInPortraitTurnsTheScreenBackToLandscape) {
    using platform::engine::Screen;
    using platform::engine::ScreenOrientation;
    LoadingOnces::CreateBootObject();
    // One frame lets the new boot object start before it is sent any pause messages.
    FrameLoop::Step();

    Screen::SetOrientation(ScreenOrientation::Portrait);
    FrameLoop::SendApplicationPause(true);
    // A full second is longer than the half-second delay, so a timer wrongly begun by the pause
    // would have fired by now.
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait) << "only a resume acts";

    FrameLoop::SendApplicationPause(false);
    // The checks sit on both sides of the delay: 0.4 s after resuming nothing has changed, and at
    // 0.6 s the turn is done.
    FrameLoop::RunFor(0.4);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait) << "after half a second";
    FrameLoop::RunFor(0.2);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(Screen::fullScreen());
}

}  // namespace

namespace {

// Everything start-up leaves behind, to compare after each return to "Start".
struct Footprint {
    std::size_t mains = 0;
    std::size_t behaviours = 0;
    int elements = 0;
    std::size_t rootChildren = 0;
    std::size_t configs = 0;
    std::size_t engineListeners = 0;

    // Counts the component itself plus everything below it; a child that is not a component counts
    // as one. A root with one component holding two plain elements gives 1 + (1 + 1 + 1) = 4.
    static int Elements(const platform::uikit::Component& component) {
        int count = 1;
        for (const auto& child : component.children()) {
            const auto* inner = dynamic_cast<const platform::uikit::Component*>(child.get());
            count += inner != nullptr ? Elements(*inner) : 1;
        }
        return count;
    }

    static Footprint Now() {
        using platform::engine::Object;
        Footprint f;
        f.mains = Object::FindObjectsOfType<Main>(true).size();
        f.behaviours = Object::FindObjectsOfType<platform::engine::Behaviour>(true).size();
        f.elements = Elements(platform::uikit::Root::inst());
        f.rootChildren = platform::uikit::Root::inst().children().size();
        f.configs = DictManager::configs().size();
        // Without a Main or its engine the listener count stays 0, which the test tells apart from
        // the three it expects.
        if (Main::instance != nullptr && Main::instance->__engine) {
            const VelaEngine& engine = *Main::instance->__engine;
            f.engineListeners = engine.loaderCompleteHandler.Count() +
                                engine.loaderProgressHandler.Count() +
                                engine.loaderErrorHandler.Count();
        }
        return f;
    }

    // The defaulted comparison takes in every field, so a field added later is compared
    // automatically. It must also be added to the output operator to show up in a failure message.
    bool operator==(const Footprint&) const = default;
};

// Lets the test framework print readable numbers when two footprints differ. It has to stay in the
// namespace of Footprint to be found.
std::ostream& operator<<(std::ostream& out, const Footprint& f) {
    return out << "mains " << f.mains << ", behaviours " << f.behaviours << ", elements "
               << f.elements << ", root children " << f.rootChildren << ", configs " << f.configs
               << ", engine listeners " << f.engineListeners;
}

TEST_F(StartupTest, ReturningToStartKeepsExactlyOneMainAndLeavesNothingBehind) {
    ASSERT_TRUE(Boot().hallOpened);
    // About two seconds at sixty frames each, so that work left over from opening the hall can
    // settle before anything is measured.
    FrameLoop::Step(120);
    // A weak pointer only observes. A shared one would keep the first engine alive, and the expiry
    // check below could never pass.
    const std::weak_ptr<VelaEngine> firstEngine = Main::instance->__engine;
    // The baseline comes from the first return, not from the launch, because a launch reaches
    // "Start" through the splash and may leave different things behind.
    std::optional<Footprint> afterFirstReturn;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Closed first, so that the hall found open later in the round is one that the return to
        // "Start" has opened.
        GUIManager::Call(UINames::HALL_UI, false);
        SceneManager::LoadScene("Menu");
        FrameLoop::Step(3);
        // Signals 7 and 13 both go back to "Start".
        platform::tween::SignalDispatcher::Raise(round % 2 == 0 ? Events::BACKTOSTART
                                                                : Events::GAMESTART);
        ASSERT_TRUE(FrameLoop::RunUntil(&GameBoot::HallOpened, kMaxFrames));
        FrameLoop::Step(120);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
        EXPECT_TRUE(firstEngine.expired()) << "the first Main's engine is gone";

        const Footprint now = Footprint::Now();
        EXPECT_EQ(now.mains, 1u);
        // The sum over the completion, progress and error handlers. A higher number would mean
        // that something subscribed again without letting go.
        EXPECT_EQ(now.engineListeners, 3u);
        EXPECT_EQ(now.rootChildren, LayerIDS::All.size()) << "the nine layers, once";
        if (!afterFirstReturn) {
            afterFirstReturn = now;
        } else {
            // Rounds 1 to 3 must match round 0 in every field, so even one object or element left
            // behind per return shows up.
            EXPECT_EQ(now, *afterFirstReturn);
        }
    }
    // The hall came back after each return, once each time.
    const std::vector<std::string> opened = platform::engine::Trace::Details("screen.open");
    // One opening from the launch and one from each of the four rounds make five.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "Hall"), 5);
}

}  // namespace

}  // namespace startup_test
