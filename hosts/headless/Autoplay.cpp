/*
 * Plays a session of battles as a player would, by sending script lines to the hall, map and
 * settlement screens, and reports the outcome as text, CSV and an HTML report. One player and one
 * scene-load counter serve the whole session, while the tactics and their counts start anew for
 * each battle. For each battle Play fights, settles and leaves the settlement in that order, since
 * each step starts on the screen where the one before it ended. A step that fails throws
 * ScenarioError out of Play; Run turns it into an exit status, and the rows gathered so far are
 * dropped.
 */
#include "Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "BalanceReport.h"
#include "BattleDriver.h"
#include "ExitStatus.h"
#include "GameTimeWait.h"
#include "HeadlessHost.h"
#include "ScenarioError.h"
#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "ScreenProbe.h"
#include "Shopper.h"
#include "ads/AdNetworksManager.h"
#include "app/GameConfig.h"
#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/WeaponItem.h"
#include "save/WeaponManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/NPCRegistry.h"

namespace headless {

namespace {

using platform::engine::FrameLoop;
using platform::engine::Time;

// Game seconds a battle may take beyond any clock the maps use before the session gives up.
constexpr double kBattleLimitSeconds = 600.0;

// Carries out script lines as the player's steps; a step that fails stops the session with
// the script's own message.
class Player {
public:
    explicit Player(std::ostream& out) : runner_(out) {}

    // A line that does not parse throws from ParseLine, and one that parses but fails leaves its
    // message in the runner. Both reach the caller as ScenarioError, so no step needs a check of
    // its own.
    void Do(const std::string& line) {
        if (!runner_.RunCommand(ScenarioScript::ParseLine(line))) {
            throw ScenarioError(runner_.error());
        }
    }

