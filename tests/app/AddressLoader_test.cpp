/*
 * Exercises the pooled asset loader against the asset store by stepping frames and comparing what
 * its listeners were told. A loader is taken with Create, given listeners, started with Load on a
 * list the caller keeps, and handed back with Recovery, which empties that list and drops the
 * listeners. Progress is raised once per loaded asset, followed by one completion, while a failed
 * asset ends the request with an error instead. The pool is shared static state, so the tests also
 * check its order, its refusal of duplicates and the reuse of a loader stopped midway.
 */
#include "app/AddressLoader.h"

#include <algorithm>
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"

namespace address_loader_test {

using platform::assets::AssetStore;
using platform::engine::FrameLoop;

namespace {

const std::string kCn = "Assets/AddressableRes/Language/cn.xml";
const std::string kEn = "Assets/AddressableRes/Language/en.xml";
const std::string kItems = "Assets/Config/Dict/ItemInfo.bytes";

// Everything a loader reports, in order: "progress:<v>", "complete:<names>:<data>", "error:<msg>".
class LoaderRecorder {
public:
    // The listeners capture `this`, so the recorder must stay in place and alive for as long as
    // the loader can still report. It does not unsubscribe; Recovery of the loader does that.
    explicit LoaderRecorder(AddressLoader& loader) {
        loader.loaderCompleteHandler.Add(
            [this](const AddressLoader::Assets& result, const std::any& data) {
                std::vector<std::string> names;
                for (const auto& asset : result) {
                    names.push_back(asset->name());
                }
                // Sorted so that the expected text does not depend on the order in which the
                // loader lists its assets.
                std::sort(names.begin(), names.end());
                std::string line = "complete:";
                for (const auto& name : names) {
                    line += name + ",";
                }
                // The pointer form of any_cast gives null instead of throwing when the data is
                // absent or not a std::string; such a completion is written with "-".
                const auto* text = std::any_cast<std::string>(&data);
                events.push_back(line + ":" + (text ? *text : std::string("-")));
            });
        loader.loaderProgressHandler.Add(
            [this](float progress) { events.push_back("progress:" + std::to_string(progress)); });
        loader.loaderErrorHandler.Add(
            [this](const std::string& msg) { events.push_back("error:" + msg); });
    }
    std::vector<std::string> events;
};

class AddressLoaderTest : public testing::Test {
protected:
    void SetUp() override { apptest::UseCompiledContent(); }
};

// Returns the message of a std::runtime_error, or a fixed text when nothing was thrown, so a
// missing exception shows up as a mismatch. An exception of another kind passes through and fails
// the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST_F(AddressLoaderTest, ThreeAddressesTickOncePerAssetThenCompleteWithTheData) {
    auto loader = AddressLoader::Create();
    LoaderRecorder recorder(*loader);
    std::vector<std::string> urls{kCn, kEn, kItems};
    loader->Load(urls, std::string("ctx"));

    FrameLoop::Step(10);
    // Progress is the number of assets finished so far, not a fraction, and std::to_string writes
    // it with six decimals. "ItemInfo" precedes "cn" because upper-case letters sort before
    // lower-case ones.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"progress:1.000000", "progress:2.000000",
                                        "progress:3.000000", "complete:ItemInfo,cn,en,:ctx"}));
    EXPECT_EQ(loader->__loadIndex, 3);
}

TEST_F(AddressLoaderTest, EmptyAddressListIsRefused) {
    auto loader = AddressLoader::Create();
    std::vector<std::string> urls;
    EXPECT_EQ(ErrorOf([&] { loader->Load(urls); }), "加载内容未空！");
    // The refusal comes before anything is requested from the store, so no operation is left
    // running.
    EXPECT_EQ(AssetStore::RunningOperationCount(), 0);
}

TEST_F(AddressLoaderTest, FailedAssetRaisesTheStoreDescriptionAndNoCompletion) {
    // The second of three addresses fails: the first still ticks, then the error arrives, and the
    // third brings neither a tick nor a completion, which leaves two events.
    AssetStore::InjectFailure(kEn, "disk on fire");
    auto loader = AddressLoader::Create();
    LoaderRecorder recorder(*loader);
    std::vector<std::string> urls{kCn, kEn, kItems};
    loader->Load(urls);
    FrameLoop::Step(10);

    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "progress:1.000000");
    EXPECT_NE(recorder.events[1].find("error:"), std::string::npos);
    EXPECT_NE(recorder.events[1].find(kEn), std::string::npos);
    EXPECT_NE(recorder.events[1].find("disk on fire"), std::string::npos);
}

