// The promotion feed: cache file and built-in text, shipped and cached icons, the switch, the
// icon rotation, and the rules for outside input (hostile icon names, malformed feeds, package
// ids).

#include "online/PromotionGameManager.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/GameConfig.h"
#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventManager.h"
#include "core/events/EventStringEnum.h"
#include "online/IPromotionFeed.h"
#include "save/ArchiveData.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"

namespace promotion_game_manager_test {

namespace {

namespace fs = std::filesystem;
using platform::engine::FrameLoop;
using platform::engine::LogLevel;

// The first bytes of a PNG of the given size: all the asset layer reads of a picture.
std::string PngBytes(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // at the first of them.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // PNG sizes are four bytes, high byte first: 128 becomes 00 00 00 80.
    for (int v : {width, height}) {
        bytes.push_back(static_cast<char>((v >> 24) & 0xff));
        bytes.push_back(static_cast<char>((v >> 16) & 0xff));
        bytes.push_back(static_cast<char>((v >> 8) & 0xff));
        bytes.push_back(static_cast<char>(v & 0xff));
    }
    // Bit depth 8, colour type 2 and three zero method bytes end the header; the four zeros after
    // them fill the checksum field.
    bytes += std::string("\x08\x02\0\0\0", 5);
    bytes += std::string("\0\0\0\0", 4);
    return bytes;
}

// Nothing is escaped here, so a caller must pass text already escaped for JSON. That also lets a
// test put an escape sequence of its own into the feed.
std::string Entry(const std::string& name, const std::string& texture, const std::string& id,
                  int weight = 10) {
    return R"({"GameName": ")" + name + R"(", "GameTextureName": ")" + texture +
           R"(", "GamePackageId": ")" + id + R"(", "DisplayWeight": )" + std::to_string(weight) +
           "}";
}

// Entries are joined as raw text and need not be objects: tests also pass quoted strings and
// incomplete entries. An empty list gives a valid feed with an empty "AdContent".
std::string Feed(const std::vector<std::string>& entries) {
    std::string text = R"({"ShowInterval": 3, "IsStartRecommented": 0, "AdContent": [)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += (i > 0 ? ", " : "") + entries[i];
    }
    return text + "]}";
}

