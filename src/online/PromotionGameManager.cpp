/*
 * Turns the text of the promotion feed into a list of games with icons that screens can show. Text
 * arrives through ApplyJsonData or LoadFromLocalJsonData; accepted text goes to a cache file, and
 * a load reads that file back, checks each entry and looks for its icon among the shipped
 * pictures, then in the icon cache. Games still without an icon wait in a queue that
 * BackendManager serves one download at a time, each answer starting the next. Readers get copies
 * of the list while ArchiveData::OpenPromotion is on. Awake has to run first, since it sets the
 * feed directory and registers the object as the current feed.
 */
#include "online/PromotionGameManager.h"

#include <exception>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/GameConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventManager.h"
#include "core/events/EventStringEnum.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"

#include "platform/assets/Asset.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Process.h"
#include "platform/json/BoundedJson.h"

using platform::engine::Debug;
using platform::engine::FileSystem;

PromotionGameManager* PromotionGameManager::instance = nullptr;

// One checked entry of the feed text.
struct PromotionGameManager::Entry {
    // ParseFeed vouches only for the JSON types of these fields. Whether the icon name and the
    // package id are usable is decided later, in DealPromotionMessages.
    std::string gameName;
    std::string textureName;
    std::string packageId;
    int showWeight = 0;
};

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

// An integer given as a number or as its decimal text.
bool ReadInteger(const nlohmann::json& value, int& out) {
    // The value is read as long long so the int range can be tested before narrowing: 3000000000
    // is refused instead of being cut down. A number written as 3.0 is a float in the parsed
    // document and is refused too.
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        try {
            std::size_t used = 0;
            const int v = std::stoi(text, &used);
            // stoi stops at the first character it can't use, so the count of consumed characters
            // must equal the length: "12" gives 12, while "12abc" consumes 2 of 5 and is refused.
            // Empty or out-of-range text makes stoi throw, which ends in the false below.
            if (used == text.size()) {
                out = v;
                return true;
            }
        } catch (const std::exception&) {
        }
    }
    return false;
}

// Fails on a missing key as well as on a value of another type; an empty text passes. The message
// names only the key, and ParseFeed puts the entry's position in front of it.
bool ReadText(const nlohmann::json& entry, const char* key, std::string& out, std::string& error) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
        error = std::string("'") + key + "' must be a text";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

}  // namespace

void PromotionGameManager::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            // Absent parameters and an empty object both count as none; anything else stops the
            // creation with an error, so a stray setting does not go unnoticed.
            if (!params.is_null() && !(params.is_object() && params.empty())) {
                throw AssetError("PromotionGameManager: takes no parameters");
            }
            object.AddComponent<PromotionGameManager>();
        });
}

