/*
 * Runs the waveshot command as a user would and judges it by exit status and printed output. Each
 * test that gets as far as running the game uses its own temporary profile folder, so runs share
 * no saved state and can be compared with each other. Status 0 means the run went through, 1 that
 * it was understood but failed, and 2 that the command line itself was refused. Scripts passed to
 * the command carry their own expectations, and a failed one ends the run with status 1.
 */
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CommandRun.h"

#include "platform/Version.h"

namespace headless_command_test {

namespace {

using testing::HasSubstr;
using testing::Not;

using Result = CommandResult;

// Gives the tests below a single place through which the command is started.
Result RunCommand(const std::string& arguments) {
    return RunWaveshot(arguments);
}

// A fresh profile folder (not yet created), removed at the end.
class Profile {
public:
    // The process id keeps test programs running side by side apart, and the counter separates
    // profiles within one of them. Ids are reused by the system, so a folder left under the same
    // name by an earlier process is removed first.
    Profile() {
        static std::atomic<int> counter{0};
        path_ =
            std::filesystem::temp_directory_path() /
            ("waveshot-command-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
    }
    ~Profile() {
        // The overload taking an error code is used because an exception must not leave a
        // destructor; a folder that cannot be removed is simply left.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, since the first copy to be destroyed would delete the folder the other still
    // uses.
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Quoted so that a temporary path with spaces stays one argument.
    std::string Option() const { return "--profile '" + path_.string() + "'"; }

private:
    std::filesystem::path path_;
};

std::string Scenario(const char* name) {
    return std::string("'") + WAVESHOT_SOURCE_DIR + "/tests/scenarios/" + name + "'";
}

TEST(HeadlessCommandTest, RunBootsAFreshProfileToTheHallAndSaysWhatHappened) {
    Profile profile;
    const Result first = RunCommand("run --seed 7 " + profile.Option());
    // An assertion, not an expectation: after a failed start the checks below would only add
    // noise, so the command's output is printed and the test ends.
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr(std::string("waveshot ") + platform::kVersion + "\n"));
    EXPECT_THAT(first.output, HasSubstr("seed: 7\nlanguage: English\n"));
    EXPECT_THAT(first.output, HasSubstr("clock: 2026-01-01T09:00:00 UTC0\n"));
    // Two bars of at least five seconds each come before the hall.
    std::smatch hall;
    // The match refers into first.output instead of copying it, so that string must stay unchanged
    // while hall is read.
    ASSERT_TRUE(std::regex_search(first.output, hall,
                                  std::regex(R"(hall opened: (\d+\.\d+) s of game time)")))
        << first.output;
    // The two bars account for just over ten seconds of game time; the upper bound catches a start
    // that waits noticeably longer than they need.
    EXPECT_GT(std::stod(hall[1]), 10.0);
    EXPECT_LT(std::stod(hall[1]), 12.0);
    EXPECT_THAT(first.output, testing::ContainsRegex(R"(assets read: [1-9])"));
    EXPECT_THAT(first.output, testing::ContainsRegex(
                                  "scene.load Splash\n.*scene.load Start\n.*screen.open Hall\n"));
    EXPECT_THAT(first.output, HasSubstr("music: Music_MainInterface @AudioSource_Music"));
    EXPECT_TRUE(std::filesystem::exists(profile.path() / "prefs.sqlite"));

    // Deterministic: another fresh profile gives the same run, line for line but the folder.
    Profile other;
    Result second = RunCommand("run --seed 7 " + other.Option());
    // The profile line names a different folder in each run, so it is the one line taken out
    // before comparing.
    const auto withoutProfile = [](std::string text) {
        return std::regex_replace(text, std::regex("profile: [^\n]*\n"), "");
    };
    EXPECT_EQ(withoutProfile(second.output), withoutProfile(first.output));
}

TEST(HeadlessCommandTest, ScenarioScriptDrivesTheGameEndToEnd) {
    Profile profile;
    // Start time and zone are given explicitly, which makes the printed clock line predictable: it
    // repeats both as they were passed.
    const Result result = RunCommand("run " + profile.Option() +
                                     " --now 2026-03-14T08:30:00 --tz CST-8 --seconds 1 " +
                                     "--script " + Scenario("boot_to_hall.txt"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("clock: 2026-03-14T08:30:00 CST-8\n"));
    EXPECT_THAT(result.output, HasSubstr("weapon=1100000000\n"));
    EXPECT_THAT(result.output,
                testing::ContainsRegex("script: boot_to_hall.txt: [0-9]+ commands passed"));
}

TEST(HeadlessCommandTest, TheDeviceLanguagePicksTheTextsOfTheScreens) {
    Profile profile;
    const Result result =
        RunCommand("run " + profile.Option() + " --language ChineseSimplified --script " +
                   Scenario("hall_in_chinese.txt"));
    // A failed expectation in the script would make the status nonzero, so this line covers what
    // the script checks; the line below only confirms that the option was taken.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("language: ChineseSimplified\n"));
}

TEST(HeadlessCommandTest, AFailedExpectationStopsTheRunWithItsLine) {
    Profile profile;
    // Profile only picks a name, so the folder has to be made before a script can be written into
    // it.
    std::filesystem::create_directories(profile.path());
    const auto script = profile.path() / "failing.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command reads it. Comment lines count towards line numbers: the failing command is the third
    // line, hence the 3 in the expected message.
    std::ofstream(script) << "# open a screen nobody opened\nexpect-open HALL_UI\n"
                             "expect-open GAMESETTING_UI\nprefs\n";
    const Result result =
        RunCommand("run " + profile.Option() + " --script '" + script.string() + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output,
                HasSubstr("failing.txt:3: expect-open GAMESETTING_UI: expected the screen open, "
                          "found it closed\n"));
    // The prefs command on the fourth line must not have run, since the script stops at its first
    // failure.
    EXPECT_THAT(result.output, Not(HasSubstr("weapon=")));

    // A line that is no command is found before the game starts.
    std::ofstream(script) << "step 1\nwiat 2\n";
    // The first line of this script is valid, yet the run ends without opening the hall: the whole
    // script is read before anything is carried out.
    const Result typo =
        RunCommand("run " + profile.Option() + " --script '" + script.string() + "'");
    EXPECT_EQ(typo.exitCode, 1);
    EXPECT_THAT(typo.output, HasSubstr("failing.txt:2: wiat 2: unknown command \"wiat\""));
    EXPECT_THAT(typo.output, Not(HasSubstr("hall opened")));
}

// A copy of the build's content in `folder`, with `file` cut to its first `keep` bytes.
void CopyAssetsDamaging(const std::filesystem::path& folder, const std::string& file,
                        std::size_t keep) {
    // The copy creates only the last folder of its target path, so the ones above it, the profile
    // among them, must exist already.
    std::filesystem::create_directories(folder);
    std::filesystem::copy(WAVESHOT_ASSET_DIR, folder, std::filesystem::copy_options::recursive);
    // Throws when the file does not exist, so a wrong name in a case shows up as a test error and
    // not as an intact copy. Cutting to a few bytes leaves a file that can be found and opened but
    // not fully read.
    std::filesystem::resize_file(folder / file, keep);
}

TEST(HeadlessCommandTest, AStartUpThatFailedExitsNonZeroWithTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        // The hall is asked open, but its package cannot be read: the view never comes up.
        {"Assets/FGUI/Res/Hall_fui.bytes", "the hall was asked open but never showed"},
        // The game's texts do not read: start-up halts with the reason, the hall stays shut.
        {"Assets/Config/Dict/LanguageInfo.bytes",
         "the hall did not open: start-up halted: Dict table LanguageInfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Profile profile;
        // Only one file is damaged per case, in a fresh copy, so the reason printed can be traced
        // to that file.
        CopyAssetsDamaging(profile.path() / "assets", c.file, 50);
        const Result result = RunCommand("run " + profile.Option() + " --assets '" +
                                         (profile.path() / "assets").string() + "'");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasSubstr("waveshot: " + std::string(c.reason)));
    }
}

TEST(HeadlessCommandTest, AProfileInUseOrUnreadableIsRefusedAndKept) {
    Profile profile;
    std::filesystem::create_directories(profile.path());
    {
        // Close-on-exec keeps the descriptor out of the command started below, so the lock belongs
        // to this test alone and looks to the command like another run's.
        const int fd =
            ::open((profile.path() / "waveshot.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const Result busy = RunCommand("run " + profile.Option());
        ::close(fd);
        // Refused with status 1, not 2: the arguments are fine, only the profile is taken. The
        // descriptor is already closed here, which lets go of the lock for the next run.
        EXPECT_EQ(busy.exitCode, 1);
        EXPECT_THAT(busy.output, HasSubstr("is in use by another waveshot run"));
    }
    // Plain text where a database is expected. The command has to name the file and stop, not
    // replace it with a new one.
    std::ofstream(profile.path() / "prefs.sqlite") << "somebody's notes";
    const Result unreadable = RunCommand("run " + profile.Option());
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_THAT(unreadable.output, HasSubstr("prefs.sqlite"));
    // Reads the file back after the refused run to show that its content was left as it was.
    std::ifstream in(profile.path() / "prefs.sqlite");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "somebody's notes");
}

TEST(HeadlessCommandTest, BadArgumentsFailWithAMessage) {
    // Every refusal of the command line is a usage error, status 2, whatever CLI11 calls it.
    for (const char* arguments :
         {"run --seconds -1", "run --seconds x", "run --bogus", "run --language Klingon",
          "run --now 2026-02-30", "run --tz Nowhere", "run --script /no/such/script.txt",
          "run --hall-timeout 0", "run --seconds", "bogus", "run extra",
          // Numbers that convert but mean nothing, or hours of frames.
          "run --seconds nan", "run --seconds inf", "run --seconds 1e9", "run --seconds ''",
          "run --seconds 86400.5", "run --hall-timeout -inf", "run --hall-timeout NaN",
          "run --seed ''", "run --service ''", "run --seed -1", "run --seed 4294967296",
          "run --seed 0x10", "run --now 0000-01-01", "run --now 10000-01-01",
          "run --now 0001-01-01T00:00+01:00"}) {
        // Several values sit just past a limit: 86400.5 is half a second more than a day, and
        // 4294967296 is one more than 32 unsigned bits can hold. The last date is in year 1 as
        // written, but its offset of one hour puts it in year 0 in UTC.
        SCOPED_TRACE(arguments);
        const Result result = RunCommand(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.output.empty());
        EXPECT_THAT(result.output, Not(HasSubstr("hall opened")));
    }
    Profile profile;
    // This command line is well formed and fails only when the folder is looked up, so the status
    // is 1 and not the 2 of a usage error.
    const Result noAssets = RunCommand("run --assets /no/such/assets " + profile.Option());
    EXPECT_EQ(noAssets.exitCode, 1);
    EXPECT_THAT(noAssets.output, HasSubstr("no asset folder at /no/such/assets"));

    const Result version = RunCommand("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Compared whole, so the version option may print nothing besides this line.
    EXPECT_EQ(version.output, std::string("waveshot ") + platform::kVersion + "\n");
}

}  // namespace

}  // namespace headless_command_test