// A temporary asset folder (built-in resources) and persistent data folder per test.
class PromotionTest : public testing::Test {
protected:
    // The paths are set and the listeners added before a test makes its manager, so the first load
    // already sees this folder and is counted. Only "data" is created, without the cache folders
    // below it, which leaves the first run to make them.
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("waveshot-promo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "Resources" / "HighlyPromotionIcon");
        fs::create_directories(root_ / "data");
        platform::assets::AssetStore::SetRoot((root_ / "assets").string());
        platform::engine::Application::SetPersistentDataPath((root_ / "data").string());
        Write("assets/Resources/HighlyPromotionIcon/sky.png", PngBytes(128, 128));
        Write("assets/Resources/HighlyPromotionIcon/harbor.png", PngBytes(96, 96));
        Write("assets/Resources/HighlyPromotionIcon/self.png", PngBytes(64, 64));
        // The switch is static and one test turns it off, so each test sets it again; while it is
        // off the list reads as empty.
        ArchiveData::OpenPromotion = true;
        Bus().AddEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, dataDownload_);
        Bus().AddEventListener(EventStringEnum::OnPromotionAdsOn, adsOn_);
    }
    // Runs before the fixture's members are destroyed, so the reset happens while the callbacks
    // that capture this are still valid.
    void TearDown() override {
        platform::engine::Process::Reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static EventManager& Bus() { return EventDispatcher::GetInstance().GetEventManagerInstance(); }

    // Creates the missing parent folders and replaces an existing file. Binary mode and the
    // string's own length keep zero bytes and line ends as given.
    void Write(const std::string& relative, const std::string& bytes) const {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read(const std::string& relative) const {
        return platform::engine::FileSystem::ReadAllText((root_ / relative).string());
    }
    bool Exists(const std::string& relative) const { return fs::exists(root_ / relative); }

    void BuiltInFeed(const std::string& text) const {
        Write("assets/Resources/HighlyPromotionLocalJson.txt", text);
    }
    // Making the manager does not load a feed; a test calls LoadFromLocalJsonData or ApplyJsonData
    // itself, after its files are in place.
    PromotionGameManager& Make() {
        manager = platform::engine::GameObject::Create("PromotionGameManager")
                      ->AddComponent<PromotionGameManager>();
        return *manager;
    }
    static std::vector<std::string> Names(
        const std::vector<PromotionGameManager::GameInfoPtr>& list) {
        std::vector<std::string> names;
        for (const auto& game : list) {
            names.push_back(game->gameName);
        }
        return names;
    }

    static constexpr const char* kFeedFile = "data/Cache/JsonData/HighlyPromotionLocalJson.txt";
    // An entry with this package id is the running game itself, which the manager leaves out of
    // the lists it returns.
    const std::string self = GameConfig::storeSettings().applicationId;
    PromotionGameManager* manager = nullptr;
    int dataDownloads = 0;
    // One value for each announcement, in order, so a test can check both the number and the
    // sequence.
    std::vector<bool> adsOn;

private:
    fs::path root_;
    Callback<> dataDownload_ = [this] { ++dataDownloads; };
    Callback<bool> adsOn_ = [this](bool on) { adsOn.push_back(on); };
};

// Four entries cover the cases: Sky has a shipped picture, Self is the running game, Harbor asks
// for "harbor.jpg" but matches the shipped "harbor.png", and Courier has no picture anywhere.
TEST_F(PromotionTest, FirstRunCopiesTheBuiltInTextAndUsesShippedIcons) {
    BuiltInFeed(Feed({Entry("Sky", "sky.png", "com.maker.sky"), Entry("Self", "self.png", self),
                      Entry("Harbor", "harbor.jpg", "com.maker.harbor"),
                      Entry("Courier", "courier.png", "com.maker.courier")}));
    platform::engine::LogCapture log;
    auto& feed = Make();
    EXPECT_EQ(IPromotionFeed::Current(), &feed);
    feed.LoadFromLocalJsonData();

    // These messages belong to a first run, when neither the cache folder nor the cached feed
    // exists yet.
    EXPECT_TRUE(log.Contains(LogLevel::Log, "not dictionary   "));
    EXPECT_TRUE(log.Contains(LogLevel::Log, " not saved"));
    EXPECT_TRUE(Exists(kFeedFile));
    const auto list = feed.HighlyPromotionGameInfoList();
    // Shipped pictures first in feed order (a 4-character extension of any kind matches); the
    // game without a picture follows, listed without one since there is no backend to ask.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Sky", "Harbor", "Courier"}));
    ASSERT_NE(list[0]->highlyGameIconTexture, nullptr);
    EXPECT_EQ(list[0]->highlyGameIconTexture->width, 128);
    EXPECT_EQ(list[1]->highlyGameIconTexture->width, 96);
    EXPECT_EQ(list[2]->highlyGameIconTexture, nullptr);
    EXPECT_EQ(list[0]->showWeight, 10);
    // Sky, Self and Harbor make three; Courier has no picture and announces nothing.
    EXPECT_EQ(dataDownloads, 3) << "one per found picture, the own game's included";

    // The first load left a copy in the cache, so this one takes the other branch and finds the
    // file.
    platform::engine::LogCapture second;
    feed.LoadFromLocalJsonData();
    EXPECT_TRUE(second.Contains(LogLevel::Log, "Already Had"));
}

// The two texts name different games, so the name in the list tells which one was read.
TEST_F(PromotionTest, TheCacheFileWinsOverTheBuiltInText) {
    BuiltInFeed(Feed({Entry("Sky", "sky.png", "com.maker.sky")}));
    Write(kFeedFile, Feed({Entry("Harbor", "harbor.png", "com.maker.harbor")}));
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    EXPECT_EQ(Names(feed.HighlyPromotionGameInfoList()), std::vector<std::string>{"Harbor"});
}

TEST_F(PromotionTest, ApplyStoresAsciiAndReloadsAfterAShortDelay) {
    BuiltInFeed(Feed({}));
    auto& feed = Make();
    // Each character outside ASCII becomes one question mark, however many bytes it has: the
    // two-byte and the three-byte character here give "Caf? ?". Finding the same name in the list
    // later shows that the feed was read back from the file, not taken from the argument.
    feed.ApplyJsonData(true, Feed({Entry("Caf\xc3\xa9 \xe6\x97\xa5", "sky.png", "com.maker.sky")}));
    EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty()) << "read back after 0.05 s";
    EXPECT_NE(Read(kFeedFile).find("Caf? ?"), std::string::npos);
    FrameLoop::RunFor(0.1);
    ASSERT_EQ(feed.HighlyPromotionGameInfoList().size(), 1u);
    EXPECT_EQ(feed.HighlyPromotionGameInfoList()[0]->gameName, "Caf? ?");
}

