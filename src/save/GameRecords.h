#pragma once

// How a battle ended.
enum class GameFinishType : int { Completed = 0, Failed = 1, TimeUp = 2 };

// The result of one battle, as the older progress keeper takes it.
struct GameRecords {
    int MapId = 0;
    int LevelDiffcutly = 0;
    int Level = 0;
    int _enemyKills = 0;
    int _headShotCount = 0;
    GameFinishType FinishType = GameFinishType::Completed;
    // Seconds left on the clock.
    int TimeLeft = 0;

    int EnemyKills() const { return _enemyKills; }
    void SetEnemyKills(int value) { _enemyKills = value; }
    int HeadShotCount() const { return _headShotCount; }
    void SetHeadShotCount(int value) { _headShotCount = value; }
};
