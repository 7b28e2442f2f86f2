#include "save/GamePlayData.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameConfig.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"
#include "save/IPlayerDataBackend.h"
#include "save/MapSettings.h"
#include "save/WeaponManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/json/BoundedJson.h"

using platform::engine::Debug;
using platform::engine::PlayerPrefs;

// These strings are the JSON keys of records already stored in the cloud. BuildCloudDataText
// writes them and CheckRecord looks them up, so after a rename an existing record is refused as
// missing that field.
const std::string GamePlayData::savedDataVersion = "SavedDataVersion";
const std::string GamePlayData::weapon = "Weapon";
const std::string GamePlayData::money = "PlayerMoney";
const std::string GamePlayData::mapLevel = "PlayerMapLevel";
const std::string GamePlayData::mapIsLocked = "MapIsUnlocked";
const std::string GamePlayData::headshotNum = "HeadshotNum";
const std::string GamePlayData::killNum = "KillNum";
const std::string GamePlayData::headIndex = "HeadIndex";
const std::string GamePlayData::isNeedDownLoadLeaderboard = "IsNeedDownLoadLeaderboard";
const std::string GamePlayData::grenadeNum = "Grenade";
const std::string GamePlayData::healthNum = "Health";

namespace {

// [SECTION] Text helpers

// A JSON string literal. Invalid UTF-8 is replaced rather than thrown on, so any stored text
// yields a valid record.
std::string Quote(const std::string& text) {
    // Dumping a string value adds the quotes and escapes its content. The first three arguments
    // repeat the library defaults because the error handler is the fourth parameter.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The result is a view into the caller's buffer, so it is valid only as long as that text. Text
// made only of blanks comes back empty, which ParseInt then refuses.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal int32 with optional sign and surrounding blanks.
std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars takes a minus sign but no plus, so the plus is removed by hand. Without the
    // second test "+-5" would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12a" yields 12 with the end
    // pointer short of the text. Comparing that pointer refuses such input, and the error code
    // catches overflow such as "2147483648".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The member pointer lets one loop serve both the levels and the unlock flags. With three maps at
// levels 4, 1 and 1 the result is "4,1,1", the layout ReadMapList expects.
std::string JoinMapValues(int (ArchiveData::*read)(const std::string&) const) {
    const auto& archive = ArchiveData::GetInstance();
    std::string text;
    for (int map = 1; map <= GameConfig::totalMapNum; ++map) {
        if (map > 1) {
            text += ',';
        }
        text += std::to_string((archive.*read)(MapSettings::MapName(map)));
    }
    return text;
}

// No registered backend counts as not ready, so callers may use the pointer whenever this returns
// true.
bool CanUpload(IPlayerDataBackend* backend) {
    return backend != nullptr && backend->IsFirstDownDownData();
}

std::string CloudKey() {
    IPlayerDataBackend* backend = IPlayerDataBackend::Current();
    return backend != nullptr ? backend->CloudDataKey() : GamePlayData::defaultCloudDataKey;
}

// [SECTION] Record check
//
// A downloaded record may have been written by any client, so it is taken only when every field
// holds what this game itself writes:
// - the text is at most kMaxRecordBytes and one JSON object, nested no deeper than the bounded
//   reader takes, without repeated keys (keys the game does not write are ignored);
// - "SavedDataVersion" 1 … INT_MAX; money, kills, headshots, grenades and kits 0 … INT_MAX;
// - "PlayerMapLevel": comma-separated pieces; each whole-number piece is the level of the next
//   map from map 1 (1 … GameConfig::eachMapLevelCount), a piece that is no whole number is
//   skipped without using up a map; at most one value per map (GameConfig::totalMapNum) and
//   kMaxMapPieces pieces in all; "MapIsUnlocked" the same with flags 0 or 1;
// - "IsNeedDownLoadLeaderboard" 0 or 1; "HeadIndex" an id of the head-icon table;
// - "Weapon" '0' / '1' characters of any length: entries past its end are not owned, and
//   flags past the catalogue's end (a newer game's) are kept in the stored string.
// Numbers may be JSON integers or decimal text (readers of this record have always taken
// members as text).

// The game writes about 300 bytes; anything far larger is not one of its records.
constexpr std::size_t kMaxRecordBytes = 16 * 1024;
// The game writes one piece per map; a list far longer is not walked to its end.
constexpr std::size_t kMaxMapPieces = 64;

// Holds the values of a record while it is checked. The map lists are kept twice: ApplyRecord logs
// the text and stores the parsed numbers. The zero defaults are only starting values, because
// CheckRecord returns nothing unless every field was read.
struct CloudRecord {
    int version = 0;
    std::string weapon;
    int money = 0;
    std::string mapLevelText;
    std::vector<int> mapLevels;
    std::string mapUnlockText;
    std::vector<int> mapUnlocks;
    int headshotNum = 0;
    int killNum = 0;
    int headIndex = 0;
    int isNeedDownLoadLeaderboard = 0;
    int grenadeNum = 0;
    int healthNum = 0;
};

// Why a record was not taken. `checkable` is false when this device lacks what the check
// needs (the head-icon table): the record may be sound, so it must not be overwritten.
// `version` is the record's own version when it could be read.
struct Refusal {
    std::string reason;
    bool checkable = true;
    std::optional<int> version;
};

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Accepts an unsigned integer, a signed integer or decimal text, and widens each to long long. One
// range check then covers them all, so the final cast to int can't lose anything. On failure the
// reason goes into `refusal`.
std::optional<int> ReadNumber(const nlohmann::json& record, const std::string& name, int min,
                              int max, Refusal& refusal) {
    const auto it = record.find(name);
    if (it == record.end()) {
        refusal.reason = Quoted(name) + " is missing";
        return std::nullopt;
    }
    const std::string outside =
        Quoted(name) + " is outside " + std::to_string(min) + " … " + std::to_string(max);
    long long value = 0;
    // is_number_integer is also true for unsigned values, so this branch has to come first for its
    // large-value check to be reached.
    if (it->is_number_unsigned()) {
        // Checked before any conversion: 2^64 - 1 must not turn into -1.
        const auto number = it->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            refusal.reason = outside;
            return std::nullopt;
        }
        value = static_cast<long long>(number);
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else if (const auto parsed =
                   it->is_string() ? ParseInt(it->get_ref<const std::string&>()) : std::nullopt) {
        value = *parsed;
    } else {
        // Fractions, booleans, null and text that ParseInt refuses end here; even 3.0 does, since
        // JSON parsing stores it as a floating-point number.
        refusal.reason = Quoted(name) + " is not a whole number";
        return std::nullopt;
    }
    if (value < min || value > max) {
        refusal.reason = outside;
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Only presence and type are tested, so an empty string is returned as a value and the caller
// decides what it means.
std::optional<std::string> ReadText(const nlohmann::json& record, const std::string& name,
                                    Refusal& refusal) {
    const auto it = record.find(name);
    if (it == record.end()) {
        refusal.reason = Quoted(name) + " is missing";
        return std::nullopt;
    }
    if (!it->is_string()) {
        refusal.reason = Quoted(name) + " is not text";
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The values of maps 1, 2, … in order: each comma-separated piece that is a whole number, which
// must lie in min … max; other pieces are skipped and use up no map.
std::optional<std::vector<int>> ReadMapList(const nlohmann::json& record, const std::string& name,
                                            int min, int max, Refusal& refusal) {
    const auto text = ReadText(record, name, refusal);
    if (!text) {
        return std::nullopt;
    }
    const auto maps = static_cast<std::size_t>(GameConfig::totalMapNum);
    std::vector<int> values;
    std::string_view rest = *text;
    for (std::size_t piece = 1;; ++piece) {
        if (piece > kMaxMapPieces) {
            refusal.reason =
                Quoted(name) + " has more than " + std::to_string(kMaxMapPieces) + " pieces";
            return std::nullopt;
        }
        const auto comma = rest.find(',');
        if (const auto value = ParseInt(rest.substr(0, comma))) {
            if (*value < min || *value > max) {
                refusal.reason = Quoted(name) + " piece " + std::to_string(piece) + " is " +
                                 std::to_string(*value) + ", outside " + std::to_string(min) +
                                 " … " + std::to_string(max);
                return std::nullopt;
            }
            if (values.size() == maps) {
                refusal.reason = Quoted(name) + " holds more than " + std::to_string(maps) +
                                 " values, one per map";
                return std::nullopt;
            }
            values.push_back(*value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return values;
}

// Compares the id stored in each row, not the row number, so ids need be neither consecutive nor
// sorted.
bool IsHeadIconId(int id) {
    const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    for (int i = 0; icons != nullptr && i < icons->Count(); ++i) {
        // The try sits inside the loop, so a row that throws is skipped and the rows after it are
        // still compared.
        try {
            if (icons->ReadAt(i)->id == id) {
                return true;
            }
        } catch (const std::exception&) {
            // A damaged row names no id.
        }
    }
    return false;
}

// Lets CheckRecord tell an absent or empty table from an id the table doesn't hold. The first
// means the device can't judge the record, the second means the record is wrong.
int HeadIconCount() {
    try {
        const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
        return icons != nullptr ? icons->Count() : 0;
    } catch (const std::exception&) {
        return 0;  // tables that failed to register leave nothing to check against
    }
}

// Parses with every key of the top-level object seen once at most.
std::optional<nlohmann::json> ParseObject(const std::string& text, Refusal& refusal) {
    if (text.size() > kMaxRecordBytes) {
        refusal.reason = "the record is " + std::to_string(text.size()) + " bytes, more than " +
                         std::to_string(kMaxRecordBytes);
        return std::nullopt;
    }
    std::vector<std::string> keys;
    std::string repeated;
    const nlohmann::json::parser_callback_t noRepeats =
        [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::key && depth == 1 && repeated.empty()) {
                const auto& key = parsed.get_ref<const std::string&>();
                if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                    repeated = key;
                } else {
                    keys.push_back(key);
                }
            }
            return true;
        };
    if (platform::json::BoundedJson::FirstTooDeep(text)) {
        refusal.reason = "the record nests deeper than " +
                         std::to_string(platform::json::BoundedJson::kMaxDepth) + " levels";
        return std::nullopt;
    }
    auto document = nlohmann::json::parse(text, noRepeats, false);
    if (document.is_discarded()) {
        refusal.reason = "the record is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        refusal.reason = "the record is not a JSON object";
        return std::nullopt;
    }
    if (!repeated.empty()) {
        refusal.reason = "the record names " + Quoted(repeated) + " more than once";
        return std::nullopt;
    }
    return document;
}

std::optional<CloudRecord> CheckRecord(const std::string& text, Refusal& refusal) {
    const auto document = ParseObject(text, refusal);
    if (!document) {
        return std::nullopt;
    }
    constexpr int kMax = std::numeric_limits<int>::max();
    CloudRecord r;
    const auto number = [&](const std::string& name, int min, int max, int& out) {
        const auto value = ReadNumber(*document, name, min, max, refusal);
        if (value) {
            out = *value;
        }
        return value.has_value();
    };
    const auto mapList = [&](const std::string& name, int min, int max, std::string& text,
                             std::vector<int>& out) {
        auto values = ReadMapList(*document, name, min, max, refusal);
        if (values) {
            text = document->at(name).get<std::string>();
            out = std::move(*values);
        }
        return values.has_value();
    };
    if (!number(GamePlayData::savedDataVersion, 1, kMax, r.version)) {
        return std::nullopt;
    }
    refusal.version = r.version;
    const bool fieldsOk =
        number(GamePlayData::money, 0, kMax, r.money) &&
        mapList(GamePlayData::mapLevel, 1, GameConfig::eachMapLevelCount, r.mapLevelText,
                r.mapLevels) &&
        mapList(GamePlayData::mapIsLocked, 0, 1, r.mapUnlockText, r.mapUnlocks) &&
        number(GamePlayData::headshotNum, 0, kMax, r.headshotNum) &&
        number(GamePlayData::killNum, 0, kMax, r.killNum) &&
        number(GamePlayData::headIndex, std::numeric_limits<int>::min(), kMax, r.headIndex) &&
        number(GamePlayData::isNeedDownLoadLeaderboard, 0, 1, r.isNeedDownLoadLeaderboard) &&
        number(GamePlayData::grenadeNum, 0, kMax, r.grenadeNum) &&
        number(GamePlayData::healthNum, 0, kMax, r.healthNum);
    if (!fieldsOk) {
        return std::nullopt;
    }

    auto weapon = ReadText(*document, GamePlayData::weapon, refusal);
    if (!weapon) {
        return std::nullopt;
    }
    // Any length: a shorter string (an older catalogue) leaves the later entries not owned, a
    // longer one (a newer catalogue) keeps its extra flags for the game that wrote them.
    if (weapon->find_first_not_of("01") != std::string::npos) {
        refusal.reason = "\"Weapon\" holds characters other than '0' and '1'";
        return std::nullopt;
    }
    r.weapon = std::move(*weapon);

    if (HeadIconCount() == 0) {
        refusal.reason = "the head-icon table is not loaded, so \"HeadIndex\" cannot be checked";
        refusal.checkable = false;
        return std::nullopt;
    }
    if (!IsHeadIconId(r.headIndex)) {
        refusal.reason =
            "\"HeadIndex\" " + std::to_string(r.headIndex) + " is not an id of the head-icon table";
        return std::nullopt;
    }
    return r;
}

// Does no checking of its own, so it must be given a record that CheckRecord returned.
void ApplyRecord(const CloudRecord& r) {
    auto& archive = ArchiveData::GetInstance();

    // Stored before InitWeapon runs, so the downloaded ownership is already in the preferences by
    // then. With no weapon manager only the preference is written.
    PlayerPrefs::SetString(WeaponManager::ownershipKey, r.weapon);
    if (WeaponManager::Instance != nullptr) {
        WeaponManager::Instance->InitWeapon();
    }
    archive.SetPlayerMoney(r.money);

    Debug::Log(r.mapLevelText + "  mapLevels");
    // The list counts from 0 and map names from 1, so mapLevels[0] goes to "ChooseMapBtn1".
    for (std::size_t i = 0; i < r.mapLevels.size(); ++i) {
        archive.SetMapLevel(MapSettings::MapName(static_cast<int>(i) + 1), r.mapLevels[i]);
    }
    Debug::Log(r.mapUnlockText + "  maplocks");
    for (std::size_t i = 0; i < r.mapUnlocks.size(); ++i) {
        archive.SetADUnLockMap(MapSettings::MapName(static_cast<int>(i) + 1), r.mapUnlocks[i]);
    }

    archive.SetHeadshotNum(r.headshotNum);
    archive.SetKillNum(r.killNum);
    archive.SetSelfHeadSpriteIndex(r.headIndex);
    archive.SetIsNeedDownLoadLeaderboard(r.isNeedDownLoadLeaderboard);
    archive.SetGrenadeNum(r.grenadeNum);
    archive.SetHealthNum(r.healthNum);
    // Written after the other values and not raised, so the counter ends at the record's own
    // number and device and cloud agree.
    archive.SetLocalSavedVersion(r.version);

    // The events go out only after everything is stored, so a listener that reads the archive
    // doesn't meet a half-applied record.
    auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
    bus.TriggerEvent(EventStringEnum::OnSelfInfoChanged);
    bus.TriggerEvent(EventStringEnum::OnUnlockWeaponChanged);
    bus.TriggerEvent(EventStringEnum::OnUnlockMapByMoney);
    bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 0);
}

}  // namespace

// [SECTION] Upload
void GamePlayData::AddLocalDataVersion() {
    // Raises the counter on the device without uploading. The higher number lets local changes win
    // over an older record at the next merge.
    auto& archive = ArchiveData::GetInstance();
    archive.SetLocalSavedVersion(NextVersion(archive.GetLocalSavedVersion()));
}

int GamePlayData::NextVersion(int version) {
    // Adding 1 to INT_MAX would be undefined behaviour, and a negative version would fail the
    // record check.
    return version < std::numeric_limits<int>::max() ? version + 1 : version;
}

bool GamePlayData::IsRecordKey(std::string_view key) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list = {WeaponManager::ownershipKey,
                                         "PlayerMoney",
                                         "HeadshotNum",
                                         "KillNum",
                                         "SelfHeadIndex",
                                         "IsNeedDownLoadLeaderboard",
                                         "VkShootGrenadeNum",
                                         "VkShootHealthNum"};
        for (int map = 1; map <= GameConfig::totalMapNum; ++map) {
            list.push_back(MapSettings::MapName(map));
            list.push_back("IsADUnLockMapss_" + MapSettings::MapName(map));
        }
        return list;
    }();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Joining the text by hand keeps the field order of the header, whereas nlohmann's default object
// type sorts its keys. Numbers go out bare and the map lists as quoted text, both of which
// CheckRecord reads back.
std::string GamePlayData::BuildCloudDataText(int version) {
    auto& archive = ArchiveData::GetInstance();
    std::string text = "{";
    // A counter still at 0 goes out as 1, the lowest version CheckRecord accepts.
    text += Quote(savedDataVersion) + ":" + std::to_string(std::max(version, 1));
    text +=
        ", " + Quote(weapon) + ":" + Quote(PlayerPrefs::GetString(WeaponManager::ownershipKey, ""));
    text += "," + Quote(money) + ":" + std::to_string(archive.GetPlayerMoney());
    text += ", " + Quote(mapLevel) + ":" + Quote(JoinMapValues(&ArchiveData::GetMapLevel));
    text += ", " + Quote(mapIsLocked) + ":" + Quote(JoinMapValues(&ArchiveData::GetADUnLockMap));
    text += "," + Quote(headshotNum) + ":" + std::to_string(archive.GetHeadshotNum());
    text += "," + Quote(killNum) + ":" + std::to_string(archive.GetKillNum());
    text += "," + Quote(headIndex) + ":" + std::to_string(archive.GetPlayCurrentHeadIcon());
    text += "," + Quote(isNeedDownLoadLeaderboard) + ":" +
            std::to_string(archive.GetIsNeedDownLoadLeaderboard());
    text += "," + Quote(grenadeNum) + ":" + std::to_string(archive.GetGrenadeNum());
    text += "," + Quote(healthNum) + ":" + std::to_string(archive.GetHealthNum());
    text += "}";
    return text;
}

void GamePlayData::SaveCloudData() {
    auto& archive = ArchiveData::GetInstance();
    IPlayerDataBackend* backend = IPlayerDataBackend::Current();
    int version = archive.GetLocalSavedVersion();
    // Asked once and kept, so raising the version and uploading happen together or not at all.
    const bool upload = CanUpload(backend);
    if (upload) {
        // Raised before the text is built, so record and device carry the same number: a local
        // version of 7 becomes 8 in both.
        version = NextVersion(version);
        archive.SetLocalSavedVersion(version);
    }
    const std::string text = BuildCloudDataText(version);
    if (upload) {
        backend->UpdateUserPublisherData_Client(backend->CloudDataKey(), text);
    } else {
        Debug::Log("Cannot Upload Data");
    }
}

// [SECTION] Merge
void GamePlayData::DealBackendSavedData(const std::map<std::string, std::string>& result) {
    const int localVersion = ArchiveData::GetInstance().GetLocalSavedVersion();
    const std::string key = CloudKey();
    const auto entry = result.find(key);
    if (entry == result.end()) {
        Debug::Log("SavedData" + std::string(40, ' ') + "1");
        SaveCloudData();
        return;
    }
    Debug::Log("DealBackendSavedData    DealBackendSavedData     " + key);

    Refusal refusal;
    const auto record = CheckRecord(entry->second, refusal);
    if (!record) {
        if (!refusal.checkable) {
            Debug::LogError("DealBackendSavedData: " + refusal.reason +
                            "; the downloaded record is left as it is");
            return;
        }
        // A newer record the device cannot read may hold progress made elsewhere: it stays.
        if (refusal.version && *refusal.version > localVersion) {
            Debug::LogError("DealBackendSavedData: " + refusal.reason +
                            "; the downloaded record is refused but left on the backend, its "
                            "version " +
                            std::to_string(*refusal.version) + " being newer than the device's " +
                            std::to_string(localVersion));
            return;
        }
        // Not a record this game writes: the device's data replaces it.
        Debug::LogError("DealBackendSavedData: " + refusal.reason +
                        "; the downloaded record is refused and the device's data uploaded");
        SaveCloudData();
        return;
    }
    Debug::Log("DealBackendSavedData localVersion " + std::to_string(localVersion) +
               "   savedVersion  " + std::to_string(record->version));
    if (record->version < localVersion) {
        SaveCloudData();
        return;
    }
    ApplyRecord(*record);
}
