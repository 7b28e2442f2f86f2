/*
 * Runs one battle from the first spawn to the payout. Start derives the enemy count, wave size,
 * health bonus and boss from the map and level, then a delayed routine places the first wave.
 * After that each reported death makes room for a refill, while Update looks for a win, the
 * player's death or the end of the clock. All three lead to OnFinish, which accepts only the first
 * ending and, after a delay, fixes the reward and opens the game-over screen. CreditReward pays at
 * most once, whichever path reaches it first.
 */
#include "battle/GameController.h"

#include <algorithm>
#include <climits>
#include <string>

#include "ads/AdNetworksManager.h"
#include "ads/Analytics.h"
#include "app/AudioManager.h"
#include "app/LoadingOnces.h"
#include "battle/SimpleHUD.h"
#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "core/events/Events.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InlineText.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/WaypointGroup.h"

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::Random;
using platform::engine::Time;
using platform::engine::Trace;
using platform::engine::Transform;
using platform::fpskit::EnemyAI;
using platform::fpskit::EnemyTemplate;

GameController* GameController::instance = nullptr;

namespace {
// The generation of a process reset under way: objects destroyed by a reset are not leaving a
// battle, so they must not pay anything.
unsigned g_resettingGeneration = UINT_MAX;

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

bool IsSmallMap(const std::string& mapName) {
    return mapName == "ChooseMapBtn1" || mapName == "ChooseMapBtn2";
}

platform::fpskit::WaypointGroup* WaypointGroupOf(Transform& point) {
    for (Transform* child : point.children()) {
        if (auto* group = child->gameObject().GetComponent<platform::fpskit::WaypointGroup>()) {
            return group;
        }
    }
    return nullptr;
}
}  // namespace

// [SECTION] Rules of a battle

int GameController::EnemyCountFor(const std::string& mapName, int level, int start, int max) {
    int count;
    // The division is whole-number, so from level 5 the count steps up every five levels. With
    // start 10, level 12 gives 10 + 2 * 2 = 14, or 7 on a small map, while level 3 gives 5; max
    // caps every case.
    if (level < 4) {
        count = level + 2;
    } else if (IsSmallMap(mapName)) {
        count = (start + (level / 5) * 2) / 2;
    } else {
        count = start + (level / 5) * 2;
    }
    return count < max ? count : max;
}

int GameController::WavePerEnemyFor(const std::string& mapName, int level) {
    // Level 12 gives waves of 5 on ChooseMapBtn4 and 6 elsewhere.
    return mapName == "ChooseMapBtn4" ? level / 10 + 4 : level / 10 + 5;
}

int GameController::RewardFor(int level, int kills) {
    // Level 12 with 8 kills pays (2 * 10 + 200) * 8 = 1760; no kills means no reward.
    return ((level / 5) * 10 + 200) * kills;
}

// [SECTION] Lifecycle

GameController::GameController() = default;

GameController::~GameController() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GameController::Awake() {
    instance = this;
    // Static, so the reset hook is added once and not again by every later battle. The hook stamps
    // the generation that OnDisable compares before paying.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        platform::engine::Process::OnReset(
            [] { g_resettingGeneration = platform::engine::Process::Generation(); });
    }
}

void GameController::OnEnable() {
    AudioSourcesMusicChanged();
    platform::tween::SignalDispatcher::Subscribe(
        Events::DOUBLEREWARD,
        platform::tween::SignalHandler::Bind<&GameController::OnDoubleClick>(this));
    Bus().AddEventListener(EventStringEnum::OnMusicChanged,
                           Callback<>::Bind<&GameController::AudioSourcesMusicChanged>(this));
    subscribed_ = true;
    // Sent on every enable so that listeners start from the saved sensitivity instead of waiting
    // for the player to change it.
    Bus().TriggerEvent(EventStringEnum::OnSensitivityValueChanged,
                       ArchiveData::GetInstance().GetSensivityValue());
}