TEST_F(PromotionTest, ACachedIconOfAnEarlierRunIsUsed) {
    BuiltInFeed(Feed({Entry("Courier", "courier.png", "com.maker.courier")}));
    // No shipped picture is 50 wide, so that width below can only come from this cached file.
    Write("data/Cache/Texture/Highly/courier.png", PngBytes(50, 40));
    platform::engine::LogCapture log;
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    const auto list = feed.HighlyPromotionGameInfoList();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0]->highlyGameIconTexture, nullptr);
    EXPECT_EQ(list[0]->highlyGameIconTexture->width, 50);
    EXPECT_EQ(list[0]->highlyGameIconTexture->address.rfind("file:///", 0), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "out local highly Textrue download success"));
}

TEST_F(PromotionTest, TheSwitchHidesTheFeedWithoutLosingIt) {
    BuiltInFeed(Feed({Entry("Sky", "sky.png", "com.maker.sky")}));
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    ArchiveData::OpenPromotion = false;
    // Asked twice on purpose: a read while the switch is off must not clear the stored list.
    // Turning the switch on again brings the game back without another load.
    EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty());
    EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty());
    EXPECT_EQ(feed.GetIconAdsMessageItem(), nullptr);
    ArchiveData::OpenPromotion = true;
    EXPECT_EQ(feed.HighlyPromotionGameInfoList().size(), 1u);
}

// The broken picture belongs to no entry, yet it costs the whole shipped set: Sky has a good
// "sky.png" and is still listed without a picture.
TEST_F(PromotionTest, AnUnreadableShippedPictureIsLoggedAndTheFeedStillLoads) {
    Write("assets/Resources/HighlyPromotionIcon/broken.png", "not a picture");
    BuiltInFeed(Feed({Entry("Sky", "sky.png", "com.maker.sky")}));
    platform::engine::LogCapture log;
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "promotion: shipped icons unreadable: "));
    const auto list = feed.HighlyPromotionGameInfoList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->highlyGameIconTexture, nullptr) << "listed without a picture";
}

