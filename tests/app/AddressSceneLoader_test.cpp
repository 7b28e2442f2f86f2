/*
 * Runs AddressSceneLoader frame by frame and checks what its progress, complete and error handlers
 * report, which scene ends up active and how long the carrier object lives. The tests call Load,
 * attach their listeners and only then step FrameLoop, so a listener is in place before the frames
 * that report to it. The fixture registers a builder for two scenes, each creating one root object
 * named after its scene, so the live objects tell which scene was built.
 */
#include "app/AddressSceneLoader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace address_scene_loader_test {

using platform::assets::AssetStore;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::SceneManager;

namespace {

const std::string kCarrier(AddressSceneLoader::kCarrierName);

class AddressSceneLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* scene : {"Main", "Start"}) {
            const std::string root = std::string(scene) + "Root";
            // The builder runs long after this loop has ended, so it captures root by value.
            SceneManager::RegisterBuilder(scene, [root] { GameObject::Create(root); });
        }
    }

    // Looks the carrier up afresh on each call, since a pointer kept across frames would dangle
    // once the object is destroyed; null means it is gone.
    static GameObject* Carrier() { return GameObject::Find(kCarrier); }
};

TEST_F(AddressSceneLoaderTest, ReportsProgressEveryFrameThenCompletesAndDestroysTheCarrier) {
    GameObject::Create("OldSceneObject");
    AddressSceneLoader* loader = AddressSceneLoader::Load("Assets/Scenes/Main.unity");
    std::vector<double> progress;
    int completions = 0;
    bool carrierAliveAtCompletion = false;
    loader->loaderProgressHandler.Add([&](double p) { progress.push_back(p); });
    loader->loaderCompleteHandler.Add([&] {
        ++completions;
        // Sampled inside the handler, because after the run the carrier is gone either way and the
        // order of the two events could no longer be seen.
        carrierAliveAtCompletion = Carrier() != nullptr;
    });
    ASSERT_NE(Carrier(), nullptr);
    EXPECT_EQ(&loader->gameObject(), Carrier());
    EXPECT_TRUE(loader->__loading);

    // The bound makes a load that never completes end with done false instead of running on.
    const bool done = FrameLoop::RunUntil([&] { return completions > 0; }, 60);
    ASSERT_TRUE(done);
    // Taken before three extra frames, so that a late report or a second completion in those
    // frames would show up in the checks below.
    const std::size_t framesBeforeCompletion = progress.size();
    FrameLoop::Step(3);

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(carrierAliveAtCompletion);
    EXPECT_EQ(Carrier(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("OldSceneObject"), nullptr);

    // One report per frame while loading, rising from below 1 and never falling.
    ASSERT_GE(framesBeforeCompletion, 3u);
    EXPECT_EQ(progress.size(), framesBeforeCompletion);  // none after the carrier went
    EXPECT_LT(progress.front(), 1.0);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
        EXPECT_LE(progress[i], 1.0);
    }
}

TEST_F(AddressSceneLoaderTest, WithoutCompleteListenerTheCarrierStaysAndKeepsReporting) {
    // A bare scene name works here as the asset path does in the first test; both end with a scene
    // named "Main".
    AddressSceneLoader* loader = AddressSceneLoader::Load("Main");
    std::vector<double> progress;
    loader->loaderProgressHandler.Add([&](double p) { progress.push_back(p); });
    FrameLoop::Step(30);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    ASSERT_NE(Carrier(), nullptr);
    // Thirty steps give thirty reports, so reporting goes on after the scene is in, with 1.0 as
    // the last value.
    EXPECT_EQ(progress.size(), 30u);
    EXPECT_EQ(progress.back(), 1.0);
}

TEST_F(AddressSceneLoaderTest, LoadersShareOneCarrierAndGoWithIt) {
    AddressSceneLoader* first = AddressSceneLoader::Load("Main");
    AddressSceneLoader* second = AddressSceneLoader::Load("Main");
    EXPECT_EQ(&first->gameObject(), &second->gameObject());
    EXPECT_EQ(Carrier()->GetComponents<AddressSceneLoader>().size(), 2u);

    int completions = 0;
    first->loaderCompleteHandler.Add([&] { ++completions; });
    second->loaderCompleteHandler.Add([&] { ++completions; });
    FrameLoop::Step(30);
    // The first completion takes down the shared carrier and the other loader with it, so the
    // second handler may not get its turn; one completion is enough.
    EXPECT_GE(completions, 1);
    EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(AddressSceneLoaderTest, LoadStartedFromACompletionGetsANewCarrier) {
    AddressSceneLoader* first = AddressSceneLoader::Load("Main");
    AddressSceneLoader* next = nullptr;
    int nextCompletions = 0;
    first->loaderCompleteHandler.Add([&] {
        // This Load runs while the first carrier still exists. Were the new loader put on that
        // carrier, it would be destroyed with it and nextCompletions would stay 0.
        next = AddressSceneLoader::Load("Start");
        next->loaderCompleteHandler.Add([&] { ++nextCompletions; });
    });
    FrameLoop::Step(60);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(nextCompletions, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(AddressSceneLoaderTest, FailedLoadRaisesTheErrorListInsteadOfCompleting) {
    // The failure is keyed by the same path that Load gets below, and its text has to come back in
    // the error message.
    AssetStore::InjectFailure("Assets/Scenes/Main.unity", "no disk");
    AddressSceneLoader* loader = AddressSceneLoader::Load("Assets/Scenes/Main.unity");
    std::vector<std::string> errors;
    int completions = 0;
    loader->loaderErrorHandler.Add([&](const std::string& msg) { errors.push_back(msg); });
    loader->loaderCompleteHandler.Add([&] { ++completions; });
    FrameLoop::Step(10);
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no disk"), std::string::npos);
    // With a listener attached, a failure ends the carrier just as a completion does.
    EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(AddressSceneLoaderTest, FailureWithoutErrorListenerIsLoggedAndReportingStops) {
    // Has to exist before the frames run, or the logged error would be missed.
    LogCapture capture;
    AddressSceneLoader* loader = AddressSceneLoader::Load("Assets/Scenes/Nowhere.unity");
    int reports = 0;
    loader->loaderProgressHandler.Add([&](double) { ++reports; });
    FrameLoop::Step(10);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));
    // Reading the loader here relies on the carrier staying alive when a failure finds no error
    // listener.
    EXPECT_FALSE(loader->__loading);
    const int before = reports;
    FrameLoop::Step(5);
    EXPECT_EQ(reports, before);
}

}  // namespace

}  // namespace address_scene_loader_test