void GameController::OnDisable() {
    if (subscribed_) {
        platform::tween::SignalDispatcher::Unsubscribe(
            Events::DOUBLEREWARD,
            platform::tween::SignalHandler::Bind<&GameController::OnDoubleClick>(this));
        Bus().RemoveEventListener(
            EventStringEnum::OnMusicChanged,
            Callback<>::Bind<&GameController::AudioSourcesMusicChanged>(this));
        subscribed_ = false;
    }
    // Leaving the scene after the finish step without the settlement's credit (closed some
    // other way): pay what was earned, once.
    if (finished_ && g_resettingGeneration != platform::engine::Process::Generation()) {
        CreditReward();
    }
}

void GameController::OnApplicationQuit() {
    if (finished_) {
        CreditReward();
    }
}

void GameController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GameController::Start() {
    if (audioSource == nullptr) {
        audioSource = GetComponent<platform::engine::AudioSource>();
    }
    if (enemiesObjects.empty()) {
        Debug::LogError("Dont have Emeny object to spwan!");
    }
    if (!playerSpawnPosition.empty() && m_Player != nullptr) {
        Transform* point = playerSpawnPosition[static_cast<std::size_t>(
            Random::Range(0, static_cast<int>(playerSpawnPosition.size())))];
        Transform& player = m_Player->transform();
        // Local values are copied, so the player lands on the point only if both have parents with
        // the same placement.
        player.SetLocalPosition(point->localPosition());
        player.SetLocalRotation(point->localRotation());
    }
    if (playerAssitObject != nullptr && m_Player != nullptr) {
        playerAssitObject->SetLocalPosition(m_Player->transform().localPosition() +
                                            platform::engine::Vector3{-1.5f, 0.0f, 3.0f});
    }
    unusedT.clear();
    for (Transform* point : enemiesSpwanPosition) {
        // Holds how many enemies each point has received; ChooseSpawnPoint relies on these counts
        // starting at zero.
        unusedT[point] = 0;
    }
    SetGameStatu(GameStatu::INIT);
    enemyDeathCounter = 0;
    enemyGenerated = 0;

    GameConst& selection = GameConst::GetInstance();
    level = selection.currentMapLevel;
    const std::string& mapName = selection.currentMapName;
    if (LoadingOnces::Instance != nullptr) {
        LoadingOnces::Instance->currentLevel = level;
    }
    enemiesCount =
        EnemyCountFor(mapName, level, selection.enemyStartCount, selection.enemyMaxCount);
    timeLeft = totalGameTime;
    // Extra hit points given to each enemy: none below level 5, 50 at level 12.
    enemyHealth = static_cast<float>((level / 5) * 25);
    SetGameStatu(GameStatu::INGAME);
    if (audioSource && ac_Start && AudioManager::instance &&
        AudioManager::instance->isSoundVolumeOn()) {
        audioSource->PlayOneShot(ac_Start);
    }
    eachPerEnemy = WavePerEnemyFor(mapName, level);
    // Level 10 has a boss and level 12 does not; SpawnEnemy clears the flag once the boss is
    // chosen.
    hasBoss = level % 5 == 0;
    // Every enemy object the battle can need is made now, not while it runs: a wave refills
    // while the last ones' bodies still lie, so more than a wave can be in use at once.
    if (platform::fpskit::FpsWorld::instance && platform::fpskit::FpsWorld::instance->enemies) {
        platform::fpskit::FpsWorld::instance->enemies->Prewarm(enemiesCount + 1);
    }
    placed_.clear();
    placed_.reserve(static_cast<std::size_t>(enemiesCount > 0 ? enemiesCount : 0));
    Trace::Record("battle", "start " + mapName + " level " + std::to_string(level) + ": " +
                                std::to_string(enemiesCount) + " enemies, waves of " +
                                std::to_string(eachPerEnemy) + (hasBoss ? ", boss" : "") +
                                ", health bonus " + std::to_string(static_cast<int>(enemyHealth)));
    StartRoutine(FirstWave());
    RandomPickUpWeapon();
}