// With three other games, five calls give One, Two, Three and then wrap to One and Two; the
// running game is skipped.
TEST_F(PromotionTest, IconItemsCycleThroughTheOtherGames) {
    BuiltInFeed(Feed({Entry("One", "sky.png", "com.maker.one"), Entry("Self", "self.png", self),
                      Entry("Two", "harbor.png", "com.maker.two"),
                      Entry("Three", "sky.png", "com.maker.three")}));
    auto& feed = Make();
    EXPECT_EQ(feed.GetIconAdsMessageItem(), nullptr) << "nothing loaded yet";
    feed.LoadFromLocalJsonData();
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        shown.push_back(feed.GetIconAdsMessageItem()->gameName);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Two", "Three", "One", "Two"}));
    // The false comes from the call made before the load, and each of the five successful calls
    // adds a true. The load itself announces nothing here.
    EXPECT_EQ(adsOn, (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(Names(feed.GetMoreGameIconListWithOutSelf()),
              (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(PromotionTest, HostileIconNamesAreLeftOutAndNothingLeavesTheCache) {
    // The names pass through JSON on their way into the feed, where four backslashes in this
    // source become one and the escaped zero becomes a real zero character. The direct check
    // further down sees them undecoded, so there the last name is refused for its backslash.
    const std::string names[] = {
        "../escape.png",
        "..\\\\escape.png",
        "/tmp/abs.png",
        "sub/dir.png",
        "C:evil.png",
        ".hidden.png",
        "a..b.png",
        "",
        std::string(65, 'a') + ".png",
        "sp ace.png",
        "nul\\u0000.png",
    };
    std::vector<std::string> entries;
    for (const auto& name : names) {
        entries.push_back(Entry("Bad", name, "com.maker.bad"));
    }
    entries.push_back(Entry("Good", "good-icon_1.png", "com.maker.good"));
    BuiltInFeed(Feed(entries));
    platform::engine::LogCapture log;
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    EXPECT_EQ(Names(feed.HighlyPromotionGameInfoList()), std::vector<std::string>{"Good"});
    // Exactly one error for each of the eleven refused names; the good entry adds none, although
    // it has no picture.
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), std::size(names));
    EXPECT_FALSE(Exists("data/Cache/escape.png"));
    EXPECT_FALSE(Exists("data/escape.png"));

    for (const auto& name : names) {
        EXPECT_FALSE(PromotionGameManager::IsPlainFileName(name)) << name;
    }
    // Letters, digits, dots, hyphens and underscores pass, and an extension is not required. A
    // name of 64 characters is still accepted.
    for (const char* ok : {"a.png", "Icon_2-b.jpeg", "x"}) {
        EXPECT_TRUE(PromotionGameManager::IsPlainFileName(ok)) << ok;
    }
    EXPECT_TRUE(PromotionGameManager::IsPlainFileName(std::string(64, 'a')));
}

TEST_F(PromotionTest, AMalformedFeedLeavesItEmptyAndIsLogged) {
    // The faults go from the outside in: text that is not JSON, a wrong top level, a missing or
    // wrongly typed "AdContent", entries of the wrong kind, then a missing name, a weight that is
    // no number and a name that is no text.
    const std::string feeds[] = {
        "not json",
        "[1, 2]",
        R"({"AdContent": 5})",
        R"({"ShowInterval": 1})",
        R"({"AdContent": [7]})",
        R"({"AdContent": ["{broken"]})",
        Feed({R"({"GameTextureName": "sky.png", "GamePackageId": "com.a.b", "DisplayWeight": 1})"}),
        Feed(
            {R"({"GameName": "X", "GameTextureName": "sky.png", "GamePackageId": "com.a.b", "DisplayWeight": "many"})"}),
        Feed(
            {R"({"GameName": 5, "GameTextureName": "sky.png", "GamePackageId": "com.a.b", "DisplayWeight": 1})"}),
    };
    BuiltInFeed(Feed({Entry("Sky", "sky.png", "com.maker.sky")}));
    auto& feed = Make();
    for (const auto& text : feeds) {
        SCOPED_TRACE(text);
        // A good feed is loaded before each case, so the empty list afterwards is the work of the
        // refused text and not left over from the case before.
        feed.LoadFromLocalJsonData();
        ASSERT_EQ(feed.HighlyPromotionGameInfoList().size(), 1u);
        platform::engine::LogCapture log;
        // Handled within the call, so no frames need to run before the checks, unlike with
        // ApplyJsonData.
        feed.DealPromotionMessages(text, true);
        EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "promotion feed refused, left empty: "));
    }
}

TEST_F(PromotionTest, AMalformedTextAppliedKeepsTheCachedOne) {
    // The built-in text is empty, so Sky can come only from the cache file, both now and in the
    // last reload.
    BuiltInFeed(Feed({}));
    const std::string good = Feed({Entry("Sky", "sky.png", "com.maker.sky")});
    Write(kFeedFile, good);
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    ASSERT_EQ(feed.HighlyPromotionGameInfoList().size(), 1u);
    platform::engine::LogCapture log;
    feed.ApplyJsonData(true, R"({"AdContent": "oops"})");
    FrameLoop::RunFor(0.1);
    // The refused text empties the list in memory but is not written to the file, which is why
    // loading again restores the game.
    EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "promotion feed refused, left empty: "));
    EXPECT_EQ(Read(kFeedFile), good);
    feed.LoadFromLocalJsonData();
    EXPECT_EQ(feed.HighlyPromotionGameInfoList().size(), 1u);
}

