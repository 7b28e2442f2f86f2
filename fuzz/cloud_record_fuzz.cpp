// Any text as the downloaded cloud record, merged into a store that keeps what earlier inputs
// left in it: the merge either takes a record the game could have written or changes nothing
// but the data version; either way the store afterwards holds only values the game writes, and
// whatever is uploaded is valid JSON. The device's version is set against the record's own
// (older, equal, newer, or a fresh install), so records are both taken and outranked.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
#include "platform/engine/PreferenceStore.h"
#include "platform/json/BoundedJson.h"

using platform::engine::PlayerPrefs;

namespace {

constexpr const char* kCatalogue = R"({"weapons": [
    {"id": 8, "displayName": "Rifle", "owned": true},
    {"id": 1, "displayName": "Knife", "owned": true},
    {"id": 9, "displayName": "Grenades", "isGrenade": true},
    {"id": 2, "displayName": "Pistol"},
    {"id": 3, "displayName": "Shotgun"}]})";
// Must equal the number of entries in kCatalogue: SetUpOnce aborts on a mismatch, and CheckStore
// uses it as the exact length of the ownership string.
constexpr std::size_t kCatalogueSize = 5;
// Serves both as the rows of the generated table and as the ids CheckStore accepts, so the two
// cannot drift apart.
const int kHeadIcons[] = {50001, 50002, 50003};

class Backend : public IPlayerDataBackend {
public:
    bool IsFirstDownDownData() const override { return true; }
    std::string CloudDataKey() const override { return GamePlayData::defaultCloudDataKey; }
    // Traps on text that does not parse, so the fuzzer reports a crash at the upload itself, with
    // the caller still on the stack.
    void UpdateUserPublisherData_Client(const std::string&, const std::string& value) override {
        if (!nlohmann::json::accept(value)) {
            __builtin_trap();
        }
    }
    void ClientUpdateUserAvatarUrl(const std::string&) override {}
};

// Appends the value as four bytes, lowest first: 50001 is 0xC351 and becomes 51 C3 00 00.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
}

// The head-icon table: uniqueId, id, icon name.
std::vector<std::uint8_t> HeadIconTable() {
    // Layout is a row count, then each row behind its own byte length. A row here is 4 + 4 + 4 + 4
    // = 16 bytes, so the table is 4 + 3 * 20 = 64 bytes.
    std::vector<std::uint8_t> file;
    PutInt(file, static_cast<std::int32_t>(std::size(kHeadIcons)));
    for (const int id : kHeadIcons) {
        std::vector<std::uint8_t> body;
        PutInt(body, id);
        PutInt(body, id);
        // Length of the four-character name that follows; change both together.
        PutInt(body, 4);
        body.insert(body.end(), {'h', '.', 'p', 'n'});
        PutInt(file, static_cast<std::int32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

// The static initialiser runs its lambda on the first input only; later inputs reuse the same
// catalogue, table and backend.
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
        // Static because SetCurrent gets its address, which has to stay valid after the lambda
        // returns.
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

using Entries = std::vector<std::pair<std::string, platform::engine::PreferenceValue>>;

constexpr const char* kVersionKey = "SavedDataVersion";
constexpr const char* kHeadKey = "SelfHeadIndex";

// The version the record claims: a JSON integer, or decimal text with blanks around it and an
// optional sign (at least every form the game takes); none when it holds no such number.
std::optional<long long> ClaimedVersion(const std::string& text) {
    const auto record = platform::json::BoundedJson::Parse(text, nullptr, false);
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto it = record.find(GamePlayData::savedDataVersion);
    if (it == record.end()) {
        return std::nullopt;
    }
    if (it->is_number_unsigned()) {
        const auto number = it->get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                   ? std::nullopt
                   : std::optional<long long>(static_cast<long long>(number));
    }
    if (it->is_number_integer()) {
        return it->get<long long>();
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    std::string_view digits = it->get_ref<const std::string&>();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!digits.empty() && blank(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && blank(digits.back())) {
        digits.remove_suffix(1);
    }
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// FNV-1a: which version the device holds depends on the whole input, so every seed meets every
// case as it mutates.
std::uint32_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

int DeviceVersion(std::optional<long long> claimed, std::uint32_t hash) {
    constexpr long long kMax = std::numeric_limits<int>::max();
    const long long base = claimed.value_or(static_cast<long long>(hash >> 8) % 50);
    long long version = 0;
    switch (hash % 4) {
        case 0:
            version = 0;  // a fresh install
            break;
        case 1:
            version = base;  // the same version: the record wins
            break;
        case 2:
            version = base + 1;  // the device is ahead
            break;
        default:
            version = base - 1;  // the record is ahead
            break;
    }
    return static_cast<int>(version < 0 ? 0 : version > kMax ? kMax : version);
}

const platform::engine::PreferenceValue* Find(const Entries& entries, const std::string& key) {
    for (const auto& [name, value] : entries) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// Whether the store holds a chosen head icon (an upload picks one when it holds none).
bool HeadChosen(const Entries& entries) {
    const auto* value = Find(entries, kHeadKey);
    const int* id = value != nullptr ? std::get_if<int>(value) : nullptr;
    return id != nullptr &&
           std::find(std::begin(kHeadIcons), std::end(kHeadIcons), *id) != std::end(kHeadIcons);
}

// True when the store differs from `before` in anything but the data version, and the head
// icon that an upload picks when none was chosen.
bool ChangedBeyondTheVersion(const Entries& before, const Entries& after) {
    const bool headChosen = HeadChosen(before);
    const auto ignored = [&](const std::string& key) {
        return key == kVersionKey || (key == kHeadKey && !headChosen);
    };
    for (const auto& [key, value] : after) {
        const auto* old = Find(before, key);
        if (!ignored(key) && (old == nullptr || *old != value)) {
            return true;
        }
    }
    for (const auto& [key, value] : before) {
        if (!ignored(key) && Find(after, key) == nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<long long> claimed = ClaimedVersion(text);
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetLocalSavedVersion(DeviceVersion(claimed, Hash(data, size)));
    // The store as earlier inputs left it: a refused record must leave it as it is.
    const Entries before = PlayerPrefs::Store().Entries();
    const int versionBefore = archive.GetLocalSavedVersion();

    GamePlayData::DealBackendSavedData({{GamePlayData::defaultCloudDataKey, text}});

    CheckStore();
    if (ChangedBeyondTheVersion(before, PlayerPrefs::Store().Entries())) {
        // Only a record that was taken changes the data, and it is taken whole: the store then
        // carries the record's own version, which is not below the device's.
        const int versionAfter = archive.GetLocalSavedVersion();
        if (!claimed || *claimed < versionBefore || versionAfter != *claimed) {
            std::fprintf(stderr,
                         "cloud_record_fuzz: a record not taken (claimed %lld, device "
                         "%d, now %d) changed the store\n",
                         claimed.value_or(-1), versionBefore, versionAfter);
            __builtin_trap();
        }
    }
    return 0;
}
