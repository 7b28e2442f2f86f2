#pragma once

#include <map>
#include <string>
#include <string_view>

// The cloud-save record: one flat JSON object built from the preference store, uploaded as the
// player's publisher data and merged back after the first download of a run. The version
// counter "SavedDataVersion" decides which side wins; a record is taken whole or not at all.
class GamePlayData {
public:
    // Field names of the record, in record order.
    static const std::string savedDataVersion;
    static const std::string weapon;
    static const std::string money;
    static const std::string mapLevel;
    static const std::string mapIsLocked;
    static const std::string headshotNum;
    static const std::string killNum;
    static const std::string headIndex;
    static const std::string isNeedDownLoadLeaderboard;
    static const std::string grenadeNum;
    static const std::string healthNum;

    // Publisher-data key used when no backend is registered to name it.
    static constexpr const char* defaultCloudDataKey = "VKPlayerDataRudezu";

    // Local version += 1, saturating at INT_MAX.
    static void AddLocalDataVersion();
    // The version after `version`: one more, but never past INT_MAX.
    static int NextVersion(int version);

    // Builds the record and uploads it. Before the backend's first download of this run the
    // upload is refused ("Cannot Upload Data" is logged) and the version is left alone;
    // otherwise the version is bumped and the record carries the new value.
    static void SaveCloudData();

    // True for the preference keys whose values the record carries (its version aside). Whatever
    // changes one of them raises the local version, or the next login takes the older record back.
    static bool IsRecordKey(std::string_view key);

    // The record text for the current store contents, carrying `version` (at least 1).
    // Text values are escaped, so the record is valid JSON whatever the store holds.
    static std::string BuildCloudDataText(int version);

    // The merge: `result` is every downloaded publisher-data entry (key → value text). No
    // record: the device's data is uploaded. An older record: the device's data is uploaded.
    // Otherwise the record replaces the local data. The whole record is checked first against
    // what this game writes (see the rules in the source); a record that fails is logged and
    // changes nothing. The device's data is uploaded over it unless its version is newer than
    // the device's (it may hold progress made elsewhere) or the device cannot check it (no
    // head-icon table loaded).
    static void DealBackendSavedData(const std::map<std::string, std::string>& result);
};
