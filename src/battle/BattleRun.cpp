/*
 * Plays one battle with a scripted player and reports how it went. Play is the whole path: it
 * makes sure a weapon catalogue exists, enters the scene, attaches the bot, steps frames until the
 * controller reports its finish step, then reads the outcome from the controller, the manager and
 * the trace. State passes through shared objects, GameConst for the chosen map and level and
 * GameController::instance for the live battle, so the scene has to be entered before a bot can be
 * attached.
 */
#include "battle/BattleRun.h"

#include <cstdio>

#include "battle/GameController.h"
#include "battle/GameManager.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/BotProfile.h"
#include "platform/fpskit/FPSPlayer.h"

using platform::engine::FrameLoop;
using platform::engine::Time;

std::string BattleRun::Result::Line() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", gameSeconds);
    return "map=" + map + " level=" + std::to_string(level) +
           " result=" + (finished ? (success ? "success" : "failure") : "unfinished") +
           " kills=" + std::to_string(kills) + " headshots=" + std::to_string(headshots) +
           " coins=" + std::to_string(coins) + " time=" + seconds + "s";
}

bool BattleRun::IsKnownBot(const std::string& bot) {
    return bot == "aim" || bot == "idle" || platform::fpskit::BotProfile::Named(bot).has_value();
}

void BattleRun::EnsureCatalogue() {
    if (WeaponManager::Instance != nullptr) {
        return;
    }
    platform::engine::GameObject* object = platform::engine::GameObject::Create("WeaponManager");
    // Kept across scene loads, because the battle scene is loaded after the catalogue has been
    // made.
    platform::engine::Object::DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<WeaponManager>();
    if (const auto catalogue =
            platform::assets::Resources::Load(WeaponManager::catalogueResource)) {
        manager->LoadCatalogue(catalogue->text());
    } else {
        platform::engine::Debug::LogError("no weapon catalogue among the resources");
    }
    manager->InitWeapon();
}

bool BattleRun::Enter(const Setup& setup) {
    GameConst& selection = GameConst::GetInstance();
    selection.currentMapName = setup.map;
    selection.currentMapLevel = setup.level;
    platform::engine::SceneManager::LoadScene(selection.GetSceneName());
    // The controller gets ten frames to appear; if it does not, Play returns early with finished
    // still false.
    return FrameLoop::RunUntil([] { return GameController::instance != nullptr; }, 10);
}

void BattleRun::AttachBot(const std::string& bot) {
    platform::fpskit::FPSPlayer* player =
        GameController::instance ? GameController::instance->m_Player : nullptr;
    if (player == nullptr) {
        return;
    }
    auto* aim = player->gameObject().GetComponent<platform::fpskit::AimBot>();
    if (aim == nullptr) {
        aim = player->gameObject().AddComponent<platform::fpskit::AimBot>();
    }
    aim->player = player;
    // When UseProfile refuses the name, the bot falls back to plain aim mode.
    if (!aim->UseProfile(bot)) {
        aim->mode = platform::fpskit::AimBot::Mode::Aim;
    }
}

BattleRun::Result BattleRun::Play(const Setup& setup) {
    Result result;
    result.map = setup.map;
    result.level = setup.level;
    EnsureCatalogue();
    // Both marks are taken before the scene loads, so the trace and the frame count include
    // entering it.
    const long long traceStart = platform::engine::Trace::Recorded();
    const long long framesBefore = FrameLoop::framesStepped();
    if (!Enter(setup)) {
        return result;
    }
    result.scene = GameConst::GetInstance().GetSceneName();
    AttachBot(setup.bot);
    const double start = Time::timeAsDouble();
    const int clock = GameController::instance->totalGameTime;
    // At 60 frames per second, with room for slow motion (which stretches game time).
    const int maxFrames = static_cast<int>((clock + setup.graceSeconds) * 60.0 * 4.0);
    double end = start;
    FrameLoop::RunUntil(
        [&end] {
            GameController* c = GameController::instance;
            if (c == nullptr) {
                return true;
            }
            // The end moves on only while the battle is in play, so the settlement adds no time; a
            // battle that never reaches INGAME reports 0 seconds.
            if (c->CurState() == GameController::GameStatu::INGAME) {
                end = Time::timeAsDouble();
            }
            return c->finishedStep();
        },
        maxFrames);
    // Looked up again because the controller may have gone while frames were stepped; the result
    // then keeps its defaults and reads as unfinished.
    if (GameController* c = GameController::instance) {
        result.finished = c->finishedStep();
        result.success = c->successOrFail;
        result.coins = c->reward;
    }
    if (GameManager::Instance) {
        result.kills = GameManager::Instance->killEnemyNum;
        result.headshots = GameManager::Instance->headShotNum;
    }
    result.gameSeconds = end - start;
    result.frames = static_cast<int>(FrameLoop::framesStepped() - framesBefore);
    for (const platform::engine::TraceEntry& entry : platform::engine::Trace::Since(traceStart)) {
        if (entry.category == "battle" || entry.category == "player") {
            result.trace.push_back(entry.category + ": " + entry.detail);
        }
    }
    return result;
}