PromotionGameManager::PromotionGameManager() {
    // The static local runs its initialiser once per process, so the reset hook is added a single
    // time however many managers are constructed.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

// Repeats the cleanup of OnDestroy for an object that goes away without it; when both run, the
// second finds nothing left to undo. The comparisons with `this` matter for a duplicate manager,
// whose end must not unregister the one in use.
PromotionGameManager::~PromotionGameManager() {
    *alive_ = false;
    if (instance == this) {
        instance = nullptr;
    }
    if (IPromotionFeed::Current() == this) {
        IPromotionFeed::SetCurrent(nullptr);
    }
}

void PromotionGameManager::Awake() {
    // A second manager removes its whole game object and returns before registering, so the first
    // one keeps its list, queue and role as current feed.
    if (instance != nullptr && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    IPromotionFeed::SetCurrent(this);
    DontDestroyOnLoad(&gameObject());
    // Despite its name this is a directory; FeedFilePath appends the file name to it.
    targetFilePath = CacheDirectory() + "/JsonData";
}

void PromotionGameManager::OnDestroy() {
    *alive_ = false;
    // Cleared only when this object is the registered one, because a duplicate destroyed from
    // Awake also passes through here.
    if (instance == this) {
        instance = nullptr;
    }
    if (IPromotionFeed::Current() == this) {
        IPromotionFeed::SetCurrent(nullptr);
    }
}

// [SECTION] Paths and rules

std::string PromotionGameManager::CacheDirectory() {
    return platform::engine::Application::persistentDataPath() + "/Cache";
}

std::string PromotionGameManager::HighlyIconDirectory() {
    return CacheDirectory() + "/Texture/Highly";
}

std::string PromotionGameManager::FeedFilePath() const {
    return targetFilePath + "/" + _highlyJsonTxtName;
}

// The name is appended to the icon cache directory, so it must not be able to leave it. Separators
// fail the character test, and ".." is refused anywhere: "skyrail.png" passes, while "../a.png",
// "a/b.png" and "a..b.png" do not.
bool PromotionGameManager::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxTextureNameLength || name.front() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Accepts two or more segments joined by dots, each starting with a letter and continuing with
// letters, digits or underscores. "com.maker.game" counts 3 segments and passes; "game" counts 1
// and fails, and "com.2maker" fails on the digit that starts its second segment.
bool PromotionGameManager::IsPackageId(std::string_view packageId) {
    if (packageId.empty() || packageId.size() > kMaxPackageIdLength) {
        return false;
    }
    int segments = 0;
    std::size_t start = 0;
    // The bound includes the size itself so that a trailing dot is caught: for "com." the second
    // round starts at 4, takes an empty segment and returns false. With a plain less-than the loop
    // would end before seeing it.
    while (start <= packageId.size()) {
        const std::size_t dot = packageId.find('.', start);
        const std::string_view segment = packageId.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (segment.empty()) {
            return false;
        }
        const char first = segment.front();
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
            return false;
        }
        for (const char c : segment) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '_';
            if (!allowed) {
                return false;
            }
        }
        ++segments;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return segments >= 2;
}

// Fills the package id into the configured rating page address. An id that passes the check holds
// only letters, digits, underscores and dots, so it goes into the address without escaping. A
// refused id gives an empty string, which callers must expect.
std::string PromotionGameManager::StorePageLink(std::string_view packageId) {
    if (!IsPackageId(packageId)) {
        Debug::LogError("promotion: '" + ToAscii(packageId) +
                        "' is not a package id; no store link");
        return {};
    }
    static constexpr std::string_view kToken = "{applicationId}";
    std::string link = GameConfig::storeSettings().ratingPage;
    // Each occurrence of the token is replaced, and the search resumes behind the inserted id, so
    // inserted text is not scanned again. An address without the token comes back unchanged.
    for (std::size_t at = link.find(kToken); at != std::string::npos;
         at = link.find(kToken, at + packageId.size())) {
        link.replace(at, kToken.size(), packageId);
    }
    return link;
}

// Keeps bytes below 0x80 and puts one '?' for each other character: "caf" followed by the bytes C3
// A9 becomes "caf?". Text that is already ASCII comes back the same, so converting the cached feed
// again on reading does no further change.
std::string PromotionGameManager::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A continuation byte without a lead byte before it also lands here and gets a '?' of its
        // own.
        out.push_back('?');
        // One '?' per character: skip the continuation bytes of a UTF-8 sequence.
        if (c >= 0xC0) {
            while (i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
        }
    }
    return out;
}

// Exact, case-sensitive comparison with this game's own application id; it keeps the game from
// promoting itself.
bool PromotionGameManager::IsSelf(const HighlyPromotionGameInfo& info) {
    return info.highlyGamePackageId == GameConfig::storeSettings().applicationId;
}

// The event carries no data, so a listener has to fetch the list again to see what changed.
void PromotionGameManager::RaiseDataDownload() {
    Bus().TriggerEvent(EventStringEnum::OnHighlyRecommentedDataDownload);
}

// [SECTION] Feed text