    // Runs frames until `reached` holds, for at most `seconds` of game time.
    void Until(double seconds, const std::function<bool()>& reached, const std::string& what) {
        if (!GameTimeWait::Until(seconds, reached)) {
            throw ScenarioError("expected " + what + " within " + std::to_string(seconds) +
                                " s of game time");
        }
    }

private:
    ScenarioRunner runner_;
};

// Scene loads counted while a session runs: a reloaded battle scene may make its controller at
// the address the last one had, so a new battle is told by its load, not by its pointer.
int sceneLoads = 0;

// A named function, so that the counter's destructor can remove the very pointer its constructor
// added.
void CountSceneLoad(platform::engine::Scene, platform::engine::LoadSceneMode) {
    ++sceneLoads;
}

// Counts scene loads for as long as it lives.
class SceneLoadCounter {
public:
    // The count belongs to the whole file, so one counter may live at a time: a second would set
    // the first one's count back to zero.
    SceneLoadCounter() {
        sceneLoads = 0;
        platform::engine::SceneManager::sceneLoaded().Add(&CountSceneLoad);
    }
    // Runs also when a failed step unwinds Play, so no handler stays subscribed after the session.
    ~SceneLoadCounter() { platform::engine::SceneManager::sceneLoaded().Remove(&CountSceneLoad); }
    // A copy would unsubscribe in its destructor without ever having subscribed.
    SceneLoadCounter(const SceneLoadCounter&) = delete;
    SceneLoadCounter& operator=(const SceneLoadCounter&) = delete;
};

bool BattleRunning() {
    const GameController* battle = GameController::instance;
    return battle != nullptr && battle->CurState() == GameController::GameStatu::INGAME;
}

// The highest map a player can open now (maps 1 to GameConfig::totalMapNum).
int OpenMap() {
    // Goes down from the last map and takes the first unlocked one: of four maps with 3 and 4
    // locked, the answer is 2. Map 1 is the fallback and its lock is not asked about.
    for (int map = GameConfig::totalMapNum; map > 1; --map) {
        if (!GameConst::GetInstance().CheckIsLocked(map)) {
            return map;
        }
    }
    return 1;
}

// A pop-up that the hall opens on its own (the first start's calendar) is closed first.
void ClearHall(Player& player) {
    // The steps come before the check, so a pop-up that opens just after the hall is there to be
    // seen and closed.
    player.Do("until-open HALL_UI 10");
    player.Do("step 2");
    if (GUIManager::isOpen(UINames::SEVENDAY_UI)) {
        player.Do("until-shown 3/Sign/signPanel/Btn_Close 5");
        player.Do("tap 3/Sign/signPanel/Btn_Close");
        player.Do("until-closed SEVENDAY_UI 5");
    }
}

void EnterFromHall(Player& player, int map) {
    // Checked before any tap, so a locked map is reported with advice and not as a button that
    // never showed.
    if (GameConst::GetInstance().CheckIsLocked(map)) {
        throw ScenarioError("map " + std::to_string(map) +
                            " is still locked on this profile: reach more levels on the maps "
                            "before it, or leave out --map");
    }
    ClearHall(player);
    player.Do("tap 0/Hall/Hallmiddle/Btn_Battle");
    // For map 2 this makes ?name=Btn_Map2;under=0/Mapbig, which finds the button by name under the
    // big map. The script lines below put it in quotes.
    const std::string button = "?name=Btn_Map" + std::to_string(map) + ";under=0/Mapbig";
    player.Do("until-shown \"" + button + "\" 5");
    player.Do("tap \"" + button + "\"");
    player.Do("until-shown 0/Mapsmall/Battle 5");
    // Returns right after the tap; waiting for the battle to start is left to Fight.
    player.Do("tap 0/Mapsmall/Battle");
}

// What the scripted shooter leaves to the player, done through the HUD's buttons as a finger
// would: a medical kit when badly hurt, a grenade into a group around the target; and between
// waves the shooter goes for the pickups.
class Tactics {
public:
    // Looked at twice a game second.
    void Think() {
        // The next look is counted from this one: a thought at 12.3 s allows another from 12.8 s.
        // After a long frame there is one late thought, not a burst to catch up.
        const double now = Time::timeAsDouble();
        if (now < nextThought_) {
            return;
        }
        nextThought_ = now + 0.5;
        platform::fpskit::FPSPlayer* shooter = platform::fpskit::FPSPlayer::instance;
        if (shooter == nullptr || shooter->dead || shooter->waitingForRevive) {
            return;
        }
        // Set again at each thought, so it also reaches a bot that is added or replaced during the
        // battle.
        if (auto* bot = shooter->gameObject().GetComponent<platform::fpskit::AimBot>()) {
            bot->collectPickups = true;
        }
        // The click comes last in the condition, so the button is pressed only when health is
        // below 40% and a kit is left. With a maximum of 100, 39 asks for a kit and 40 does not.
        // The count rises only when the press was taken.
        ArchiveData& archive = ArchiveData::GetInstance();
        if (shooter->hitPoints < 0.4f * shooter->maximumHitPoints && archive.GetHealthNum() > 0 &&
            TryClick("Button_Health")) {
            ++kits;
        }
        // Only a press that was taken starts the five-second pause; after a refused one the next
        // thought tries again. A kit and a grenade may both be used in one thought.
        if (now >= grenadeReady_ && archive.GetGrenadeNum() > 0 && GroupAhead(*shooter) &&
            TryClick("Button_Grenade")) {
            ++grenades;
            grenadeReady_ = now + 5.0;
        }
    }

    // Follows the player's health every frame: what it lost counts as damage taken.
    void Watch() {
        // Compares health with the previous call's, so it must run every frame. Health going 100,
        // 70, 90, 85 counts 30 + 5 = 35: the rise only moves the mark. Loss and healing within one
        // frame are seen as their sum.
        const platform::fpskit::FPSPlayer* shooter = platform::fpskit::FPSPlayer::instance;
        if (shooter == nullptr) {
            return;
        }
        // A shooter seen for the first time has no earlier health to compare with, so it only sets
        // the mark.
        if (shooter == lastShooter_ && shooter->hitPoints < lastHealth_) {
            damageTaken += lastHealth_ - shooter->hitPoints;
        }
        lastShooter_ = shooter;
        lastHealth_ = shooter->hitPoints;
    }

