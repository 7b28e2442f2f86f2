#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioCommand.h"

namespace headless {

// Plays a scenario script against the running game: frames are stepped on the engine's frame
// loop, taps land only where a player's finger would reach the element (TouchTarget; `--force`
// clicks through), screens are checked through the screen manager. The game must have been started
// (see HeadlessHost::Start); the runner never resets the process.
//
//   ScenarioRunner runner(std::cout);
//   if (!runner.LoadFile("tests/scenarios/boot_to_hall.txt") || !runner.Run()) {
//       std::cerr << runner.error() << "\n";
//   }
//
// A failure names the script, the line, the command, what was expected and what was found:
//   boot_to_hall.txt:7: expect-open GAMESETTING_UI: expected the screen open, found it closed
class ScenarioRunner {
public:
    explicit ScenarioRunner(std::ostream& out);

    // Reads and checks the whole script; false with error() at the first bad line.
    bool Load(std::istream& in, const std::string& name);
    bool LoadFile(const std::filesystem::path& file);

    // Runs the loaded commands in order; false with error() at the first failed expectation
    // or exception from the game, leaving the game as it was then.
    bool Run();

    // Carries out one command on its own (the drive protocol); false with error() saying what
    // failed, without the script's name and line.
    bool RunCommand(const ScenarioCommand& command);

    // Relaunches the game on the same profile and service with the device as `relaunch` says,
    // up to the hall; throws ScenarioError when the hall does not come up. Hosts that can
    // relaunch set it; without it a restart fails.
    using Restart = std::function<void(const ScenarioCommand::Relaunch& relaunch)>;
    void SetRestart(Restart restart) { restart_ = std::move(restart); }

    const std::string& error() const { return error_; }
    // Commands that completed during Run.
    int commandsRun() const { return commandsRun_; }

private:
    void Execute(const ScenarioCommand& command);

    std::ostream& out_;
    std::string name_;
    std::vector<ScenarioCommand> commands_;
    std::string error_;
    int commandsRun_ = 0;
    Restart restart_;
};

}  // namespace headless
