/*
 * Checks how the headless host starts, where it keeps its data and how the process may end. The
 * first two tests use a game already booted by the shared fixture; the others call the host, the
 * profile lock and the default folder lookup directly, each with its own folder or environment.
 * Refusals are checked as exceptions, together with what they must leave untouched.
 */
#include "hosts/headless/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/HostError.h"
#include "hosts/headless/HostPaths.h"
#include "hosts/headless/ProfileLock.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace headless_host_test {

namespace {

using headless::HeadlessHost;
using headless::HostError;
using testing::HasSubstr;

TEST_F(BootedGameTest, TheProfileHoldsThePreferenceDatabaseAndTheGameFiles) {
    EXPECT_TRUE(std::filesystem::exists(profile.path() /
                                        platform::engine::SqlitePreferenceStore::kFileName));
    EXPECT_EQ(platform::engine::Application::persistentDataPath(), profile.path().string());
    // Every write is in the file at once: a second store on the folder reads it back.
    platform::engine::PlayerPrefs::SetInt("probe", 7);
    platform::engine::SqlitePreferenceStore reader(profile.path());
    EXPECT_EQ(reader.GetInt("probe"), 7);
}

// A program may end with the game still up, in the hall or in the middle of a battle, without
// tearing it down first: nothing alive then is destroyed against state that exit has already
// taken apart.
TEST_F(BootedGameTest, AProgramMayExitWithTheGameStillRunning) {
    // In this style gtest runs the test binary again for each death test instead of continuing in
    // a forked copy. The child therefore boots its own game in SetUp, on its own temporary
    // profile, as the folder name contains the process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitInBattle = [] {
        std::ifstream file(std::string(WAVESHOT_SOURCE_DIR) +
                           "/tests/scenarios/battle_revive_start.txt");
        std::stringstream script;
        // Two lines are added to the checked-in script so that the bot is playing, and three more
        // seconds have passed, when the process ends.
        script << file.rdbuf() << "bot on\nwait 3\n";
        std::ostringstream out;
        headless::ScenarioRunner runner(out);
        if (!runner.Load(script, "exit.txt") || !runner.Run()) {
            std::fprintf(stderr, "%s\n", runner.error().c_str());
            // A code of its own tells a script that failed apart from a crash during exit; the
            // reason goes to stderr, which gtest shows when the expectation fails.
            std::exit(3);
        }
        // std::exit runs the destructors of static objects but does not unwind the stack, so the
        // runner and the fixture are still alive while the statics go. A crash there would end the
        // child with something other than code 0.
        std::exit(0);
    };
    EXPECT_EXIT(exitInBattle(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0), "");  // from the hall
}

TEST(HeadlessHostTest, RefusesAMissingAssetFolderAndAnUnreadablePreferenceDatabase) {
    TempProfile profile;
    headless::HostOptions options;
    options.profile = profile.path();
    options.assets = profile.path() / "no-assets";
    try {
        HeadlessHost::Start(options);
        ADD_FAILURE() << "started";
    } catch (const HostError& error) {
        EXPECT_THAT(error.what(), HasSubstr("no asset folder at " + options.assets.string()));
    }

    // With a valid asset folder the start gets past the first refusal and reaches the preference
    // database.
    options.assets = WAVESHOT_ASSET_DIR;
    const auto file = profile.path() / platform::engine::SqlitePreferenceStore::kFileName;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the host opens it.
    std::ofstream(file) << "not a database, but somebody's file";
    EXPECT_THROW(HeadlessHost::Start(options), platform::engine::PreferenceStoreError);
    // The refusal must not replace or empty the file: its content is read back and compared.
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "not a database, but somebody's file");
}

TEST(HeadlessHostTest, AProfileServesOneRunAtATime) {
    TempProfile profile;
    // Neither level of this path exists yet; taking the lock has to create both.
    const auto folder = profile.path() / "new" / "player";
    {
        // Held until the inner scope ends. The second lock is refused even though it is taken in
        // the same process, and the third succeeds once this one is destroyed.
        headless::ProfileLock first(folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        try {
            headless::ProfileLock second(folder);
            ADD_FAILURE() << "locked twice";
        } catch (const HostError& error) {
            EXPECT_THAT(error.what(), HasSubstr("is in use by another waveshot run"));
        }
    }
    EXPECT_NO_THROW(headless::ProfileLock again(folder));
}

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // A null value unsets the variable, which is different from setting it to an empty text. The
    // old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back the old value, or removes the variable if it was not set before.
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Not copied, so the text must outlive this object; the uses below pass literals.
    const char* name_;
    // Empty when the variable was unset, so an old value of "" is still restored as such.
    std::optional<std::string> old_;
};

TEST(HeadlessHostTest, TheDefaultProfileIsThePerUserDataFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;  // null: no folder
    };
    // XDG_DATA_HOME wins when it is an absolute path; otherwise the folder lies under HOME. With
    // neither usable, the lookup must throw.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/waveshot"},
        {nullptr, "/home/me", "/home/me/.local/share/waveshot"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative", "/home/me", "/home/me/.local/share/waveshot"},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg == nullptr ? "unset" : c.xdg);
        // Both variables are restored at the end of each pass, so no case sees the values of the
        // one before.
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        if (c.expected != nullptr) {
            EXPECT_EQ(headless::HostPaths::DefaultProfile(), std::filesystem::path(c.expected));
        } else {
            EXPECT_THROW(headless::HostPaths::DefaultProfile(), HostError);
        }
    }
}

}  // namespace

}  // namespace headless_host_test