platform::engine::Routine GameController::FirstWave() {
    co_await platform::engine::WaitForSeconds{kFirstWaveDelay};
    SpawnEnemy();
}

void GameController::Update() {
    if (curStatu != GameStatu::INGAME) {
        return;
    }
    // Kills and death are judged before the clock, so a win in the frame when time runs out is
    // still a win; the clock is skipped once the battle has ended.
    CheckGameStatu();
    if (curStatu == GameStatu::INGAME) {
        GameTimeCounter();
    }
}

// [SECTION] State and counts

void GameController::SetGameStatu(GameStatu s) {
    if (curStatu != s) {
        curStatu = s;
    }
}

std::string GameController::GetEnemyInfo() const {
    return std::to_string(GetRemainEnemy()) + "/" + std::to_string(enemiesCount);
}

// [SECTION] Waves

Transform* GameController::ChooseSpawnPoint(int& threshold) {
    const int count = static_cast<int>(enemiesSpwanPosition.size());
    if (count == 0) {
        return nullptr;
    }
    // Starts at a random point and walks round the list, taking the first point used fewer than
    // threshold times. A full lap of refusals raises the threshold by one: with three points used
    // once each and a threshold of 1, three checks fail, it becomes 2 and the starting point is
    // taken. The caller keeps the raised value, so its later picks need not repeat the laps. Null
    // means there are no points or the check limit was reached.
    int index = Random::Range(0, count);
    int failedInRow = 0;
    for (int checks = 0; checks < kMaxSpawnChecks; ++checks) {
        Transform* point = enemiesSpwanPosition[static_cast<std::size_t>(index)];
        if (unusedT[point] < threshold) {
            return point;
        }
        if (++failedInRow == count) {
            ++threshold;
            failedInRow = 0;
        }
        index = (index + 1) % count;
    }
    return nullptr;
}

void GameController::SpawnEnemy() {
    // Refills to a full wave without passing the total: with waves of 5, 3 alive, 14 in all and 13
    // already placed, the gap is 2 but only 1 is left, so 1 is placed.
    const int remaining = enemiesCount - alreadySpawnEnemyCount;
    int n = eachPerEnemy - livePeople < remaining ? eachPerEnemy - livePeople : remaining;
    if (n < 0) {
        n = 0;
    }
    platform::fpskit::EnemyPool* pool = platform::fpskit::FpsWorld::instance
                                            ? platform::fpskit::FpsWorld::instance->enemies
                                            : nullptr;
    int threshold = 1;
    int placed = 0;
    for (int i = 0; i < n; ++i) {
        Transform* point = ChooseSpawnPoint(threshold);
        if (point == nullptr) {
            if (enemiesSpwanPosition.empty()) {
                Debug::LogError("no enemy spawn point to place an enemy at");
                break;
            }
            // The scan gave up: take the least used point, so the battle can still be won.
            point = enemiesSpwanPosition.front();
            for (Transform* candidate : enemiesSpwanPosition) {
                if (unusedT[candidate] < unusedT[point]) {
                    point = candidate;
                }
            }
            Debug::LogWarning("spawn point scan gave up; using the least used point");
        }
        const bool weaponPoint = point->name().find(kWeaponPointMark) != std::string_view::npos;
        const EnemyTemplate* def = nullptr;
        Transform* placeAt = point;
        // remaining is fixed before the loop, so the boss comes only in a call that starts with
        // exactly one enemy left to place, such as the 14th of 14. Clearing hasBoss keeps it to
        // one per battle.
        const bool boss = remaining == 1 && hasBoss && !enemiesBossObjects.empty();
        if (boss) {
            def = &enemiesBossObjects[static_cast<std::size_t>(
                Random::Range(0, static_cast<int>(enemiesBossObjects.size())))];
            hasBoss = false;
            if (audioSource) {
                audioSource->PlayOneShot(ac_BossSpawn);
            }
            if (weaponPoint) {
                placeAt = enemiesSpwanPosition.front();
            }
        } else if (!enemiesObjects.empty()) {
            const int size = static_cast<int>(enemiesObjects.size());
            if (weaponPoint) {
                def = &enemiesObjects.back();
            } else {
                // The upper bound of the pick is exclusive. With four templates, levels below 5
                // choose from the first three and higher levels from all four; a lone template is
                // allowed at every level, or the range would be empty.
                const int pick = level >= 5 || size == 1 ? size : size - 1;
                def = &enemiesObjects[static_cast<std::size_t>(Random::Range(0, pick))];
            }
        }
        if (def == nullptr) {
            break;
        }
        if (pool == nullptr) {
            Debug::LogError("no shooter kit world in the scene to place enemies in");
            break;
        }
        EnemyAI* enemy = pool->Spawn(*def, placeAt->position());
        if (platform::fpskit::WaypointGroup* group = WaypointGroupOf(*placeAt);
            group && enemy->firstWaypoint >= 1) {
            enemy->SetWaypointGroup(group);
        }
        if (enemy->damage) {
            enemy->damage->AddHitPoints(enemyHealth);
        }
        ++enemyGenerated;
        ++unusedT[point];
        ++placed;
        placed_.push_back(enemy);
        if (boss) {
            platform::engine::InlineText<128> detail;
            detail << "boss " << def->name << " at " << placeAt->name();
            Trace::Record("battle", detail.view());
        }
    }
    // Only what was placed counts, so a wave that could not be placed does not block the end.
    alreadySpawnEnemyCount += placed;
    livePeople += placed;
    if (placed > 0) {
        platform::engine::InlineText<64> detail;
        detail << "wave of " << placed << ", placed " << enemyGenerated << '/' << enemiesCount;
        Trace::Record("battle", detail.view());
    }
}