    // Totals for one battle, read by Play once Fight has returned.
    int kits = 0;
    int grenades = 0;
    float damageTaken = 0.0f;

private:
    // The shooter's target stands 6 to 22 m away with another enemy within 5 m of it.
    static bool GroupAhead(const platform::fpskit::FPSPlayer& shooter) {
        const auto* bot = shooter.gameObject().GetComponent<platform::fpskit::AimBot>();
        const platform::fpskit::NPCRegistry* registry = platform::fpskit::NPCRegistry::instance;
        if (bot == nullptr || bot->target == nullptr || registry == nullptr) {
            return false;
        }
        using platform::engine::Vector3;
        // The range is measured from the shooter, the group from the target. A target 10 m away
        // with another enemy 4 m from it counts as a group; at 5 m or at 30 m away it is left
        // alone, whatever stands near.
        const Vector3 target = bot->target->transform().position();
        const float range = Vector3::Distance(shooter.transform().position(), target);
        if (range < 6.0f || range > 22.0f) {
            return false;
        }
        // The target itself is skipped: at distance 0 from itself it would make every lone enemy a
        // group.
        for (const platform::fpskit::EnemyAI* other : registry->Npcs()) {
            if (other != bot->target &&
                Vector3::Distance(other->transform().position(), target) < 5.0f) {
                return true;
            }
        }
        return false;
    }

    // A button that does not take the press now (hidden, frozen, none left) is simply not used.
    static bool TryClick(const std::string& button) {
        // Only ScenarioError means a refused press; any other exception goes on and stops the
        // session.
        try {
            BattleDriver::Click(button);
            return true;
        } catch (const ScenarioError&) {
            return false;
        }
    }

