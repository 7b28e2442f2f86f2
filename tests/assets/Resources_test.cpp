/*
 * Checks loading by path from the "Resources" folder under the store's root. Unlike the store's
 * handles, these calls return their result directly, so no frames are stepped. The fixture writes
 * a small tree of clips, text and one object description, and the tests look up single entries,
 * whole folders and instances. Something absent gives null or an empty list, while an invalid
 * path, a malformed file or a wrong kind throws.
 */
#include "platform/assets/Resources.h"

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"

namespace resources_test {

namespace {

using platform::assets::AssetError;
using platform::assets::AssetKind;
using platform::assets::Resources;

// The tree is laid out for the edge cases: a clip with its own name, clips named after their
// files, a subfolder and a file in "Music" that is no clip.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        root.Write("Resources/Music/Music_InGame.clip",
                   R"({"name": "Music_InGame", "length": 96.5})");
        root.Write("Resources/Music/Sound_Button.clip", R"({"length": 0.25})");
        root.Write("Resources/Music/README.txt", "not a clip");
        root.Write("Resources/Music/Extra/Sound_GetCoin.clip", R"({"length": 1})");
        root.Write("Resources/WeaponDescription/WeaponDescription.json", R"({"weapons": []})");
        root.Write("Resources/PromotionFeed.txt", "feed");
        // "Marker" is not a registered type at this point; the last test depends on that for its
        // first check.
        root.Write("Resources/LoadingOnce/LoadingOnce.prefab",
                   R"({"name": "Boot", "components": [{"type": "Marker"}]})");
    }
    assettest::TempAssetRoot root;
};

class Marker : public platform::engine::Behaviour {};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndSharesWhileHeld) {
    auto text = Resources::Load("WeaponDescription/WeaponDescription");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind(), AssetKind::Text);
    EXPECT_EQ(text->text(), R"({"weapons": []})");
    // `text` still holds the asset, so a second load returns the same object. The full file name
    // leads to it as well.
    EXPECT_EQ(Resources::Load("WeaponDescription/WeaponDescription"), text);
    EXPECT_EQ(Resources::Load("WeaponDescription/WeaponDescription.json"), text);
    EXPECT_EQ(Resources::Load("WeaponDescription/Missing"), nullptr);
    EXPECT_EQ(Resources::Load("NoFolder/Missing"), nullptr);
    ASSERT_NE(Resources::Load("PromotionFeed"), nullptr);  // at the top of the folder
    EXPECT_EQ(Resources::Load("PromotionFeed")->text(), "feed");
    // A path that climbs out of the folder is an error, not a missing resource, so it throws
    // instead of giving null.
    EXPECT_THROW(Resources::Load("../Assets/x"), AssetError);
}

TEST_F(ResourcesTest, LoadAllGivesClipsInPathOrder) {
    const auto clips = Resources::LoadAllAudioClips("Music");
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->name(), "Sound_GetCoin");  // "Extra/..." sorts first
    EXPECT_EQ(clips[1]->name(), "Music_InGame");
    EXPECT_FLOAT_EQ(clips[1]->length(), 96.5f);
    EXPECT_EQ(clips[2]->name(), "Sound_Button");  // named after its file
    // The three clips plus README.txt, which the clip-only call leaves out. Both calls include
    // subfolders.
    EXPECT_EQ(Resources::LoadAll("Music").size(), 4u);
    EXPECT_TRUE(Resources::LoadAll("Nothing here").empty());
}

TEST_F(ResourcesTest, MalformedClipDescriptionsAreRejectedWithTheirAddress) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "\"length\" is missing"},
        {R"({"length": -1})", "at least 0"},
        {R"({"length": 1, "loop": true})", "unknown member"},
        {R"({"name": "", "length": 1})", "non-empty"},
        {"[1]", "expected an object"},
        {"{", "invalid JSON"},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(content);
        // Every case writes the same file, so the reset keeps an earlier result from being reused.
        // It drops the root as well, hence the next line.
        platform::engine::Process::Reset();
        platform::assets::AssetStore::SetRoot(root.path().string());
        root.Write("Resources/Bad/Clip.clip", content);
        try {
            Resources::Load("Bad/Clip");
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            // The load is asked without an extension, but the error must name the actual file.
            EXPECT_NE(std::string(e.what()).find("Resources/Bad/Clip.clip"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResourcesTest, InstantiatesAnObjectDescription) {
    // Has to come before the registration below; the same call succeeds once the type is known.
    EXPECT_THROW(Resources::Instantiate("LoadingOnce/LoadingOnce"), AssetError);  // unknown type
    platform::assets::ComponentRegistry::Register(
        "Marker", [](platform::engine::GameObject& object, const nlohmann::json&) {
            object.AddComponent<Marker>();
        });
    platform::engine::GameObject* boot = Resources::Instantiate("LoadingOnce/LoadingOnce");
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->name(), "Boot");
    EXPECT_NE(boot->GetComponent<Marker>(), nullptr);
    // An absent description gives null, while an existing asset of another kind throws.
    EXPECT_EQ(Resources::Instantiate("LoadingOnce/Nothing"), nullptr);
    EXPECT_THROW(Resources::Instantiate("WeaponDescription/WeaponDescription"), AssetError);
}

}  // namespace

}  // namespace resources_test
