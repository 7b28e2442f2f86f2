/*
 * Checks how an image loader turns a url into a texture or a component. A package item is resolved
 * inside SetUrl, an asset store address gives its texture some frames later, and an external load
 * can be taken over by a subclass or by a callback. The fixture writes an icon under a temporary
 * root and registers the demo package before it makes the loader, so both sources exist when a
 * test sets a url. Tests that go through the asset store have to step the frame loop between
 * setting the url and reading the result.
 */
#include "platform/uikit/ImageLoader.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"
#include "tests/uikit/UikitTestSupport.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/ObjectFactory.h"
#include "platform/uikit/Package.h"

namespace image_loader_test {

namespace {

using namespace platform::uikit;
using platform::engine::FrameLoop;

class UIImageLoader : public testing::Test {
protected:
    void SetUp() override {
        root.Write("Assets/Icons/icon99.png", assettest::TempAssetRoot::Png(64, 32));
        Package::AddPackage("Assets/FGUI/Res/Demo", uitest::DemoPackage());
        loader = std::make_shared<ImageLoader>();
    }

    // Declared before the loader because members are destroyed in reverse order: the fixture lets
    // go of the loader first, then of the root its files came from.
    assettest::TempAssetRoot root;
    std::shared_ptr<ImageLoader> loader;
};

TEST_F(UIImageLoader, PackageItemsShowAtOnce) {
    loader->SetUrl("ui://demo0001img1");
    ASSERT_TRUE(loader->texture());
    EXPECT_EQ(loader->texture()->width, 32);
    EXPECT_FALSE(loader->loadFailed());

    // The first url names the item by package id and item id, this one by package name and item
    // name. A component item takes the place of the texture shown before.
    loader->SetUrl("ui://Demo/Row");
    EXPECT_FALSE(loader->texture());
    ASSERT_NE(loader->component(), nullptr);
    EXPECT_EQ(loader->component()->name(), "Row");

    // A failed lookup also drops the component of the previous url, so nothing stale stays on
    // show.
    loader->SetUrl("ui://Demo/Nothing");
    EXPECT_EQ(loader->component(), nullptr);
    EXPECT_TRUE(loader->loadFailed());

    loader->SetUrl("");
    EXPECT_FALSE(loader->loadFailed());
}

TEST_F(UIImageLoader, AddressesLoadFromTheAssetStoreInALaterFrame) {
    loader->SetAddressMode(true);
    loader->SetUrl("Assets/Icons/icon99.png");
    EXPECT_TRUE(loader->loading());
    EXPECT_FALSE(loader->texture());
    FrameLoop::Step(3);
    ASSERT_TRUE(loader->texture());
    EXPECT_EQ(loader->texture()->address, "Assets/Icons/icon99.png");
    EXPECT_EQ(loader->texture()->width, 64);
    EXPECT_FALSE(loader->loading());

    // The icon loaded above must not survive the failure of the url that replaced it.
    loader->SetUrl("Assets/Icons/missing.png");
    FrameLoop::Step(3);
    EXPECT_TRUE(loader->loadFailed());
    EXPECT_FALSE(loader->texture());
}

TEST_F(UIImageLoader, ALoadOvertakenByANewUrlIsDropped) {
    // The delay keeps the first load pending during the single step below, so the second url
    // overtakes it. The ten steps after that give the late result time to arrive and be ignored.
    platform::assets::AssetStore::InjectDelay("Assets/Icons/icon99.png", 5);
    root.Write("Assets/Icons/other.png", assettest::TempAssetRoot::Png(8, 8));
    loader->SetUrl("Assets/Icons/icon99.png");
    FrameLoop::Step(1);
    loader->SetUrl("Assets/Icons/other.png");
    FrameLoop::Step(10);
    ASSERT_TRUE(loader->texture());
    EXPECT_EQ(loader->texture()->address, "Assets/Icons/other.png");
    // The overtaken load may not keep a reference to its asset, or the count would stay above 0.
    EXPECT_EQ(platform::assets::AssetStore::CacheReferenceCount("Assets/Icons/icon99.png"), 0);

    loader->Dispose();
    EXPECT_EQ(platform::assets::AssetStore::CacheReferenceCount("Assets/Icons/other.png"), 0);
}

// A game's own loader class: replaces the external load, reports back by itself.
class RecordingLoader : public ImageLoader {
public:
    std::string asked;
    int freed = 0;

protected:
    // Reports success before it returns, so the texture is there without a frame step.
    void LoadExternal() override {
        asked = url();
        OnExternalLoadSuccess(Texture::Make(url(), 1, 1));
    }
    void FreeExternal(const std::shared_ptr<const Texture>&) override { ++freed; }
};

TEST_F(UIImageLoader, TheRegisteredLoaderClassServesEveryLoaderPart) {
    // Registered before the component is built, since its loader part is created inside
    // CreateObject.
    ObjectFactory::SetLoaderExtension<RecordingLoader>();
    PackageData data;
    data.id = "load0001";
    data.name = "Load";
    ItemData item;
    item.id = "a";
    item.name = "A";
    PartData part = uitest::Part("n0", "Ad_icon", ElementKind::Loader);
    part.url = "Assets/AddressableRes/icon.png";
    item.parts.push_back(part);
    data.items.push_back(item);
    Package::AddPackage("Assets/FGUI/Res/Load", data);

    auto built = std::dynamic_pointer_cast<Component>(Package::CreateObject("Load", "A"));
    // Held: disposing the component frees its parts.
    const auto held = std::dynamic_pointer_cast<RecordingLoader>(built->SharedChildAt(0));
    RecordingLoader* icon = held.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->asked, "Assets/AddressableRes/icon.png");
    EXPECT_TRUE(icon->texture());
    icon->SetUrl("Assets/AddressableRes/other.png");
    // The new url gives up the first texture, and disposal gives up the second, hence 1 and then
    // 2.
    EXPECT_EQ(icon->freed, 1);
    built->Dispose();
    EXPECT_EQ(icon->freed, 2);
}

TEST_F(UIImageLoader, TheDefaultExternalLoadCanBeReplaced) {
    int asked = 0;
    // The callback gets the loader that needs the load and must report the outcome on it. Here it
    // fails at once, so no frame step is needed.
    ImageLoader::SetDefaultExternalLoad([&](ImageLoader& target) {
        ++asked;
        target.OnExternalLoadFailed();
    });
    loader->SetUrl("Assets/Icons/icon99.png");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(loader->loadFailed());

    auto held = Texture::Make("held", 4, 4);
    // A texture set by hand clears the failure but leaves the url as it was.
    loader->SetTexture(held);
    EXPECT_EQ(loader->texture(), held);
    EXPECT_FALSE(loader->loadFailed());
    EXPECT_EQ(loader->url(), "Assets/Icons/icon99.png");
}

}  // namespace

}  // namespace image_loader_test