    // Zero lets the first call think at once and a grenade be thrown without a wait.
    double nextThought_ = 0.0;
    double grenadeReady_ = 0.0;
    // Only compared, never followed, so it may outlast the shooter it points to.
    const platform::fpskit::FPSPlayer* lastShooter_ = nullptr;
    float lastHealth_ = 0.0f;
};

// Without a controller the battle does not count as ended, so a wait on this alone would run to
// its limit if the scene went away.
bool BattleEnded() {
    const GameController* battle = GameController::instance;
    return battle != nullptr && (battle->CurState() == GameController::GameStatu::SUCCESS ||
                                 battle->CurState() == GameController::GameStatu::FAILD);
}

BattleRun::Result Fight(Player& player, Tactics& tactics, const std::string& bot) {
    player.Until(60.0, BattleRunning, "the battle to start");
    // Read while the battle is starting, since the selection can move to the next level once it is
    // won.
    const GameConst& selection = GameConst::GetInstance();
    BattleRun::Result result;
    result.map = selection.currentMapName;
    result.level = selection.currentMapLevel;
    result.scene = platform::engine::SceneManager::GetActiveScene().name();
    // The clock starts once the battle is running, so loading is not counted in its length.
    const double start = Time::timeAsDouble();
    const int startFrame = Time::frameCount();
    BattleDriver::Bot(true, bot);
    player.Until(
        kBattleLimitSeconds,
        [&tactics] {
            // Stops at once when the scene is gone; otherwise BattleEnded would stay false for the
            // full 600 s. It also means the controller exists when the wait succeeds, which the
            // outcome read below relies on.
            if (GameController::instance == nullptr) {
                throw ScenarioError("expected the battle to end, found its scene gone");
            }
            tactics.Watch();
            tactics.Think();
            return BattleEnded();
        },
        "the battle to end");
    // Taken before the wait for the settlement, so that wait adds nothing to the battle's time or
    // frames.
    result.gameSeconds = Time::timeAsDouble() - start;
    result.frames = Time::frameCount() - startFrame;
    result.finished = true;
    result.success = GameController::instance->CurState() == GameController::GameStatu::SUCCESS;
    if (const GameManager* manager = GameManager::Instance) {
        result.kills = manager->killEnemyNum;
        result.headshots = manager->headShotNum;
    }
    player.Until(
        5.0, [] { return ScreenProbe::IsShown(UINames::GAMEOVER_UI); }, "the settlement");
    return result;
}

// Every fourth battle the settlement asks for a rating, over its buttons; a player closes it.
void CloseRating(Player& player) {
    // Does nothing when no rating is open, so it can be called both before the coins are doubled
    // and before the settlement is left.
    if (GUIManager::isOpen(UINames::RATE_UI)) {
        player.Do("until-shown 3/Rateus/Popup/Btn_Close 5");
        player.Do("tap 3/Rateus/Popup/Btn_Close");
        player.Do("until-closed RATE_UI 5");
    }
}

// Doubles the coins when a video is there, as a player would, and reads what will be paid.
void Settle(Player& player, BattleRun::Result& result) {
    // The count-up and the video checks run first.
    player.Do("wait 2.5");
    CloseRating(player);
    // Without a ready video the plain reward stands and the session goes on.
    const AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads != nullptr && ads->IsPartnerAdsRewardVideoReady()) {
        player.Do("wait-for 0/Settlement/Btn_GoldDouble 2");
        player.Do("tap 0/Settlement/Btn_GoldDouble");
        player.Do("wait 2");
    }
    // Read after the video's wait, so a doubled reward is reported doubled.
    if (GameController::instance != nullptr) {
        result.coins = GameController::instance->reward;
    }
}

// Ends in a cleared hall after the last battle or before shopping, and otherwise in the next
// battle, already running, so that Fight's wait for the start is met at once.
void LeaveSettlement(Player& player, bool last, bool toShop) {
    CloseRating(player);
    if (last || toShop) {
        player.Do("tap 0/Settlement/Btn_Hall");
        player.Do("until-open HALL_UI 30");
        ClearHall(player);
        return;
    }
    // The next level after a win, the same one after a loss, straight from the settlement.
    const int loadsBefore = sceneLoads;
    player.Do("tap 0/Settlement/Btn_H");
    player.Until(
        60.0,
        [loadsBefore] {
            // All three are needed. After a loss the scene name is the same as before, so only a
            // new load tells the new battle from the old one; the name rules out a load of another
            // scene, and the state waits for play to begin.
            return sceneLoads > loadsBefore &&
                   platform::engine::SceneManager::GetActiveScene().name() ==
                       GameConst::GetInstance().GetSceneName() &&
                   BattleRunning();
        },
        "the next battle to start");
}

std::string ProgressBar(int done, int total) {
    constexpr int kWidth = 30;
    // Whole-number division rounds down: 3 of 7 gives 90 / 7 = 12 marks and 18 dots. A total of 0
    // gives a full bar. The caller keeps done between 0 and total; beyond it the number of dots
    // would be negative.
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " +
           std::to_string(done) + "/" + std::to_string(total);
}

void WriteCsv(const std::filesystem::path& file, const std::vector<BattleRun::Result>& rows) {
    // Binary mode keeps the line ends the same on every platform, and an existing file is
    // replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "battle,map,level,result,kills,headshots,coins,game_seconds\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BattleRun::Result& row = rows[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", row.gameSeconds);
        out << i + 1 << "," << row.map << "," << row.level << ","
            << (row.success ? "success" : "failure") << "," << row.kills << "," << row.headshots
            << "," << row.coins << "," << seconds << "\n";
    }
    // A failed open or write stays set in the stream, so this one check after the last row covers
    // them all.
    if (!out.flush()) {
        throw ScenarioError("cannot write " + file.string());
    }
}