void PromotionGameManager::ApplyJsonData(bool isHighlyPromotion,
                                         const std::string& contentMessage) {
    if (!isHighlyPromotion) {
        return;  // only the highly recommended list is kept
    }
    // Conversion comes before the check, so the text written to the cache file is exactly the text
    // ParseFeed accepted.
    const std::string text = ToAscii(contentMessage);
    std::vector<Entry> entries;
    std::string error;
    if (!ParseFeed(text, entries, error)) {
        // The cached text stays as it was, so a bad answer costs nothing once it is replaced.
        CancelInvoke("LoadAndCheckLocalJsonTxt");
        // A download already under way is not stopped by this. Its answer still puts the icon into
        // the cache directory, but finds no listed game to update.
        _highlyPromotionGameList.clear();
        needUpdateHighlyPromotionInfo.clear();
        Debug::LogError("promotion feed refused, left empty: " + error);
        return;
    }
    // A failed write is only logged. The load scheduled below still runs and then works with
    // whatever the cache file holds, or with the built-in text if there is no file.
    try {
        FileSystem::CreateDirectories(targetFilePath);
        FileSystem::WriteAllTextAtomic(FeedFilePath(), text);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("promotion feed not stored: ") + e.what());
    }
    // A pending load is replaced rather than joined by another: two feeds arriving within the
    // delay leave one load, which reads the text written last.
    CancelInvoke("LoadAndCheckLocalJsonTxt");
    Invoke("LoadAndCheckLocalJsonTxt", kApplyDelaySeconds,
           [this] { LoadAndCheckLocalJsonTxt(true); });
}

// Unlike ApplyJsonData this loads within the call, without the delay, so the list is rebuilt
// before it returns unless there is no text to read.
void PromotionGameManager::LoadFromLocalJsonData() {
    LoadAndCheckLocalJsonTxt(true);
}

void PromotionGameManager::LoadAndCheckLocalJsonTxt(bool isHighly) {
    // The shipped pictures are read anew on each load, before any feed entry is handled, because
    // FindLocalPicture searches this list.
    _highlyLocalTexture2d.clear();
    try {
        for (const auto& asset : platform::assets::Resources::LoadAll(
                 kLocalIconFolder, platform::assets::AssetKind::Image)) {
            const auto& info = asset->image();
            _highlyLocalTexture2d.push_back(LocalPicture{
                asset->name(),
                platform::uikit::Texture::Make(asset->address(), info.width, info.height)});
        }
    } catch (const std::exception& e) {
        // Without the shipped pictures the icons come from the cache or the backend.
        _highlyLocalTexture2d.clear();
        Debug::LogError(std::string("promotion: shipped icons unreadable: ") + e.what());
    }
    // Games still waiting from the previous feed are dropped here, even if no new text can be read
    // further down.
    needUpdateHighlyPromotionInfo.clear();

    std::string text;
    try {
        if (!FileSystem::IsDirectory(targetFilePath)) {
            Debug::Log("not dictionary   " + targetFilePath);
            FileSystem::CreateDirectories(targetFilePath);
        }
        if (!FileSystem::IsFile(FeedFilePath())) {
            Debug::Log(" not saved");
            const auto builtIn = platform::assets::Resources::Load(kBuiltInFeed);
            if (builtIn == nullptr) {
                Debug::LogError(std::string("promotion feed: no built-in text '") + kBuiltInFeed +
                                "'");
            } else {
                // The text is taken before the write, so a failing write still leaves the built-in
                // feed usable for this load.
                text = ToAscii(builtIn->text());
                FileSystem::WriteAllTextAtomic(FeedFilePath(), text);
            }
        } else {
            Debug::Log("Already Had");
            text = ToAscii(FileSystem::ReadAllText(FeedFilePath()));
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("promotion feed: ") + e.what());
    }
    // An unreadable file, a missing built-in text or an empty file all end here with no text, and
    // the game list from the previous load stays in place.
    if (!text.empty()) {
        DealPromotionMessages(text, isHighly);
    }
}

