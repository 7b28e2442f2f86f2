/*
 * Checks the screenshot command, which passes a file path to a taker function that a host installs
 * through the static SetTaker. Without a taker the command fails with a message; with one, an
 * error the taker throws becomes a false result and the runner's error text.
 */
#include "hosts/headless/ScreenshotCommand.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"

namespace screenshot_command_test {

namespace {

using headless::ScenarioScript;
using headless::ScreenshotCommand;
using testing::HasSubstr;

TEST(ScreenshotCommandTest, WithoutAWindowItFailsSayingThereIsNone) {
    std::ostringstream out;
    // No taker is set at this point, so a test that installs one has to remove it again.
    headless::ScenarioRunner runner(out);
    EXPECT_FALSE(runner.RunCommand(ScenarioScript::ParseLine("screenshot hall.png")));
    EXPECT_THAT(runner.error(), HasSubstr("there is no window to take a screenshot of"));
    EXPECT_FALSE(std::filesystem::exists("hall.png"));
    // A script without its file is refused when it is read.
    EXPECT_THROW(ScenarioScript::ParseLine("screenshot"), headless::ScenarioError);
    EXPECT_THROW(ScenarioScript::ParseLine("screenshot \"\""), headless::ScenarioError);
}

TEST(ScreenshotCommandTest, AWindowHostsTakerGetsThePathFromTheCurrentFolder) {
    std::vector<std::filesystem::path> taken;
    ScreenshotCommand::SetTaker([&taken](const std::filesystem::path& file) {
        // Recorded before the throw, so the failed shot counts too and three paths are expected.
        taken.push_back(file);
        if (file.filename() == "full.png") {
            throw headless::ScenarioError("cannot write " + file.string() + ": disk full");
        }
    });
    std::ostringstream out;
    headless::ScenarioRunner runner(out);
    EXPECT_TRUE(runner.RunCommand(ScenarioScript::ParseLine("screenshot shots/hall.png")));
    EXPECT_TRUE(runner.RunCommand(ScenarioScript::ParseLine("screenshot /tmp/a.png")));
    EXPECT_FALSE(runner.RunCommand(ScenarioScript::ParseLine("screenshot full.png")));
    EXPECT_THAT(runner.error(), HasSubstr("disk full"));
    // Removed before the ASSERT, which may return early: the lambda refers to the local vector and
    // must not outlive it.
    ScreenshotCommand::SetTaker({});
    ASSERT_EQ(taken.size(), 3u);
    // A relative path is joined to the current folder; an absolute one passes unchanged.
    EXPECT_EQ(taken[0], std::filesystem::current_path() / "shots/hall.png");
    EXPECT_EQ(taken[1], std::filesystem::path("/tmp/a.png"));
}

}  // namespace

}  // namespace screenshot_command_test