std::vector<BalanceReport::Row> ReportRows(const Autoplay::Summary& summary) {
    std::vector<BalanceReport::Row> rows;
    for (std::size_t i = 0; i < summary.rows.size(); ++i) {
        const Autoplay::Battle& battle = summary.rows[i];
        BalanceReport::Row row;
        // Battles are numbered from 1, as in the CSV and the printed lines.
        row.battle = static_cast<int>(i + 1);
        row.map = battle.result.map;
        row.level = battle.result.level;
        row.success = battle.result.success;
        row.kills = battle.result.kills;
        row.headshots = battle.result.headshots;
        row.coins = battle.result.coins;
        row.seconds = battle.result.gameSeconds;
        row.damageTaken = battle.damageTaken;
        row.kits = battle.kits;
        row.grenades = battle.grenades;
        row.balance = battle.balance;
        row.bought = battle.bought;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The guns the catalogue sells, cheapest first.
std::vector<BalanceReport::Price> GunPrices() {
    std::vector<BalanceReport::Price> prices;
    if (WeaponManager::Instance != nullptr) {
        for (const WeaponItem& item : WeaponManager::Instance->weapons) {
            // Items with no price are left out, and so is anything also marked as a grenade or
            // health.
            if (item.isGun && !item.isGrenade && !item.isHealth && item.price > 0) {
                prices.push_back({item.displayName, item.price});
            }
        }
    }
    // Stable, so guns of equal price keep their catalogue order.
    std::stable_sort(prices.begin(), prices.end(),
                     [](const auto& a, const auto& b) { return a.price < b.price; });
    return prices;
}

}  // namespace

Autoplay::Summary Autoplay::Play(const Options& options, std::ostream& out) {
    std::ostringstream scriptOutput;
    Player player(scriptOutput);
    const SceneLoadCounter counter;
    Summary summary;
    // The bar is drawn only on a terminal; a redirected error stream gets no carriage returns.
    const bool progress = ::isatty(STDERR_FILENO) != 0;
    for (int i = 0; i < options.battles; ++i) {
        // Later battles are entered as the settlement is left or after the shop, so only the first
        // one starts here.
        if (i == 0) {
            EnterFromHall(player, options.map > 0 ? options.map : OpenMap());
        }
        Tactics tactics;
        BattleRun::Result result = Fight(player, tactics, options.bot);
        Settle(player, result);
        out << "battle " << i + 1 << ": " << result.Line() << " kits=" << tactics.kits
            << " grenades=" << tactics.grenades << "\n";
        // Each battle's line is out before the next begins, so it remains if the session stops
        // later.
        out.flush();
        const bool last = i + 1 == options.battles;
        Autoplay::Battle row;
        row.kits = tactics.kits;
        row.grenades = tactics.grenades;
        // Rounded once, from the battle's sum, so fractions are not lost hit by hit.
        row.damageTaken = static_cast<int>(std::lround(tactics.damageTaken));
        // The coins are credited as the settlement is left.
        const int balance = ArchiveData::GetInstance().GetPlayerMoney() + result.coins;
        // Planned on the balance to come: 900 coins held and 300 won are planned as 1200. It is
        // decided before leaving because it chooses the way out, and after the last battle nothing
        // is bought.
        const bool shop = options.shop && !last && !Shopper::Plan(balance).empty();
        LeaveSettlement(player, last, shop);
        if (shop) {
            for (const Shopper::Purchase& purchase :
                 Shopper::Visit([&player](const std::string& line) { player.Do(line); })) {
                row.bought.push_back(purchase.name);
            }
            out << "  bought:";
            for (const std::string& name : row.bought) {
                out << " \"" << name << "\"";
            }
            out << ", coins now " << ArchiveData::GetInstance().GetPlayerMoney() << "\n";
            // Leaving for the shop ended in the hall, so the next battle is entered from there.
            // Without a fixed map the highest open one is chosen anew, which may be one just
            // unlocked.
            EnterFromHall(player, options.map > 0 ? options.map : OpenMap());
        }
        // Read after the settlement and the shop, so it includes this battle's coins and what was
        // spent.
        row.balance = ArchiveData::GetInstance().GetPlayerMoney();
        row.result = result;
        summary.rows.push_back(std::move(row));
        summary.wins += result.success ? 1 : 0;
        summary.coins += result.coins;
        if (progress) {
            std::fprintf(stderr, "\r%s", ProgressBar(i + 1, options.battles).c_str());
            std::fflush(stderr);
        }
        // The last use of the result: moving it any earlier would empty what the lines above still
        // read.
        summary.battles.push_back(std::move(result));
    }
    if (progress) {
        std::fprintf(stderr, "\n");
    }
    // Map 1 goes to index 0, which is why Run prints the index plus one.
    for (int map = 1; map <= GameConfig::totalMapNum; ++map) {
        summary.levels.push_back(
            ArchiveData::GetInstance().GetMapLevel("ChooseMapBtn" + std::to_string(map)));
    }
    return summary;
}

int Autoplay::Run(const HostOptions& host, const Options& options, std::ostream& out,
                  std::ostream& err) {
    // The report's folder and the earlier report are checked before a long session is played.
    BalanceReport::Run earlier;
    // The earlier rows are read into memory before the new report's folder is prepared. A
    // comparison without a report folder is refused as wrong usage.
    try {
        if (!options.compare.empty()) {
            if (options.report.empty()) {
                throw std::runtime_error("--compare needs --report DIR for the new report");
            }
            earlier.label = "earlier: " + options.compare.string();
            earlier.rows = BalanceReport::ReadCsv(options.compare / BalanceReport::kCsvName);
        }
        if (!options.report.empty()) {
            BalanceReport::Prepare(options.report);
        }
    } catch (const std::exception& error) {
        err << "waveshot: " << error.what() << "\n";
        return ExitStatus::kUsage;
    }
    const int status = HeadlessHost::WithHall(host, err, [&] {
        out << "autoplay: " << options.battles << " battles, profile " << host.profile.string()
            << ", seed " << host.seed << "\n";
        Summary summary;
        // Caught inside the callback, so a stopped session becomes a failed status. It returns
        // here, before the CSV and the report are written.
        try {
            summary = Play(options, out);
        } catch (const std::exception& error) {
            err << "\nwaveshot: autoplay stopped: " << error.what() << "\n";
            return static_cast<int>(ExitStatus::kFailed);
        }
        // Handled apart from the play: the battles are done by now, but a file that cannot be
        // written still makes the run fail.
        try {
            if (!options.csv.empty()) {
                WriteCsv(options.csv, summary.battles);
            }
            if (!options.report.empty()) {
                BalanceReport::Run run;
                run.label = "bot " + options.bot + ", seed " + std::to_string(host.seed) + ", " +
                            std::to_string(summary.rows.size()) + " battles";
                run.rows = ReportRows(summary);
                BalanceReport::Write(options.report, run,
                                     options.compare.empty() ? nullptr : &earlier, GunPrices());
                out << "report: " << (options.report / BalanceReport::kHtmlName).string() << "\n";
            }
        } catch (const std::exception& error) {
            err << "waveshot: " << error.what() << "\n";
            return static_cast<int>(ExitStatus::kFailed);
        }
        // A session without battles prints 0% and 0 coins instead of dividing by zero. Otherwise 7
        // wins of 9 print as 78%, while coins per battle are cut to whole ones: 1000 over 3 is
        // 333.
        const int played = static_cast<int>(summary.battles.size());
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.0f%%",
                      played > 0 ? 100.0 * summary.wins / played : 0.0);
        out << "summary: " << played << " battles, " << summary.wins << " won (" << rate << "), "
            << summary.coins << " coins (" << (played > 0 ? summary.coins / played : 0)
            << " per battle), levels reached:";
        for (std::size_t map = 0; map < summary.levels.size(); ++map) {
            out << " map " << map + 1 << "=" << summary.levels[map];
        }
        out << ", coins now " << ArchiveData::GetInstance().GetPlayerMoney() << "\n";
        return static_cast<int>(ExitStatus::kOk);
    });
    // Comes after the session whether it was played through or stopped, since Fight switched the
    // bot on through the driver's static functions.
    BattleDriver::Reset();
    return status;
}

}  // namespace headless
