#include "BattleCommand.h"

#include <ostream>
#include <sstream>
#include <vector>

#include "ExitStatus.h"
#include "GameTimeWait.h"
#include "HeadlessHost.h"
#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "ScreenProbe.h"
#include "battle/BattleRun.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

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
        for (const std::string& line : result.trace) {
            out << line << "\n";
        }
        out << "battle " << result.Line() << "\n";
        if (!result.finished) {
            err << "waveshot: the battle did not end within its clock\n";
            return static_cast<int>(ExitStatus::kFailed);
        }
        // Leave as a player does, through the settlement: showing it records the level reached
        // and stores and sends the kills and headshots; its home button credits the coins once
        // and goes back to the hall.
        std::ostringstream steps;
        ScenarioRunner runner(steps);
        // The battle was started from under the hall's calendar, which still covers the
        // screen: the player closes it first.
        std::vector<const char*> leave;
        if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
            leave = {"until-shown 3/Sign/signPanel/Btn_Close 5", "tap 3/Sign/signPanel/Btn_Close",
                     "until-closed SEVENDAY_UI 5"};
        }
        leave.insert(leave.end(),
                     {"until-shown 0/Settlement/Btn_Hall 10", "tap 0/Settlement/Btn_Hall"});
        for (const char* step : leave) {
            if (!runner.RunCommand(ScenarioScript::ParseLine(step))) {
                err << "waveshot: the battle did not end through the settlement: " << runner.error()
                    << "\n";
                return static_cast<int>(ExitStatus::kFailed);
            }
        }
        const bool inHall = GameTimeWait::Until(30.0, [] {
            return platform::engine::SceneManager::GetActiveScene().name() == "Main" &&
                   ScreenProbe::IsShown(UINames::HALL_UI);
        });
        if (!inHall) {
            err << "waveshot: the settlement's home button did not lead back to the hall\n";
            return static_cast<int>(ExitStatus::kFailed);
        }
        return static_cast<int>(ExitStatus::kOk);
    });
}

}  // namespace headless
