/*
 * Exercises the simulated device: language, network, screen, identifier, URLs, quitting and the
 * data folder. The values live in static state, so a test changes them, reads them back and then
 * calls Process::Reset to see the defaults return. Opening a URL or quitting only leaves a record,
 * which Trace holds as well.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include "platform/engine/Application.h"
#include "platform/engine/Process.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/engine/Trace.h"

namespace device_test {

using namespace platform::engine;

namespace {

TEST(Device, SettableValuesAndDefaultsAfterReset) {
    Application::SetSystemLanguage(SystemLanguage::ChineseTraditional);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Application::SetTargetFrameRate(60);
    SystemInfo::SetDeviceUniqueIdentifier("device-42");
    // Width, height and the full-screen flag all differ from the defaults checked after the reset,
    // so those checks cannot pass by accident.
    Screen::SetResolution(2400, 1080, false);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(ToString(Application::systemLanguage()), "ChineseTraditional");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "device-42");
    EXPECT_EQ(Screen::width(), 2400);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);

    // A zero width makes the call fail without touching the width already set.
    Screen::SetResolution(0, 720, true);  // refused
    EXPECT_EQ(Screen::width(), 2400);

    Process::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), SystemInfo::kDefaultDeviceUniqueIdentifier);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST(Device, LanguageNamesRoundTrip) {
    // Covers the whole enum only while its values run from 0 without gaps and Unknown stays last.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        // The lookup returns an optional, so an unknown name, being empty, never equals a
        // language.
        EXPECT_EQ(SystemLanguageFromName(ToString(language)), language) << i;
    }
    // The round trip would also pass with two names swapped consistently, so some spellings are
    // pinned here.
    EXPECT_EQ(ToString(SystemLanguage::Chinese), "Chinese");
    EXPECT_EQ(ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(ToString(SystemLanguage::Japanese), "Japanese");
    EXPECT_EQ(ToString(SystemLanguage::Portuguese), "Portuguese");
    // Lookup is case-sensitive.
    EXPECT_EQ(SystemLanguageFromName("english"), std::nullopt);
}

TEST(Device, OpenUrlAndQuitAreRecordedNotExecuted) {
    Application::OpenURL("market://details?id=a.b");
    Application::OpenURL("mailto:x@y.z");
    Application::Quit();
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"market://details?id=a.b", "mailto:x@y.z"}));
    EXPECT_EQ(Trace::Details("url"), Application::openedURLs());
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Trace::Details("quit").size(), 1u);
    Process::Reset();
    EXPECT_TRUE(Application::openedURLs().empty());
    EXPECT_FALSE(Application::quitRequested());
}

TEST(Device, PersistentDataPathExistsWhenRead) {
    TempFolder folder;
    // Two missing levels, so reading the path has to create the parent as well.
    const auto path = folder.path() / "profile" / "data";
    Application::SetPersistentDataPath(path.string());
    // Setting the path creates nothing; the read on the next line makes the folder.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Application::persistentDataPath(), path.string());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace

}  // namespace device_test
