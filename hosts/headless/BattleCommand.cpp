#include "BattleCommand.h"

#include <memory>
#include <ostream>

#include "ExitStatus.h"
#include "HeadlessHost.h"
#include "HostError.h"
#include "ProfileLock.h"
#include "battle/BattleRun.h"

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"

namespace headless {

std::string BattleCommand::MapName(const std::string& text) {
    const std::string prefix = "ChooseMapBtn";
    std::string digit = text;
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
    std::unique_ptr<ProfileLock> lock;
    int status = ExitStatus::kFailed;
    try {
        lock = std::make_unique<ProfileLock>(host.profile);
        HeadlessHost::Start(host);
        platform::engine::Debug::SetEcho(true, platform::engine::LogLevel::Warning);
        if (!HeadlessHost::RunToHall(host.hallTimeout)) {
            err << "waveshot: the game never reached the hall\n";
        } else {
            BattleRun::Setup setup;
            setup.map = map;
            setup.level = battle.level;
            setup.bot = battle.bot;
            const BattleRun::Result result = BattleRun::Play(setup);
            for (const std::string& line : result.trace) {
                out << line << "\n";
            }
            out << "battle " << result.Line() << "\n";
            if (result.finished) {
                status = ExitStatus::kOk;
                // Leave the battle as the player would from the settlement's home button: the
                // scene goes and the earned coins are credited once.
                platform::engine::SceneManager::LoadScene("Main");
                platform::engine::FrameLoop::Step(2);
            } else {
                err << "waveshot: the battle did not end within its clock\n";
            }
        }
    } catch (const HostError& error) {
        err << "waveshot: " << error.what() << "\n";
    } catch (const std::exception& error) {
        err << "waveshot: the game threw: " << error.what() << "\n";
    }
    platform::engine::Process::Reset();
    return status;
}

}  // namespace headless