// The nesting is 200,000 levels against a limit of 64. Code that recurses once per level could run
// out of stack on such a text, so the depth has to be limited before anything walks it.
TEST_F(PromotionTest, AFeedNestedVeryDeeplyIsRefusedFromTheCacheAndWhenApplied) {
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // The depth sits at the top level, below a known key, and inside a string. In the third the
    // outer document is only a few levels deep, so the limit must hold again when the entry's own
    // text is parsed.
    const std::string hostile[] = {
        deep,
        R"({"AdContent": )" + deep + "}",
        Feed({"\"" + deep + "\""}),  // an entry given as text holding it
    };
    const std::string good = Feed({Entry("Sky", "sky.png", "com.maker.sky")});
    // The built-in text is good, yet the list stays empty below: a refused cache file does not
    // fall back to it.
    BuiltInFeed(good);
    for (const std::string& text : hostile) {
        // Shortened because each text is about 400,000 characters long.
        SCOPED_TRACE(text.substr(0, 20));
        // An offline start meets it in the cache (written by an earlier version).
        Write(kFeedFile, text);
        auto& feed = Make();
        platform::engine::LogCapture log;
        feed.LoadFromLocalJsonData();
        EXPECT_TRUE(feed.HighlyPromotionGameInfoList().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "nested deeper than 64 levels"));

        // Applied from the backend, it is refused and the cached text stays as it was.
        Write(kFeedFile, good);
        feed.ApplyJsonData(true, text);
        FrameLoop::RunFor(0.1);
        EXPECT_EQ(Read(kFeedFile), good);
        // The manager must be gone before the next round makes its own, since a second one beside
        // it would remove itself. The reference is not valid after this.
        platform::engine::Object::DestroyImmediate(&feed.gameObject());
    }
}

TEST_F(PromotionTest, EntriesMayBeTextsAndWeightsMayBeDecimalText) {
    // The outer quotes make the entry a JSON string whose content is an object once unescaped. Its
    // weight is text too: "12" is read as 12, whereas "many" in the malformed cases is refused.
    const std::string quoted =
        R"("{\"GameName\": \"Sky\", \"GameTextureName\": \"sky.png\", \"GamePackageId\": \"com.maker.sky\", \"DisplayWeight\": \"12\"}")";
    BuiltInFeed(Feed({quoted}));
    auto& feed = Make();
    feed.LoadFromLocalJsonData();
    const auto list = feed.HighlyPromotionGameInfoList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->showWeight, 12);
}

TEST_F(PromotionTest, PackageIdsAndStoreLinks) {
    struct Case {
        const char* id;
        bool valid;
    };
    // An id needs at least two parts joined by single dots, each starting with a letter and then
    // holding letters, digits or underscores. So "a.b" passes, while "game" has one part,
    // "com..game" an empty one and "com.1game" one that starts with a digit.
    const Case cases[] = {
        {"com.maker.game", true},    {"a.b", true},
        {"com.Maker_2.g1", true},    {"game", false},
        {"com..game", false},        {".com.game", false},
        {"com.game.", false},        {"com.1game", false},
        {"com.game/../x", false},    {"com.game?x=1", false},
        {"com.ga me", false},        {"", false},
        {"javascript:alert", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PromotionGameManager::IsPackageId(c.id), c.valid) << c.id;
    }
    // Well formed apart from its length of 151 characters, so the length alone refuses it.
    EXPECT_FALSE(PromotionGameManager::IsPackageId("a." + std::string(149, 'b')));
    EXPECT_EQ(PromotionGameManager::StorePageLink("com.maker.sky"),
              "https://apps.example.com/store/apps/details?id=com.maker.sky");
    platform::engine::LogCapture log;
    // An "&" would add a parameter of its own to the link, so the id is checked first; a refused
    // one gives an empty string and a logged error.
    EXPECT_EQ(PromotionGameManager::StorePageLink("com.maker.sky&x=1"), "");
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
}

// The later manager gives way and takes its whole game object with it, once a frame has run. The
// first stays both the instance and the current feed, so references to it remain good.
TEST_F(PromotionTest, ASecondManagerRemovesItself) {
    BuiltInFeed(Feed({}));
    auto& first = Make();
    platform::engine::GameObject::Create("Another")->AddComponent<PromotionGameManager>();
    FrameLoop::Step();
    EXPECT_EQ(PromotionGameManager::instance, &first);
    EXPECT_EQ(IPromotionFeed::Current(), &first);
    EXPECT_EQ(platform::engine::GameObject::Find("Another"), nullptr);
}

}  // namespace

}  // namespace promotion_game_manager_test
