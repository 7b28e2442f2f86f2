// The game's image loader: which urls go to the asset store, and what a load reports.

#include "ui/framework/FGUILoader.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"

namespace fgui_loader_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::LogCapture;
using platform::engine::LogLevel;

class FGUILoaderTest : public testing::Test {
protected:
    // Writes real images under a temporary asset root, in two folders: one whose urls load by
    // address on their own, and one for which the tests set address mode.
    void SetUp() override {
        root_.Write("Assets/AddressableRes/ICON/icon99.png", assettest::TempAssetRoot::Png(64, 32));
        root_.Write("Assets/UI/flag.png", assettest::TempAssetRoot::Png(16, 16));
        // Counts finished loads, failed ones included.
        loader_->loadComplete = [this](FGUILoader&) { ++completions_; };
    }

    assettest::TempAssetRoot root_;
    std::shared_ptr<FGUILoader> loader_ = std::make_shared<FGUILoader>();
    int completions_ = 0;
};

TEST_F(FGUILoaderTest, AddressableResUrlsLoadByAddressWithoutTheFlag) {
    LogCapture log;
    loader_->SetUrl("Assets/AddressableRes/ICON/icon99.png");
    // SetUrl turned address mode on by itself, from the url; the test never sets it.
    EXPECT_TRUE(loader_->addressMode());
    FrameLoop::Step(2);
    // The texture is there after two frames. The assertion stops the test before a null texture is
    // read.
    ASSERT_NE(loader_->texture(), nullptr);
    EXPECT_EQ(loader_->texture()->width, 64);
    EXPECT_EQ(completions_, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Assets/AddressableRes/ICON/icon99.png加载完成"));
}

TEST_F(FGUILoaderTest, AFailedLoadIsMarkedAndLoggedNotRaised) {
    LogCapture log;
    loader_->SetAddressMode(true);
    loader_->SetUrl("Assets/UI/missing.png");
    FrameLoop::Step(2);
    EXPECT_TRUE(loader_->loadFailed());
    // A failure still reports completion, so a listener has to look at loadFailed to tell the two
    // apart.
    EXPECT_EQ(completions_, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Assets/UI/missing.png加载失败"));
}

TEST_F(FGUILoaderTest, BlankAddressesLoadNothing) {
    loader_->SetAddressMode(true);
    // Both urls go to the same loader in turn; neither counts as a load or as a failure.
    for (const char* url : {" ", ""}) {
        loader_->SetUrl(url);
        FrameLoop::Step(2);
        EXPECT_EQ(loader_->texture(), nullptr);
        EXPECT_FALSE(loader_->loadFailed());
    }
    EXPECT_EQ(completions_, 0);
}

TEST_F(FGUILoaderTest, DisposeDuringALoadDropsIt) {
    loader_->SetAddressMode(true);
    loader_->SetUrl("Assets/UI/flag.png");
    loader_->Dispose();
    // Gives the abandoned load time to finish, so a late callback would show.
    FrameLoop::Step(3);
    EXPECT_EQ(completions_, 0);
    // Disposing must also give up the hold on the cached asset.
    EXPECT_EQ(platform::assets::AssetStore::CacheReferenceCount("Assets/UI/flag.png"), 0);
}

}  // namespace

}  // namespace fgui_loader_test