TEST_F(AddressLoaderTest, MissingAddressFailsTheRequest) {
    auto loader = AddressLoader::Create();
    LoaderRecorder recorder(*loader);
    std::vector<std::string> urls{"Assets/Nowhere/none.bytes"};
    loader->Load(urls);
    FrameLoop::Step(5);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_NE(recorder.events[0].find("Assets/Nowhere/none.bytes"), std::string::npos);
}

TEST_F(AddressLoaderTest, CreateTakesThePooledLoadersFirstInFirstOut) {
    auto first = AddressLoader::Create();
    auto second = AddressLoader::Create();
    ASSERT_NE(first, second);
    AddressLoader::Recovery(first);
    AddressLoader::Recovery(second);

    EXPECT_EQ(AddressLoader::Create(), first);
    EXPECT_EQ(AddressLoader::Create(), second);
    EXPECT_TRUE(AddressLoader::POOL.empty());
    // `first` and `second` still hold the old loaders, so the new one cannot be given the address
    // of either and the comparisons are meaningful.
    auto fresh = AddressLoader::Create();
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
}

TEST_F(AddressLoaderTest, PoolingTwiceIsRefused) {
    auto loader = AddressLoader::Create();
    AddressLoader::Recovery(loader);
    EXPECT_EQ(ErrorOf([&] { AddressLoader::Recovery(loader); }), "重复回收！");
    // The static and the member form share the same check, and the refused calls leave the pool
    // with its single entry.
    EXPECT_EQ(ErrorOf([&] { loader->Recovery(); }), "重复回收！");
    EXPECT_EQ(AddressLoader::POOL.size(), 1u);
}

TEST_F(AddressLoaderTest, RecoveryEmptiesTheCallersListDropsListenersAndPools) {
    auto loader = AddressLoader::Create();
    LoaderRecorder recorder(*loader);
    // The loader keeps a pointer to this list rather than a copy, so the list must outlive the
    // request. Recovery clears it through that pointer and then forgets it.
    std::vector<std::string> urls{kCn, kEn};
    loader->Load(urls, std::string("ctx"));
    FrameLoop::Step(1);  // mid-request
    loader->Recovery();

    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(loader->__urls, nullptr);
    EXPECT_FALSE(loader->__callBackData.has_value());
    EXPECT_FALSE(loader->loaderCompleteHandler.HasListeners());
    EXPECT_FALSE(loader->loaderProgressHandler.HasListeners());
    EXPECT_FALSE(loader->loaderErrorHandler.HasListeners());
    ASSERT_EQ(AddressLoader::POOL.size(), 1u);
    EXPECT_EQ(AddressLoader::POOL.front(), loader);

    // The stopped request reports nothing more, and the pooled loader serves a new one.
    FrameLoop::Step(5);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"progress:1.000000"}));
    auto reused = AddressLoader::Create();
    ASSERT_EQ(reused, loader);
    // A new recorder is needed because Recovery dropped the old listeners. Progress starts again
    // at 1 and the data is "-", so neither the count nor "ctx" survives from the stopped request.
    LoaderRecorder again(*reused);
    std::vector<std::string> next{kItems};
    reused->Load(next);
    FrameLoop::Step(5);
    EXPECT_EQ(again.events,
              (std::vector<std::string>{"progress:1.000000", "complete:ItemInfo,:-"}));
}

TEST_F(AddressLoaderTest, CompleteListenerMayRecycleTheLoader) {
    auto loader = AddressLoader::Create();
    std::vector<std::string> urls{kCn, kEn};
    std::size_t seen = 0;
    std::string data;
    loader->loaderCompleteHandler.Add(
        [&](const AddressLoader::Assets& result, const std::any& callBackData) {
            // Recovery runs while the completion is being raised, and result and data are read
            // after it. Both must therefore stay valid although the loader has already cleared its
            // own callback data and listeners.
            loader->Recovery();
            seen = result.size();
            data = std::any_cast<std::string>(callBackData);
        });
    loader->Load(urls, std::string("ctx"));
    FrameLoop::Step(5);
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(data, "ctx");
    EXPECT_EQ(AddressLoader::POOL.size(), 1u);
}

TEST_F(AddressLoaderTest, DestroyingALoaderStopsItsRequest) {
    auto loader = AddressLoader::Create();
    int ticks = 0;
    loader->loaderProgressHandler.Add([&](float) { ++ticks; });
    std::vector<std::string> urls{kCn, kEn, kItems};
    loader->Load(urls);
    FrameLoop::Step(1);
    // Drops the last owner in the middle of the request. The destructor has to stop the operation
    // in the store, or a later frame would call back into a destroyed loader.
    loader.reset();
    FrameLoop::Step(5);
    // One tick from the single frame before the destruction; the five frames after it add none.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(AssetStore::RunningOperationCount(), 0);
}

}  // namespace

}  // namespace address_loader_test
