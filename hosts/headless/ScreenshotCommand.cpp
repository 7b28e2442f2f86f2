/*
 * Provides the screenshot command, whose work is done by a taker that a host installs through
 * SetTaker before the command runs.
 */
#include "ScreenshotCommand.h"

#include <utility>

#include "ScenarioError.h"

namespace headless {

namespace {

// A static inside the function is built on first use, so SetTaker works even during the start-up
// of other static objects.
ScreenshotCommand::Taker& CurrentTaker() {
    static ScreenshotCommand::Taker taker;
    return taker;
}

void CheckFile(const std::vector<std::string>& args) {
    if (args[0].empty()) {
        throw ScenarioError("give the file to write the screenshot to");
    }
}

void Take(const std::vector<std::string>& args, std::ostream&) {
    const ScreenshotCommand::Taker& taker = CurrentTaker();
    if (!taker) {
        throw ScenarioError(
            "there is no window to take a screenshot of: this command draws nothing "
            "(waveshot-play has a window)");
    }
    // Made absolute when the command runs, so a later change of the current folder does not move
    // the file.
    taker(std::filesystem::absolute(args[0]));
}

constexpr DriverCommand kScreenshot{"screenshot", "screenshot FILE", 1, 1, CheckFile, Take};

}  // namespace

const DriverCommand& ScreenshotCommand::Command() {
    return kScreenshot;
}

void ScreenshotCommand::SetTaker(Taker taker) {
    CurrentTaker() = std::move(taker);
}

}  // namespace headless
