// Any text as the downloaded cloud record: the merge either takes a record the game could have
// written or changes nothing; either way the store afterwards holds only values the game writes,
// and whatever is uploaded is valid JSON.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DictManager.h"
#include "save/ArchiveData.h"
#include "save/GamePlayData.h"
#include "save/IPlayerDataBackend.h"
#include "save/WeaponManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

using platform::engine::PlayerPrefs;

namespace {

constexpr const char* kCatalogue = R"({"weapons": [
    {"id": 8, "displayName": "Rifle", "owned": true},
    {"id": 1, "displayName": "Knife", "owned": true},
    {"id": 9, "displayName": "Grenades", "isGrenade": true},
    {"id": 2, "displayName": "Pistol"},
    {"id": 3, "displayName": "Shotgun"}]})";
constexpr std::size_t kCatalogueSize = 5;
const int kHeadIcons[] = {50001, 50002, 50003};

class Backend : public IPlayerDataBackend {
public:
    bool IsFirstDownDownData() const override { return true; }
    std::string CloudDataKey() const override { return GamePlayData::defaultCloudDataKey; }
    void UpdateUserPublisherData_Client(const std::string&, const std::string& value) override {
        if (!nlohmann::json::accept(value)) {
            __builtin_trap();
        }
    }
    void ClientUpdateUserAvatarUrl(const std::string&) override {}
};

void PutInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
}

// The head-icon table: uniqueId, id, icon name.
std::vector<std::uint8_t> HeadIconTable() {
    std::vector<std::uint8_t> file;
    PutInt(file, static_cast<std::int32_t>(std::size(kHeadIcons)));
    for (const int id : kHeadIcons) {
        std::vector<std::uint8_t> body;
        PutInt(body, id);
        PutInt(body, id);
        PutInt(body, 4);
        body.insert(body.end(), {'h', '.', 'p', 'n'});
        PutInt(file, static_cast<std::int32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

void SetUpOnce() {
    static const bool done = [] {
        platform::engine::Debug::SetLogEnabled(false);
        DictManager::AddConfig("HeadIconInfo", HeadIconTable());
        auto* manager =
            platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
        std::string error;
        if (!WeaponManager::ParseCatalogue(kCatalogue, manager->weapons, error) ||
            manager->weapons.size() != kCatalogueSize) {
            std::fprintf(stderr, "cloud_record_fuzz: the test catalogue does not load: %s\n",
                         error.c_str());
            std::abort();
        }
        static Backend backend;
        IPlayerDataBackend::SetCurrent(&backend);
        return true;
    }();
    (void)done;
}

bool Between(int value, int min, int max) {
    return value >= min && value <= max;
}

void CheckStore() {
    auto& archive = ArchiveData::GetInstance();
    bool ok = archive.GetPlayerMoney() >= 0 && archive.GetKillNum() >= 0 &&
              archive.GetHeadshotNum() >= 0 && archive.GetGrenadeNum() >= 0 &&
              archive.GetHealthNum() >= 0 && archive.GetLocalSavedVersion() >= 0 &&
              Between(archive.GetIsNeedDownLoadLeaderboard(), 0, 1) &&
              !PlayerPrefs::HasKey("ChooseMapBtn5");
    for (int map = 1; map <= 4; ++map) {
        const std::string name = "ChooseMapBtn" + std::to_string(map);
        ok = ok && Between(archive.GetMapLevel(name), 1, 40) &&
             Between(archive.GetADUnLockMap(name), 0, 1);
    }
    const int head = archive.GetSelfHeadSpriteIndex();
    bool knownHead = head == -1;
    for (const int id : kHeadIcons) {
        knownHead = knownHead || head == id;
    }
    const std::string weapons = PlayerPrefs::GetString(WeaponManager::ownershipKey);
    // Any length is taken (an older or a newer catalogue's), but only '0' and '1'.
    ok = ok && knownHead && weapons.find_first_not_of("01") == std::string::npos;
    if (!ok) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    PlayerPrefs::DeleteAll();
    // Half the inputs meet a device that is ahead of most records.
    if (size > 0 && (data[0] & 1) != 0) {
        ArchiveData::GetInstance().SetLocalSavedVersion(7);
    }
    const std::map<std::string, std::string> download = {
        {GamePlayData::defaultCloudDataKey,
         std::string(reinterpret_cast<const char*>(data), size)}};
    GamePlayData::DealBackendSavedData(download);
    CheckStore();
    return 0;
}
