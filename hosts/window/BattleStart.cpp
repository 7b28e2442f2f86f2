#include "BattleStart.h"

#include <ostream>

#include "battle/BattleRun.h"
#include "ui/framework/GUIManager.h"

namespace window {

bool BattleStart::Enter(const Options& options, std::ostream& err) {
    BattleRun::Setup setup;
    setup.map = options.map;
    setup.level = options.level;
    if (!options.bot.empty()) {
        setup.bot = options.bot;
    }
    // The lobby's screens go, as when a level is chosen in the hall: the battle shows alone.
    GUIManager::CloseAll({});
    if (!BattleRun::Enter(setup)) {
        err << "waveshot-play: the battle of " << options.map << " level " << options.level
            << " did not start\n";
        return false;
    }
    if (!options.bot.empty()) {
        BattleRun::AttachBot(options.bot);
    }
    return true;
}

}  // namespace window
