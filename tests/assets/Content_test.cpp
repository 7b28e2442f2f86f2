// The authored content the game loads by address and from its built-in resources.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/assets/PrefabDescription.h"
#include "platform/assets/Resources.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace content_test {

namespace {

using platform::assets::AssetKind;
using platform::assets::AssetStore;
using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::assets::Resources;

// Checks the real content folders instead of a temporary root. Catalogue and Column read the
// source tables directly, and the tests turn their entries into addresses to load, so an entry
// without a matching asset fails here.
class ContentTest : public testing::Test {
protected:
    // The root is the project's asset folder, given by the build as a macro. Tests here read from
    // it and write nothing.
    void SetUp() override { AssetStore::SetRoot(WAVESHOT_ASSET_DIR); }

    // Reads the weapon catalogue from the source tree, bypassing the store. Malformed JSON throws
    // from the parser and so fails the calling test.
    static nlohmann::json Catalogue() {
        return nlohmann::json::parse(platform::engine::FileSystem::ReadAllText(
            std::string(WAVESHOT_SOURCE_DIR) + "/content/resources/Weapons/WeaponCatalogue.json"));
    }

    // The values of one column of a config table source.
    static std::vector<std::string> Column(const std::string& table, const std::string& column) {
        // Cells are split at bare commas with no support for quotes, so a quoted comma would shift
        // the columns after it. With a header of "id,icon", asking for "icon" gives index 1, and
        // the row "7,a.png" yields "a.png".
        std::ifstream in(std::string(WAVESHOT_SOURCE_DIR) + "/content/config/" + table + ".csv");
        std::string line;
        std::getline(in, line);
        std::vector<std::string> header;
        std::stringstream names(line);
        for (std::string cell; std::getline(names, cell, ',');) {
            header.push_back(cell);
        }
        std::size_t index = 0;
        // Ends at header.size() when the column is absent, which the check below turns into a
        // failure. A file that can't be opened ends there too, as its header is empty.
        while (index < header.size() && header[index] != column) {
            ++index;
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one. Execution goes on after a failure.
        EXPECT_LT(index, header.size()) << table << " has no column " << column;
        std::vector<std::string> values;
        while (std::getline(in, line)) {
            std::stringstream cells(line);
            std::size_t i = 0;
            for (std::string cell; std::getline(cells, cell, ','); ++i) {
                // Empty cells are left out, so a row without a picture adds no address. The index
                // still advances over them, which keeps the later cells in line with the header.
                if (i == index && !cell.empty()) {
                    values.push_back(cell);
                }
            }
        }
        return values;
    }
};

// The list has 13 distinct addresses of mixed kinds. At one asset per frame, 12 steps leave the
// batch one short, and the thirteenth delivers the last asset and completes it.
TEST_F(ContentTest, StartUpAddressesLoadOnePerFrameWithTheirKinds) {
    const std::vector<std::pair<std::string, AssetKind>> startUp = {
        {"Assets/AddressableRes/Language/cn.xml", AssetKind::Text},
        {"Assets/AddressableRes/Language/en.xml", AssetKind::Text},
        {"Assets/FGUI/Res/Common_bh9b8c.wav", AssetKind::Audio},
        {"Assets/FGUI/Res/Loding_atlas0.png", AssetKind::Image},
        {"Assets/FGUI/Res/Loding_atlas_bh9b1.png", AssetKind::Image},
        {"Assets/FGUI/Res/Loding_fui.bytes", AssetKind::Bytes},
        {"Assets/FGUI/Res/Common_atlas0.png", AssetKind::Image},
        {"Assets/FGUI/Res/Common_fui.bytes", AssetKind::Bytes},
        {"Assets/Config/Dict/HeadIconInfo.bytes", AssetKind::Bytes},
        {"Assets/Config/Dict/ItemInfo.bytes", AssetKind::Bytes},
        {"Assets/Config/Dict/LanguageInfo.bytes", AssetKind::Bytes},
        {"Assets/Config/Dict/SevenDayInfo.bytes", AssetKind::Bytes},
        {"Assets/Config/Dict/LuckDrawInfo.bytes", AssetKind::Bytes},
    };
    std::vector<std::string> addresses;
    for (const auto& entry : startUp) {
        addresses.push_back(entry.first);
    }
    int delivered = 0;
    AsyncOperationHandle handle = AssetStore::LoadAssetsAsync(
        addresses, [&](const platform::assets::AssetPtr&) { ++delivered; });
    platform::engine::FrameLoop::Step(12);
    EXPECT_EQ(delivered, 12);
    EXPECT_FALSE(handle.IsDone());
    platform::engine::FrameLoop::Step();
    // Stops the test on failure, since the results would then be empty and the indexing below
    // would run out of range.
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.OperationException();
    ASSERT_EQ(handle.Results().size(), startUp.size());
    for (std::size_t i = 0; i < startUp.size(); ++i) {
        // Results follow the order of the request, which is what allows comparison by index.
        EXPECT_EQ(handle.Results()[i]->address(), startUp[i].first);
        EXPECT_EQ(handle.Results()[i]->kind(), startUp[i].second) << startUp[i].first;
        EXPECT_GT(handle.Results()[i]->size(), 0u) << startUp[i].first;
    }
    // Index 2 is the .wav entry, so inserting a line above it in the list means changing this
    // index. The clip takes its name from the file, without the extension.
    EXPECT_EQ(handle.Results()[2]->audioClip()->name(), "Common_bh9b8c");
}

TEST_F(ContentTest, EffectsAndWeaponModelsInstantiateByAddress) {
    std::vector<std::string> addresses = {"Assets/Art/prefab/effect/Flame.prefab",
                                          "Assets/Art/prefab/effect/huoxing2_shouye.prefab"};
    const nlohmann::json catalogue = Catalogue();
    // The prefab's address is built from the weapon's display name, so renaming a weapon in the
    // catalogue without renaming its prefab breaks this test.
    for (const auto& weapon : catalogue["weapons"]) {
        addresses.push_back("Assets/AddressableRes/GunPrefab/" +
                            weapon["displayName"].get<std::string>() + ".prefab");
    }
    // The handles are kept because an instance goes away when its handle is released, and the
    // checks below still need it.
    std::vector<AsyncOperationHandle> handles;
    for (const auto& address : addresses) {
        handles.push_back(AssetStore::InstantiateAsync(address));
    }
    // Every address is an operation of its own, so they don't queue behind one another as the
    // assets of one batch do, and two steps are enough however many weapons there are.
    platform::engine::FrameLoop::Step(2);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(addresses[i]);
        ASSERT_EQ(handles[i].Status(), AsyncOperationStatus::Succeeded)
            << handles[i].OperationException();
        ASSERT_NE(handles[i].Instance(), nullptr);
        EXPECT_EQ(handles[i].Instance()->name(), handles[i].Result()->name());
    }
}

// Gathers pictures from two tables and the catalogue into one batch. An icon used by several rows
// does no harm, as a batch loads a repeated address once.
TEST_F(ContentTest, PicturesReferencedByTablesAndCatalogueExist) {
    std::vector<std::string> addresses;
    for (const auto& icon : Column("ItemInfo", "icon")) {
        addresses.push_back("Assets/AddressableRes/ICON/" + icon);
    }
    for (const auto& icon : Column("HeadIconInfo", "headIcon")) {
        addresses.push_back("Assets/AddressableRes/ICON/" + icon);
    }
    // These two are listed by hand and do not come from the table columns read above.
    addresses.push_back("Assets/AddressableRes/ICON/icon105-2.png");
    addresses.push_back("Assets/AddressableRes/ICON/icon99.png");
    const nlohmann::json catalogue = Catalogue();
    for (const auto& weapon : catalogue["weapons"]) {
        // The catalogue stores complete addresses, whereas the tables hold file names that need
        // the folder put in front.
        addresses.push_back(weapon["whiteGunSprite"].get<std::string>());
        addresses.push_back(weapon["shopGunSprite"].get<std::string>());
    }
    AsyncOperationHandle handle = AssetStore::LoadAssetsAsync(addresses);
    // The number of frames depends on the content, one for each distinct picture, so the loop runs
    // until the handle is done. The limit of 1000 keeps a stuck load from hanging the test, and
    // would have to grow with a larger set.
    ASSERT_TRUE(platform::engine::FrameLoop::RunUntil([&] { return handle.IsDone(); }, 1000));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.OperationException();
    for (const auto& asset : handle.Results()) {
        EXPECT_EQ(asset->kind(), AssetKind::Image) << asset->address();
        EXPECT_GT(asset->image().width, 0);
    }
}

TEST_F(ContentTest, MusicResourcesHoldOneClipPerSoundName) {
    // A multiset keeps duplicates, so two clips sharing a name fail the comparison; a plain set
    // would hide the second.
    std::multiset<std::string> names;
    for (const auto& clip : Resources::LoadAllAudioClips("Music")) {
        names.insert(clip->name());
        EXPECT_GT(clip->length(), 0.0f) << clip->name();
    }
    // The comparison is exact: adding, removing or renaming a clip in the folder means changing
    // this list too.
    const std::multiset<std::string> expected = {
        "Music_MainInterface", "Music_InGame", "Sound_Button", "Sound_HeadShoot",
        "Sound_GetCoin",       "getReward",    "LuckDraw"};
    EXPECT_EQ(names, expected);
}

// Inspects the description without building the object, so the component type needs no
// registration here.
TEST_F(ContentTest, BootResourceDescribesTheBootObject) {
    const auto boot = Resources::Load("LoadingOnce/LoadingOnce");
    ASSERT_NE(boot, nullptr);
    ASSERT_EQ(boot->kind(), AssetKind::Prefab);
    // Refers into the loaded asset, so `boot` must stay alive while `root` is used.
    const auto& root = boot->prefab().root();
    // The object's name ends in "s" while the resource path does not; the two are separate names.
    EXPECT_EQ(root.name, "LoadingOnces");
    ASSERT_EQ(root.components.size(), 1u);
    EXPECT_EQ(root.components[0].type, "LoadingOnces");
    ASSERT_NE(Resources::Load("WeaponDescription/WeaponDescription"), nullptr);
}

}  // namespace

}  // namespace content_test
