/*
 * Runs one battle from the command line: the map name is normalised, BattleRun plays it once the
 * hall is up, and the trace and result are printed. A battle that did not finish returns early
 * with a failure status, before the return to the main scene.
 */
#include "BattleCommand.h"

#include <ostream>

#include "ExitStatus.h"
#include "HeadlessHost.h"
#include "battle/BattleRun.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"

namespace headless {

std::string BattleCommand::MapName(const std::string& text) {
    const std::string prefix = "ChooseMapBtn";
    std::string digit = text;
    // Strips the long form to its digit, so both spellings share one check: "3" and
    // "ChooseMapBtn3" give "ChooseMapBtn3", while "6" and "12" give an empty string.
    if (text.rfind(prefix, 0) == 0) {
        digit = text.substr(prefix.size());
    }
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '5') {
        return prefix + digit;
    }
    return {};
}

int BattleCommand::Run(const HostOptions& host, const Options& battle, std::ostream& out,
                       std::ostream& err) {
    const std::string map = MapName(battle.map);
    return HeadlessHost::WithHall(host, err, [&] {
        BattleRun::Setup setup;
        setup.map = map;
        setup.level = battle.level;
        setup.bot = battle.bot;
        const BattleRun::Result result = BattleRun::Play(setup);
        // Printed before the check below, so an unfinished battle still shows how far it got.
        for (const std::string& line : result.trace) {
            out << line << "\n";
        }
        out << "battle " << result.Line() << "\n";
        if (!result.finished) {
            err << "waveshot: the battle did not end within its clock\n";
            return static_cast<int>(ExitStatus::kFailed);
        }
        // Leave the battle as the player would from the settlement's home button: the scene
        // goes and the earned coins are credited once.
        platform::engine::SceneManager::LoadScene("Main");
        // Gives the scene change frames to run in before the host ends.
        platform::engine::FrameLoop::Step(2);
        return static_cast<int>(ExitStatus::kOk);
    });
}

}  // namespace headless
