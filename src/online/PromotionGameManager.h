#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/HighlyPromotionGameInfo.h"
#include "online/IPromotionFeed.h"

#include "platform/engine/Behaviour.h"
#include "platform/uikit/Texture.h"

// The cross-promotion feed: the makers' other games with their icons, for the promotion icons
// and recommendation panels.
//
// The feed text is kept in the cache folder (persistent data + "/Cache/JsonData/
// HighlyPromotionLocalJson.txt"); without it the built-in text resource "HighlyPromotionLocalJson"
// is used and copied there. Icons come from the pictures shipped under "HighlyPromotionIcon/",
// then from the picture cache ("/Cache/Texture/Highly/"), then, one at a time, from the
// backend's content storage, and are cached for later runs.
//
// The feed is outside input and is checked: a text that does not have the feed's form leaves
// the feed empty (logged as an error); an entry whose icon name is not a plain file name (no
// folder separators, no "..", at most kMaxTextureNameLength characters of letters, digits,
// '.', '_' and '-') or whose package id does not look like one is left out (logged), so nothing
// the feed says can write outside the picture cache or build a foreign store link.
//
// One object for the whole run: the first becomes `instance` (and the backend manager's
// IPromotionFeed) and survives scene changes; a later one destroys its own object.
class PromotionGameManager : public platform::engine::Behaviour, public IPromotionFeed {
public:
    static PromotionGameManager* instance;

    static constexpr std::size_t kMaxTextureNameLength = 64;
    static constexpr std::size_t kMaxPackageIdLength = 150;
    static constexpr const char* kLocalIconFolder = "HighlyPromotionIcon";
    static constexpr const char* kBuiltInFeed = "HighlyPromotionLocalJson";
    // Delay between storing a new feed text and reading it back.
    static constexpr float kApplyDelaySeconds = 0.05f;

    // A picture shipped with the game, named after its file without the extension.
    struct LocalPicture {
        std::string name;
        std::shared_ptr<const platform::uikit::Texture> texture;
    };
    using GameInfoPtr = std::shared_ptr<HighlyPromotionGameInfo>;

    PromotionGameManager();
    ~PromotionGameManager() override;

    // The component type name in object descriptions: { "type": "PromotionGameManager" }.
    static constexpr const char* kTypeName = "PromotionGameManager";
    static void RegisterComponentType();

    void Awake() override;
    void OnDestroy() override;

    // [SECTION] Feed text (IPromotionFeed)
    // Stores the text (as 7-bit ASCII) in the cache file, then reloads the feed from it. A text
    // without the feed's form empties the feed and leaves the cache file as it was.
    void ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage) override;
    void LoadFromLocalJsonData() override;
    // Reloads the shipped pictures and the feed from the cache file (or the built-in text).
    void LoadAndCheckLocalJsonTxt(bool isHighly);
    // Rebuilds the feed from `text` and starts the icon downloads.
    void DealPromotionMessages(const std::string& text, bool isHighly);
    // Starts the next queued icon download unless one is under way.
    void DonwLoadHighlyPromotionInfos();

    // [SECTION] Reading the feed
    // The feed, in feed order; empty while the promotion switch (ArchiveData::OpenPromotion)
    // is off.
    std::vector<GameInfoPtr> HighlyPromotionGameInfoList() const;
    // The feed without this game itself (compared by package id).
    std::vector<GameInfoPtr> GetMoreGameIconListWithOutSelf() const;
    // The next other game, cycling in feed order; null when there is none. Raises
    // "ON_Promotion_Ads_On" with whether one was found.
    GameInfoPtr GetIconAdsMessageItem();

    // [SECTION] Rules for outside input
    static bool IsPlainFileName(std::string_view name);
    static bool IsPackageId(std::string_view packageId);
    // The store page of a promoted game (the store's details-page setting with the package
    // id); empty, with an error logged, for something that is not a package id.
    static std::string StorePageLink(std::string_view packageId);
    // 7-bit ASCII form of a text: every other character becomes one '?'.
    static std::string ToAscii(std::string_view text);

    // [SECTION] Paths
    static std::string CacheDirectory();
    static std::string HighlyIconDirectory();

    // Fields, in the feed's terms.
    std::vector<LocalPicture> _highlyLocalTexture2d;
    std::vector<GameInfoPtr> _highlyPromotionGameList;
    std::vector<GameInfoPtr> needUpdateHighlyPromotionInfo;
    GameInfoPtr _currentUpdateHighlyPromotionInfo;
    std::string _highlyJsonTxtName = "HighlyPromotionLocalJson.txt";
    std::string targetFilePath;
    int adsIconIndex = 0;

private:
    struct Entry;
    static bool ParseFeed(const std::string& text, std::vector<Entry>& entries, std::string& error);
    std::string FeedFilePath() const;
    std::shared_ptr<const platform::uikit::Texture> FindLocalPicture(
        const std::string& textureName) const;
    static std::shared_ptr<const platform::uikit::Texture> LoadCachedPicture(
        const std::string& textureName);
    static bool IsSelf(const HighlyPromotionGameInfo& info);
    void OnIconDownloaded(const std::string& textureName, const std::vector<std::uint8_t>& bytes);
    void OnIconFailed();
    static void RaiseDataDownload();

    bool downloading_ = false;
    // Answers are handled only while this object lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
