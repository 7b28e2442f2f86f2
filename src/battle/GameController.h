#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/fpskit/EnemyTemplate.h"
#include "platform/tween/SignalDispatcher.h"

namespace platform::engine {
class GameObject;
class Transform;
}  // namespace platform::engine

namespace platform::fpskit {
class FPSPlayer;
class EnemyAI;
}  // namespace platform::fpskit

// The battle: places the player, feeds the enemies in waves, runs the clock, detects the end
// and, one second after it, works out the coin reward and opens the settlement screen.
// One per battle scene, reachable through `instance` while the scene lives.
class GameController : public platform::engine::Behaviour {
public:
    enum class GameStatu : int {
        NONE = 0,
        PENDING = 1,
        INGAME = 2,
        FAILD = 3,
        SUCCESS = 4,
        PAUSED = 5,
        INIT = 6,
    };

    static GameController* instance;

    static constexpr const char* kWeaponPointMark = "_Weapon";
    static constexpr int kMaxSpawnChecks = 1000;
    static constexpr float kFirstWaveDelay = 2.0f;
    static constexpr float kFinishDelay = 1.0f;
    static constexpr float kRatePromptDelay = 2.0f;

    // [SECTION] Scene-assigned
    platform::fpskit::FPSPlayer* m_Player = nullptr;
    platform::engine::Transform* playerAssitObject = nullptr;
    // The last entry goes to "_Weapon" points and not to ordinary ones up to level 4.
    std::vector<platform::fpskit::EnemyTemplate> enemiesObjects;
    std::vector<platform::fpskit::EnemyTemplate> enemiesBossObjects;
    std::vector<platform::engine::Transform*> enemiesSpwanPosition;
    std::vector<platform::engine::Transform*> playerSpawnPosition;
    std::vector<platform::engine::GameObject*> pickUpList;
    int enemiesCount = 0;
    int totalGameTime = 90;
    std::shared_ptr<platform::engine::AudioClip> ac_Start;
    std::shared_ptr<platform::engine::AudioClip> ac_Success;
    std::shared_ptr<platform::engine::AudioClip> ac_Failed;
    std::shared_ptr<platform::engine::AudioClip> ac_BossSpawn;
    platform::engine::AudioSource* audioSource = nullptr;
    platform::engine::AudioSource* bgMusicSource = nullptr;

    // [SECTION] Battle state
    int timeLeft = 0;
    GameStatu curStatu = GameStatu::NONE;
    int level = 1;
    int enemyDeathCounter = 0;
    int enemyGenerated = 0;
    float enemyHealth = 10.0f;
    // Enemies placed at each spawn point so far, in the order of enemiesSpwanPosition.
    std::map<platform::engine::Transform*, int> unusedT;
    int reward = 0;
    bool hasBoss = false;
    int eachPerEnemy = 5;
    int alreadySpawnEnemyCount = 0;
    int livePeople = 0;
    float gameTimeTicket = 0.0f;
    bool successOrFail = false;

    GameController();
    ~GameController() override;

    GameStatu CurState() const { return curStatu; }
    void SetGameStatu(GameStatu s);
    int GetLivePeople() const { return enemiesCount - enemyDeathCounter; }
    int GetRemainEnemy() const { return enemiesCount - enemyDeathCounter; }
    int GetTotalEnemy() const { return enemiesCount; }
    std::string GetEnemyInfo() const;
    int GetCurrentLevel() const { return level; }
    int GetTimeLeft() const { return timeLeft < 0 ? 0 : timeLeft; }
    int LivePeople() const { return livePeople; }
    void SetLivePeople(int value) { livePeople = value; }

    void OnEnemyDeath();
    void SpawnEnemy();
    void RandomPickUpWeapon();
    void OnFinish(bool success);
    void GameEndAdsDeal();
    void RateUsDeal();
    void AudioSourcesMusicChanged();
    void OnDoubleClick(const platform::tween::Signal& signal);
    void OnVedioComplete(bool complete);

    // The enemy count of a battle on `mapName` at `level` (with the start count and the cap).
    static int EnemyCountFor(const std::string& mapName, int level, int start, int max);
    // The wave size: the most enemies alive at once.
    static int WavePerEnemyFor(const std::string& mapName, int level);
    // Coins for `kills` at `level`.
    static int RewardFor(int level, int kills);

    // The enemies placed so far by this battle, in placing order (for tests and traces).
    const std::vector<platform::fpskit::EnemyAI*>& placedEnemies() const { return placed_; }
    // The coins of this battle were credited (by the settlement, or on leaving the scene).
    bool rewardCredited() const { return rewardCredited_; }
    // The finish step has run (the reward is computed and the settlement asked open).
    bool finishedStep() const { return finished_; }
    // Credits `reward` once; later calls do nothing. The settlement calls it when the player
    // leaves it; leaving the scene without that credits whatever the finish step computed.
    void CreditReward();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Closing the application on the settlement pays what the battle earned.
    void OnApplicationQuit() override;

private:
    void CheckGameStatu();
    void GameTimeCounter();
    platform::engine::Routine FirstWave();
    platform::engine::Routine OnFinishStep(bool success);
    platform::engine::Routine RateUsStep();
    // The next spawn point of a wave under threshold `threshold`; null after kMaxSpawnChecks.
    platform::engine::Transform* ChooseSpawnPoint(int& threshold);
    void InstallKitHooks();

    std::vector<platform::fpskit::EnemyAI*> placed_;
    bool finishing_ = false;
    bool finished_ = false;
    bool rewardCredited_ = false;
    bool subscribed_ = false;
};