void GameController::OnEnemyDeath() {
    // Must be called once per death: the win test relies on the kill counter and the refill on
    // livePeople. The decrement comes before the test so that the freed place counts: 5 alive in
    // waves of 5 becomes 4, and one more is placed if the total allows.
    ++enemyDeathCounter;
    --livePeople;
    if (livePeople < eachPerEnemy && alreadySpawnEnemyCount < enemiesCount) {
        SpawnEnemy();
    }
}

void GameController::RandomPickUpWeapon() {
    if (pickUpList.empty()) {
        return;
    }
    GameObject* pickup =
        pickUpList[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pickUpList.size())))];
    if (pickup != nullptr) {
        pickup->SetActive(true);
    }
}

// [SECTION] End of the battle

void GameController::CheckGameStatu() {
    // Both halves are needed. Before the first wave 0 kills >= 0 placed already holds, and only 0
    // >= 14 failing stops an instant win. The win is tested before the player's death, so dying in
    // the same frame as the last kill still wins.
    if (enemyDeathCounter >= enemyGenerated && enemyGenerated >= enemiesCount) {
        Debug::Log("Success!");
        SetGameStatu(GameStatu::SUCCESS);
        OnFinish(true);
    } else if (m_Player != nullptr && m_Player->dead) {
        OnFinish(false);
        SetGameStatu(GameStatu::FAILD);
    }
}

void GameController::GameTimeCounter() {
    if (timeLeft <= 0) {
        Debug::Log("Time OUT!");
        SetGameStatu(GameStatu::FAILD);
        OnFinish(false);
        return;
    }
    gameTimeTicket += Time::deltaTime();
    if (gameTimeTicket >= 1.0f) {
        --timeLeft;
        // Keeps the fraction, so the clock does not drift: 0.7 s plus a 0.4 s frame gives 1.1,
        // which takes one second off and carries 0.1.
        gameTimeTicket -= 1.0f;
    }
}

void GameController::OnFinish(bool success) {
    // One battle has one ending, however many ways it is reached.
    if (finishing_) {
        return;
    }
    // Set at once, unlike finished_, which waits for the delayed step; this closes the gap in
    // which a second ending could start another routine.
    finishing_ = true;
    Trace::Record("battle", std::string(success ? "won" : "lost") + " with " +
                                std::to_string(enemyDeathCounter) + " kills, " +
                                std::to_string(GetTimeLeft()) + " s left");
    StartRoutine(OnFinishStep(success));
}

