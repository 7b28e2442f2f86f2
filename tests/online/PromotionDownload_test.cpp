// The promotion feed against the real service: icons missing from the game and its cache are
// downloaded one at a time through content links, cached, and found again by the next run.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "BackendTestSupport.h"
#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventManager.h"
#include "core/events/EventStringEnum.h"
#include "online/PromotionGameManager.h"
#include "save/ArchiveData.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace promotion_download_test {

namespace {

namespace fs = std::filesystem;

// Stops after the header chunk and carries no image data. The 50 by 40 picture gets 0,0,0,50 and
// 0,0,0,40 as its size, high byte first. The nine bytes that follow are bit depth 8, colour type
// 2, three zero method bytes and a zeroed checksum.
std::vector<std::uint8_t> Png(int width, int height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int v : {width, height}) {
        for (int shift : {24, 16, 8, 0}) {
            bytes.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
        }
    }
    for (int b : {8, 2, 0, 0, 0, 0, 0, 0, 0}) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

// Both arguments go into the JSON text unescaped, so a name such as "..%2Fescape.png" reaches the
// feed exactly as written here.
std::string Entry(const std::string& name, const std::string& texture) {
    return R"({"GameName": ")" + name + R"(", "GameTextureName": ")" + texture +
           R"(", "GamePackageId": "com.maker.)" + name + R"(", "DisplayWeight": 1})";
}

class PromotionDownloadTest : public onlinetest::BackendFixture {
protected:
    // The base constructor has already built service_, so content can be stored on it here. The
    // feed names five icons and none is the shipped one, so a picture can come only from the cache
    // or a download. "missing.png" is deliberately never stored.
    PromotionDownloadTest() {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() / ("waveshot-promodl-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "Resources" / "HighlyPromotionIcon");
        std::ofstream(root_ / "assets" / "Resources" / "HighlyPromotionLocalJson.txt")
            << R"({"ShowInterval": 1, "IsStartRecommented": 0, "AdContent": [)"
            << Entry("first", "first.png") << ", " << Entry("missing", "missing.png") << ", "
            << Entry("broken", "broken.png") << ", " << Entry("second", "second.png") << ", "
            << Entry("hostile", "..%2Fescape.png") << "]}";
        const auto sky = Png(10, 10);
        std::ofstream(root_ / "assets" / "Resources" / "HighlyPromotionIcon" / "shipped.png",
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(sky.data()), static_cast<long>(sky.size()));
        // Each picture has its own size, so the text from Picture also tells which file was
        // received.
        service_->PutContent("first.png", Png(50, 40));
        service_->PutContent("second.png", Png(60, 30));
        service_->PutContent("broken.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
        Paths();
    }
    // The reset comes while onChanged_ and the other members still exist, since members are
    // destroyed only after this body. The error code overload keeps a failed removal from throwing
    // out of a destructor.
    ~PromotionDownloadTest() override {
        platform::engine::Process::Reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Paths are process state: set again for every run.
    void Paths() {
        platform::assets::AssetStore::SetRoot((root_ / "assets").string());
        platform::engine::Application::SetPersistentDataPath((root_ / "data").string());
    }
    // The feed and the listener must exist before Launch, so that the login finds a feed and no
    // announcement is missed. Settle returns once nothing is pending for a frame, which can happen
    // between two downloads, so twenty more rounds let the queue finish.
    PromotionGameManager& Run() {
        Paths();
        auto* feed = platform::engine::GameObject::Create("PromotionGameManager")
                         ->AddComponent<PromotionGameManager>();
        EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
            EventStringEnum::OnHighlyRecommentedDataDownload, onChanged_);
        Launch();
        for (int i = 0; i < 20; ++i) {
            Settle();
        }
        return *feed;
    }
    // "none" means the game is listed without a picture, while "absent" means it is not in the
    // list at all. The tests rely on the difference: a failed download gives the first, a refused
    // icon name the second.
    static std::string Picture(const PromotionGameManager& feed, const std::string& name) {
        for (const auto& game : feed._highlyPromotionGameList) {
            if (game->gameName == name) {
                return game->highlyGameIconTexture == nullptr
                           ? "none"
                           : std::to_string(game->highlyGameIconTexture->width) + "x" +
                                 std::to_string(game->highlyGameIconTexture->height);
            }
        }
        return "absent";
    }

    fs::path root_;
    // For each change announced: the pictures present at that moment.
    std::vector<std::string> seen;
    Callback<> onChanged_ = [this] {
        if (auto* feed = PromotionGameManager::instance) {
            seen.push_back(Picture(*feed, "first") + " " + Picture(*feed, "second"));
        }
    };
};

TEST_F(PromotionDownloadTest, DownloadsOneAtATimeCachesAndTheNextRunFindsTheCache) {
    const PromotionGameManager& feed = Run();
    ASSERT_TRUE(BackendManager::instance->IsLoginedBackend());
    EXPECT_EQ(Picture(feed, "first"), "50x40");
    EXPECT_EQ(Picture(feed, "missing"), "none") << "a missing content key leaves no picture";
    EXPECT_EQ(Picture(feed, "broken"), "none") << "bytes that are no picture are not kept";
    EXPECT_EQ(Picture(feed, "second"), "60x30");
    EXPECT_EQ(Picture(feed, "hostile"), "absent");
    EXPECT_TRUE(fs::exists(root_ / "data" / "Cache" / "Texture" / "Highly" / "first.png"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "Cache" / "Texture" / "Highly" / "broken.png"));
    // Queue order, each announced: the first icon arrives before the second.
    ASSERT_FALSE(seen.empty());
    // The second game joins the list only when its own turn is over, so "50x40 absent" can be seen
    // only if the first was announced earlier.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "50x40 absent"), seen.end());
    EXPECT_EQ(seen.back(), "50x40 60x30");
    // One request each for first, missing, broken and second; the refused name is never asked for.
    EXPECT_EQ(CountRequests("contentDownloadUrl"), 4u);

    // The service, its content and the files under root_ carry over, while the request trace
    // starts again: the count below is 2, for missing and broken, not 6.
    NewRun();
    seen.clear();
    const PromotionGameManager& again = Run();
    EXPECT_EQ(Picture(again, "first"), "50x40");
    EXPECT_EQ(Picture(again, "second"), "60x30");
    EXPECT_EQ(CountRequests("contentDownloadUrl"), 2u) << "only the icons never received";
}

// The transport goes offline before Run, so the login itself fails and no download can start. Four
// of the five entries are still listed, without pictures; the fifth is dropped for its icon name.
TEST_F(PromotionDownloadTest, OfflineTheFeedStillComesFromTheGame) {
    transport_->SetOffline(true);
    const PromotionGameManager& feed = Run();
    EXPECT_FALSE(BackendManager::instance->IsLoginedBackend());
    EXPECT_EQ(Picture(feed, "first"), "none");
    EXPECT_EQ(Picture(feed, "second"), "none");
    EXPECT_EQ(feed._highlyPromotionGameList.size(), 4u);
}

}  // namespace

}  // namespace promotion_download_test