// All or nothing: the first malformed entry refuses the whole feed. Entries read before it stay in
// `entries`, so a caller must ignore that vector when the result is false.
bool PromotionGameManager::ParseFeed(const std::string& text, std::vector<Entry>& entries,
                                     std::string& error) {
    nlohmann::json document;
    try {
        // Two kinds of failure are expected, a syntax error and nesting beyond the parser's limit;
        // both become an error text for the log instead of leaving this method.
        document = platform::json::BoundedJson::Parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("not JSON: ") + e.what();
        return false;
    } catch (const platform::json::JsonDepthError& e) {
        error = std::string("not accepted: ") + e.what();
        return false;
    }
    if (!document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto content = document.find("AdContent");
    if (content == document.end() || !content->is_array()) {
        error = "'AdContent' must be an array";
        return false;
    }
    int index = 0;
    for (const auto& item : *content) {
        // Positions count from 0, the same way as in the messages of DealPromotionMessages.
        const std::string where = "entry " + std::to_string(index++) + ": ";
        nlohmann::json entry = item;
        // An entry may be an object or a text that itself contains an object in JSON, such as
        // "{\"GameName\":\"A\"}". The text form is parsed a second time, and from here on both are
        // handled alike.
        if (item.is_string()) {
            try {
                entry = platform::json::BoundedJson::Parse(item.get_ref<const std::string&>());
            } catch (const nlohmann::json::parse_error&) {
                error = where + "text that is not JSON";
                return false;
            } catch (const platform::json::JsonDepthError& e) {
                error = where + "text " + e.what();
                return false;
            }
        }
        if (!entry.is_object()) {
            error = where + "not an object";
            return false;
        }
        Entry out;
        std::string fieldError;
        if (!ReadText(entry, "GameName", out.gameName, fieldError) ||
            !ReadText(entry, "GameTextureName", out.textureName, fieldError) ||
            !ReadText(entry, "GamePackageId", out.packageId, fieldError)) {
            error = where + fieldError;
            return false;
        }
        // The weight may be 5 or "5"; a missing weight refuses the feed just as a wrong one does.
        const auto weight = entry.find("DisplayWeight");
        if (weight == entry.end() || !ReadInteger(*weight, out.showWeight)) {
            error = where + "'DisplayWeight' must be an integer";
            return false;
        }
        entries.push_back(std::move(out));
    }
    return true;
}

// Rebuilds the list from scratch. In contrast to ParseFeed, an unusable icon name or package id
// costs only that entry, and the others are kept.
void PromotionGameManager::DealPromotionMessages(const std::string& text, bool /*isHighly*/) {
    _highlyPromotionGameList.clear();
    needUpdateHighlyPromotionInfo.clear();
    std::vector<Entry> entries;
    std::string error;
    if (!ParseFeed(text, entries, error)) {
        Debug::LogError("promotion feed refused, left empty: " + error);
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        // This has to come before the icon lookup, since LoadCachedPicture builds a file path from
        // the name without checking it.
        if (!IsPlainFileName(entry.textureName)) {
            Debug::LogError("promotion feed: entry " + std::to_string(i) +
                            " left out: icon name '" + entry.textureName +
                            "' is not a plain file name");
            continue;
        }
        if (!IsPackageId(entry.packageId)) {
            Debug::LogError("promotion feed: entry " + std::to_string(i) + " left out: '" +
                            entry.packageId + "' is not a package id");
            continue;
        }
        auto game = std::make_shared<HighlyPromotionGameInfo>();
        game->gameName = std::move(entry.gameName);
        game->highlyGamePackageId = std::move(entry.packageId);
        game->textureName = std::move(entry.textureName);
        game->showWeight = entry.showWeight;

        // The shipped picture wins over a cached one, and a download is the last resort. This
        // game's own entry goes through the same lookup and raises the event, but is not listed.
        if (auto local = FindLocalPicture(game->textureName)) {
            game->highlyGameIconTexture = std::move(local);
            if (!IsSelf(*game)) {
                _highlyPromotionGameList.push_back(game);
            }
            Debug::Log("local highly Textrue download success");
            // Raised inside the loop, so a listener that reads the list at once sees only the
            // games added so far; a later entry that finds its icon raises it again.
            RaiseDataDownload();
        } else if (auto cached = LoadCachedPicture(game->textureName)) {
            game->highlyGameIconTexture = std::move(cached);
            if (!IsSelf(*game)) {
                _highlyPromotionGameList.push_back(game);
            }
            Debug::Log("out local highly Textrue download success");
            RaiseDataDownload();
        } else {
            Debug::Log("Image Not Load");
            // A queued game enters the list only when its download starts, so the list can differ
            // from feed order: with A needing a download and B shipped, the result is B, A.
            needUpdateHighlyPromotionInfo.push_back(game);
        }
    }
    // If a download from an earlier feed is still running, this returns at once and the new queue
    // is taken up when that answer arrives.
    DonwLoadHighlyPromotionInfos();
}

std::shared_ptr<const platform::uikit::Texture> PromotionGameManager::FindLocalPicture(
    const std::string& textureName) const {
    // Shipped pictures are named without their ending, which is taken to be the last four
    // characters: "skyrail.png" is looked up as "skyrail". A name of four characters or fewer
    // would leave nothing to look up.
    if (textureName.size() <= 4) {
        return nullptr;
    }
    const std::string stem = textureName.substr(0, textureName.size() - 4);
    for (const auto& picture : _highlyLocalTexture2d) {
        if (picture.name == stem) {
            return picture.texture;
        }
    }
    return nullptr;
}

std::shared_ptr<const platform::uikit::Texture> PromotionGameManager::LoadCachedPicture(
    const std::string& textureName) {
    const std::string path = HighlyIconDirectory() + "/" + textureName;
    if (!FileSystem::IsFile(path)) {
        return nullptr;
    }
    // A cached file that can't be decoded counts as absent: the null result sends the game to the
    // download queue, and a good download then replaces the file under the same name.
    try {
        const auto asset = platform::assets::Asset::FromBytes(path, FileSystem::ReadAllBytes(path));
        if (asset->kind() != platform::assets::AssetKind::Image) {
            Debug::LogError("promotion: cached icon '" + textureName + "' is not a picture");
            return nullptr;
        }
        return platform::uikit::Texture::Make("file:///" + path, asset->image().width,
                                              asset->image().height);
    } catch (const std::exception& e) {
        Debug::LogError("promotion: cached icon '" + textureName + "' unreadable: " + e.what());
        return nullptr;
    }
}

// [SECTION] Icon downloads

void PromotionGameManager::DonwLoadHighlyPromotionInfos() {
    // One download runs at a time. The flag is set just before a request and cleared by either
    // answer, and both answers come back here for the next game.
    if (downloading_ || needUpdateHighlyPromotionInfo.empty()) {
        return;
    }
    if (BackendManager::instance == nullptr) {
        // No downloads without a backend: the games are listed without pictures.
        for (const auto& waiting : needUpdateHighlyPromotionInfo) {
            if (!IsSelf(*waiting)) {
                _highlyPromotionGameList.push_back(waiting);
            }
        }
        needUpdateHighlyPromotionInfo.clear();
        return;
    }
    _currentUpdateHighlyPromotionInfo = needUpdateHighlyPromotionInfo.front();
    needUpdateHighlyPromotionInfo.erase(needUpdateHighlyPromotionInfo.begin());
    const GameInfoPtr& game = _currentUpdateHighlyPromotionInfo;
    // Listed before the answer arrives, so the game can be shown without a picture meanwhile and
    // stays listed if the download fails.
    if (!IsSelf(*game)) {
        _highlyPromotionGameList.push_back(game);
    }
    downloading_ = true;
    // The callbacks hold `this` as a bare pointer, so each first checks the shared flag: the lock
    // fails once the manager's memory is gone, and the flag reads false once its destruction has
    // begun.
    std::weak_ptr<bool> alive = alive_;
    BackendManager::instance->DownLoadHighlyPromotionImageFromFileManagement(
        game->textureName,
        [this, alive](const std::string& textureName, const BackendManager::ContentBytes& bytes) {
            if (alive.lock() && *alive.lock()) {
                OnIconDownloaded(textureName, bytes);
            }
        },
        [this, alive](const std::string& /*textureName*/) {
            if (alive.lock() && *alive.lock()) {
                OnIconFailed();
            }
        });
}

void PromotionGameManager::OnIconDownloaded(const std::string& textureName,
                                            const std::vector<std::uint8_t>& bytes) {
    // Cleared first, because the call at the end starts the next download only when the flag is
    // down.
    downloading_ = false;
    // The name is checked again: it decides where the bytes are written.
    if (IsPlainFileName(textureName)) {
        const std::string path = HighlyIconDirectory() + "/" + textureName;
        try {
            // The bytes are decoded before they are written, so data that is not a picture does
            // not reach the icon cache.
            const auto asset = platform::assets::Asset::FromBytes(path, bytes);
            if (asset->kind() != platform::assets::AssetKind::Image) {
                throw platform::assets::AssetError("not a picture");
            }
            FileSystem::CreateDirectories(HighlyIconDirectory());
            FileSystem::WriteAllBytesAtomic(path, bytes);
            auto texture = platform::uikit::Texture::Make("file:///" + path, asset->image().width,
                                                          asset->image().height);
            // Several games may use the same icon name, so one answer fills each listed game that
            // lacks a picture; pictures already set are left alone.
            for (const auto& game : _highlyPromotionGameList) {
                if (game->textureName == textureName && game->highlyGameIconTexture == nullptr) {
                    game->highlyGameIconTexture = texture;
                }
            }
            // The current game went into the list when its download started; after a reload
            // of the feed it may be gone, and is then not brought back.
            if (_currentUpdateHighlyPromotionInfo != nullptr &&
                _currentUpdateHighlyPromotionInfo->textureName == textureName) {
                _currentUpdateHighlyPromotionInfo->highlyGameIconTexture = texture;
            }
            RaiseDataDownload();
        } catch (const std::exception& e) {
            Debug::LogError("promotion: downloaded icon '" + textureName +
                            "' not kept: " + e.what());
        }
    }
    // Reached after a kept icon, a rejected one and a refused name alike, so one bad icon does not
    // hold up the rest of the queue.
    DonwLoadHighlyPromotionInfos();
}

void PromotionGameManager::OnIconFailed() {
    downloading_ = false;
    DonwLoadHighlyPromotionInfos();
}

// [SECTION] Reading the feed

std::vector<PromotionGameManager::GameInfoPtr> PromotionGameManager::HighlyPromotionGameInfoList()
    const {
    // The switch hides the list without clearing it, so turning it on later shows the games
    // already loaded. The returned copy shares its entries with the manager, and icons arriving
    // afterwards appear in it.
    if (!ArchiveData::OpenPromotion) {
        return {};
    }
    return _highlyPromotionGameList;
}

std::vector<PromotionGameManager::GameInfoPtr>
PromotionGameManager::GetMoreGameIconListWithOutSelf() const {
    // The list is already built without this game's own entry; the filter here repeats that rule
    // for the caller and returns a new vector.
    std::vector<GameInfoPtr> others;
    for (const auto& game : HighlyPromotionGameInfoList()) {
        if (!IsSelf(*game)) {
            others.push_back(game);
        }
    }
    return others;
}

// Hands out the games in turn, one per call: with three games the index runs 0, 1, 2 and then
// wraps to 0. Null means there is nothing to show, and the event tells listeners which case
// occurred.
PromotionGameManager::GameInfoPtr PromotionGameManager::GetIconAdsMessageItem() {
    const auto others = GetMoreGameIconListWithOutSelf();
    // Checked on each call, because the list may have shrunk since the last one, through a new
    // feed or the promotion switch.
    if (adsIconIndex < 0 || static_cast<std::size_t>(adsIconIndex) >= others.size()) {
        adsIconIndex = 0;
    }
    if (others.empty()) {
        Bus().TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
        return nullptr;
    }
    GameInfoPtr game = others[static_cast<std::size_t>(adsIconIndex)];
    ++adsIconIndex;
    Bus().TriggerEvent(EventStringEnum::OnPromotionAdsOn, true);
    return game;
}