platform::engine::Routine GameController::OnFinishStep(bool success) {
    co_await platform::engine::WaitForSeconds{kFinishDelay};
    if (bgMusicSource) {
        bgMusicSource->Stop();
    }
    if (playerAssitObject) {
        playerAssitObject->gameObject().SetActive(false);
    }
    if (m_Player) {
        m_Player->gameObject().SetActive(false);
    }
    // Ends slow motion still in force, which would otherwise carry on under the game-over screen;
    // larger steps and faster scales are left alone.
    if (Time::fixedDeltaTime() < 0.02f) {
        Time::SetFixedDeltaTime(0.02f);
    }
    if (Time::timeScale() < 1.0f) {
        Time::SetTimeScale(1.0f);
    }
    // Computed after the delay, so kills reported during it are paid too, and a lost battle also
    // pays for its kills.
    reward = RewardFor(level, enemyDeathCounter);
    successOrFail = success;
    // From here OnDisable and OnApplicationQuit may credit the reward, so this must follow the
    // line that computes it.
    finished_ = true;
    if (SimpleHUD::Instance && SimpleHUD::Instance->overImage) {
        SimpleHUD::Instance->overImage->SetActive(true);
    }
    Trace::Record("battle", "finish " + std::string(success ? "success" : "failure") + ", reward " +
                                std::to_string(reward));
    GUIManager::Call(UINames::GAMEOVER_UI, true);
}

void GameController::CreditReward() {
    if (rewardCredited_) {
        return;
    }
    rewardCredited_ = true;
    if (reward != 0) {
        // UseMoney takes an amount to spend, so a negative one adds to the balance. Any doubling
        // has to reach reward before this call.
        ArchiveData::GetInstance().UseMoney(-reward);
    }
}

void GameController::GameEndAdsDeal() {
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads == nullptr || !ads->IsPartnerAdsVideoReady()) {
        return;
    }
    ads->ShowInterstitial([] {});
    if (LoadingOnces::Instance) {
        ++LoadingOnces::Instance->playTimes;
    }
}

void GameController::RateUsDeal() {
    const int playTimes = LoadingOnces::Instance ? LoadingOnces::Instance->playTimes : 0;
    // Passes at 0, 4, 8 and so on; a missing LoadingOnces counts as 0. A nonzero stored five-star
    // value or a bad rating keeps the prompt away.
    if (playTimes % 4 != 0 || ArchiveData::GetInstance().GetIsRateUsFiveStars() != 0 ||
        (LoadingOnces::Instance && LoadingOnces::Instance->isRatedUsBad)) {
        return;
    }
    StartRoutine(RateUsStep());
}

platform::engine::Routine GameController::RateUsStep() {
    co_await platform::engine::WaitForSeconds{kRatePromptDelay};
    GUIManager::Call(UINames::RATE_UI, true);
}

// [SECTION] Music and the reward video

void GameController::AudioSourcesMusicChanged() {
    if (AudioManager::instance && bgMusicSource) {
        bgMusicSource->SetMute(!AudioManager::instance->isMusicVolumeOn());
    }
}

void GameController::OnDoubleClick(const platform::tween::Signal& /*signal*/) {
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads == nullptr || !ads->_rewardedVideoLoaded) {
        return;
    }
    // The video may finish after the scene has gone, so the callback holds an ObjectRef instead of
    // this; get() then yields null and the result is dropped.
    platform::engine::ObjectRef<GameController> self(this);
    ads->ShowRewardVedio([self](bool complete) {
        if (GameController* controller = self.get()) {
            controller->OnVedioComplete(complete);
        }
    });
}

void GameController::OnVedioComplete(bool complete) {
    if (!complete) {
        return;
    }
    if (BackendManager::instance) {
        BackendManager::instance->TriggerCustomEvent(std::string(Analytics::watchVideoAdsSuccess) +
                                                     "_Settlement");
    }
    reward *= 2;
}
