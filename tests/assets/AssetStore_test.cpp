/*
 * Drives the asset store by hand, one frame at a time, and checks what its handles report. A
 * typical test starts an operation, steps the frame loop a known number of frames, then compares
 * delivery frames, completion and cache state with exact figures. Those frame numbers are
 * absolute, the first step being frame 1, so an extra step ahead of a load shifts the expected
 * results. Listeners can be attached after the load call returns, because nothing is delivered
 * before the next step. Root, cache, injections and frame count are shared by the whole process,
 * so a test that needs a clean start resets it and sets the root again.
 */
#include "platform/assets/AssetStore.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace asset_store_test {

namespace {

using platform::assets::AssetError;
using platform::assets::AssetPtr;
using platform::assets::AssetStore;
using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;

// Three small text assets and an image under a temporary root.
class AssetStoreTest : public testing::Test {
protected:
    // `root` is already constructed here, so the store points at the temporary folder when the
    // files are written. Later checks depend on these exact contents: "beta" is compared as text
    // and 32 by 16 as the picture size.
    void SetUp() override {
        root.Write("Assets/Data/a.txt", "alpha");
        root.Write("Assets/Data/b.txt", "beta");
        root.Write("Assets/Data/c.txt", "gamma");
        root.Write("Assets/Art/icon.png", assettest::TempAssetRoot::Png(32, 16));
    }

    // Frame numbers at which each asset arrived, and the completion's frame and status.
    struct Recording {
        std::vector<std::string> names;
        std::vector<int> frames;
        // Stays at -1 when no completion arrives, which no expected frame number can match.
        int completedFrame = -1;
        // A count instead of a flag, so that a second completion call would also show up.
        int completions = 0;
        AsyncOperationStatus status = AsyncOperationStatus::None;
        std::string error;
    };

    // Starts a batch load whose callbacks write into `rec`. They hold it by reference, so `rec`
    // must outlive every frame step in which the operation can still run.
    AsyncOperationHandle LoadRecorded(const std::vector<std::string>& addresses, Recording& rec) {
        AsyncOperationHandle handle =
            AssetStore::LoadAssetsAsync(addresses, [&rec](const AssetPtr& asset) {
                rec.names.push_back(asset->name());
                rec.frames.push_back(Time::frameCount());
            });
        // The status and error are copied while the listener runs, so they show what a listener
        // sees at completion, not what the handle says later.
        handle.Completed().Add([&rec](const AsyncOperationHandle& h) {
            ++rec.completions;
            rec.completedFrame = Time::frameCount();
            rec.status = h.Status();
            rec.error = h.OperationException();
        });
        return handle;
    }

    // Constructing this member installs the temporary folder as the store's root, and destroying
    // it removes the folder, so each test works on its own files.
    assettest::TempAssetRoot root;
};

TEST_F(AssetStoreTest, BatchDeliversOneAssetPerFrameThenCompletesInTheLastFrame) {
    Recording rec;
    // A repeated address is loaded once.
    AsyncOperationHandle handle = LoadRecorded(
        {"Assets/Data/a.txt", "Assets/Data/b.txt", "Assets/Data/a.txt", "Assets/Data/c.txt"}, rec);
    // The load call only queues work: even the first asset waits for a frame.
    EXPECT_TRUE(rec.names.empty());
    EXPECT_FALSE(handle.IsDone());

    // Three distinct assets need three frames. The two spare ones would expose a further delivery
    // or a second completion.
    FrameLoop::Step(5);

    EXPECT_EQ(rec.names, (std::vector<std::string>{"a", "b", "c"}));
    // The repeated "a" takes up no frame. If it did, "c" would arrive in frame 4 instead of 3.
    EXPECT_EQ(rec.frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rec.completions, 1);
    EXPECT_EQ(rec.completedFrame, 3);
    EXPECT_EQ(rec.status, AsyncOperationStatus::Succeeded);
    // Results hold the distinct addresses in the order they were first asked for, so index 1 is
    // "b".
    ASSERT_EQ(handle.Results().size(), 3u);
    EXPECT_EQ(handle.Results()[1]->text(), "beta");
    EXPECT_EQ(handle.Results()[1]->address(), "Assets/Data/b.txt");
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0f);
    // A finished operation stops counting as running even though its handle is still held.
    EXPECT_EQ(AssetStore::RunningOperationCount(), 0);
}

// Runs `action` in its Update of the given frame.
class FrameAction : public platform::engine::Behaviour {
public:
    // The component must be added before the given frame's updates run. The comparison is for
    // equality, so a frame that has already passed is not made up for.
    FrameAction(int frame, std::function<void()> action)
        : frame_(frame), action_(std::move(action)) {}
    void Update() override {
        if (Time::frameCount() == frame_) {
            action_();
        }
    }

private:
    int frame_;
    std::function<void()> action_;
};

// The first request comes from inside an update, unlike the other batches, which are asked for
// between frames. Work asked for in frame 2 must not begin until frame 3.
TEST_F(AssetStoreTest, LoadAskedDuringAFrameStartsInTheNextFrame) {
    Recording rec;
    AsyncOperationHandle handle;
    GameObject::Create("Asker")->AddComponent<FrameAction>(
        2, [&] { handle = LoadRecorded({"Assets/Data/a.txt"}, rec); });
    FrameLoop::Step(2);
    // The handle is assigned inside the action, so a valid handle proves that the action ran in
    // frame 2.
    ASSERT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsDone());
    FrameLoop::Step();
    EXPECT_EQ(rec.frames, (std::vector<int>{3}));
    EXPECT_EQ(rec.completedFrame, 3);
}

// Each case loads a good asset followed by a bad one. "a" arrives in frame 1, the bad address
// fails in frame 2, and that failure completes the batch.
TEST_F(AssetStoreTest, FailedBatchNamesTheAddressAndGivesNoPartialResult) {
    struct Case {
        const char* label;
        std::string bad;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // root and the address are passed in.
        void (*prepare)(const assettest::TempAssetRoot&, const std::string&);
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"missing", "Assets/Data/none.txt", [](const auto&, const std::string&) {},
         "Assets/Data/none.txt"},
        {"not a png", "Assets/Art/broken.png",
         [](const auto& r, const std::string& a) { r.Write(a, "not an image"); }, "not a PNG"},
        {"bad description", "Assets/Art/broken.prefab",
         [](const auto& r, const std::string& a) { r.Write(a, "{\"name\": 3}"); },
         "expected a string"},
        {"injected", "Assets/Data/c.txt",
         [](const auto&, const std::string& a) { AssetStore::InjectFailure(a, "disk on fire"); },
         "disk on fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The reset restarts the frame count, which is why every case can expect completion in
        // frame 2. It also drops the store's root, so the root has to be set again before loading.
        platform::engine::Process::Reset();
        AssetStore::SetRoot(root.path().string());
        // Must follow the reset, which would otherwise discard the injected failure. Files written
        // to disk are not affected by it.
        c.prepare(root, c.bad);
        Recording rec;
        AsyncOperationHandle handle = LoadRecorded({"Assets/Data/a.txt", c.bad}, rec);
        FrameLoop::Step(4);
        EXPECT_EQ(rec.names, (std::vector<std::string>{"a"}));
        EXPECT_EQ(rec.completions, 1);
        EXPECT_EQ(rec.completedFrame, 2);
        EXPECT_EQ(rec.status, AsyncOperationStatus::Failed);
        // The error has to name the failing address as well as the reason, since a batch error
        // without the address would not tell which asset was at fault.
        EXPECT_NE(rec.error.find(c.bad), std::string::npos) << rec.error;
        EXPECT_NE(rec.error.find(c.mentions), std::string::npos) << rec.error;
        // A failed batch exposes no results, although "a" was already handed to the per-asset
        // callback.
        EXPECT_TRUE(handle.Results().empty());
        EXPECT_NE(handle.ToString().find("status=Failed"), std::string::npos);
        // The asset delivered before the failure is no longer held.
        EXPECT_FALSE(AssetStore::IsCached("Assets/Data/a.txt"));
    }
}

// "a" arrives in frame 1. "b" would be due in frame 2, and the delay of 3 moves it to frame 5. "c"
// waits its turn and follows in frame 6, so later assets shift but gain no delay of their own.
TEST_F(AssetStoreTest, InjectedDelayPostponesOnlyThatAddress) {
    AssetStore::InjectDelay("Assets/Data/b.txt", 3);
    Recording rec;
    AsyncOperationHandle handle =
        LoadRecorded({"Assets/Data/a.txt", "Assets/Data/b.txt", "Assets/Data/c.txt"}, rec);
    FrameLoop::Step(10);
    EXPECT_EQ(rec.frames, (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(rec.completedFrame, 6);

    AssetStore::ClearInjection("Assets/Data/b.txt");
    Recording again;
    AsyncOperationHandle second = LoadRecorded({"Assets/Data/b.txt"}, again);
    // A batch of one needs a single frame once the delay is gone.
    FrameLoop::Step();
    EXPECT_EQ(again.completions, 1);
}

// Both injections apply to the same address: without the delay the failure would come in frame 1,
// and the delay of 2 moves it to frame 3. The message checked is the default one, as none is
// passed.
TEST_F(AssetStoreTest, DelayedFailureFailsLate) {
    AssetStore::InjectDelay("Assets/Data/a.txt", 2);
    AssetStore::InjectFailure("Assets/Data/a.txt");
    Recording rec;
    AsyncOperationHandle handle = LoadRecorded({"Assets/Data/a.txt"}, rec);
    FrameLoop::Step(5);
    EXPECT_EQ(rec.completedFrame, 3);
    EXPECT_EQ(rec.status, AsyncOperationStatus::Failed);
    EXPECT_NE(rec.error.find("injected failure"), std::string::npos);
}

// The two handles overlap on "b", so releasing the first must drop "a" from the cache and leave
// "b" for the second.
TEST_F(AssetStoreTest, ReleasingAHandleFreesOnlyWhatItAloneHeld) {
    AsyncOperationHandle first =
        AssetStore::LoadAssetsAsync({"Assets/Data/a.txt", "Assets/Data/b.txt"});
    AsyncOperationHandle second = AssetStore::LoadAssetAsync("Assets/Data/b.txt");
    // The operations run side by side. The longer one needs two frames, so three steps finish
    // both.
    FrameLoop::Step(3);
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(AssetStore::CacheReferenceCount("Assets/Data/b.txt"), 2);
    // Shared, not read twice: the same object.
    EXPECT_EQ(first.Results()[1], second.Result());
    // Two files were read for three requested assets.
    EXPECT_EQ(AssetStore::ReadCount(), 2);

    // Acquire raises the handle's count from one to two, so the first Release brings it back to
    // one and the next ends it.
    first.Acquire();
    first.Release();
    EXPECT_TRUE(first.IsValid());  // one reference left
    first.Release();
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(AssetStore::IsCached("Assets/Data/a.txt"));
    EXPECT_EQ(AssetStore::CacheReferenceCount("Assets/Data/b.txt"), 1);
    // Results on a released handle come back empty, whereas Completed() further down throws.
    EXPECT_TRUE(first.Results().empty());

    second.Release();
    EXPECT_EQ(AssetStore::CachedCount(), 0);

    // The capture must exist before the extra Release, or the logged error would be missed.
    platform::engine::LogCapture log;
    second.Release();  // already released: logged, harmless
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "already been released"));
    EXPECT_THROW(second.Completed(), AssetError);
}

TEST_F(AssetStoreTest, ReleaseInsideThePerAssetCallbackStopsTheBatch) {
    int delivered = 0;
    int completions = 0;
    // Declared ahead of the load so that the callback can release it. The assignment is finished
    // by the time the callback runs, since delivery waits for the first step.
    AsyncOperationHandle handle;
    handle = AssetStore::LoadAssetsAsync({"Assets/Data/a.txt", "Assets/Data/b.txt"},
                                         [&](const AssetPtr&) {
                                             ++delivered;
                                             handle.Release();
                                         });
    handle.Completed().Add([&](const AsyncOperationHandle&) { ++completions; });
    // "b" would be due in frame 2, so four steps leave ample time for a batch that failed to stop.
    FrameLoop::Step(4);
    EXPECT_EQ(delivered, 1);
    // Releasing the last reference cancels the operation: completion listeners are not told,
    // neither of success nor of failure.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(AssetStore::CachedCount(), 0);
    EXPECT_EQ(AssetStore::RunningOperationCount(), 0);
}

TEST_F(AssetStoreTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    platform::engine::LogCapture log;
    AsyncOperationHandle handle = AssetStore::LoadAssetAsync("Assets/Data/a.txt");
    int later = 0;
    // The throwing listener is added first, so `later` can reach 1 only if the exception does not
    // end the round of calls.
    handle.Completed().Add([](const AsyncOperationHandle&) { throw std::runtime_error("boom"); });
    handle.Completed().Add([&](const AsyncOperationHandle&) { ++later; });
    FrameLoop::Step();
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "boom"));

    // A listener added after the end runs at once.
    int immediate = 0;
    // No frame is stepped after this. The count reaches 1 only if the call happens at once and the
    // handle already reports success.
    handle.OnCompleted([&](const AsyncOperationHandle& h) {
        immediate += h.Status() == AsyncOperationStatus::Succeeded ? 1 : 0;
    });
    EXPECT_EQ(immediate, 1);
}

TEST_F(AssetStoreTest, TypedViewsOfLoadedAssets) {
    AsyncOperationHandle handle = AssetStore::LoadAssetAsync("Assets/Art/icon.png");
    FrameLoop::Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    const AssetPtr image = handle.Result();
    EXPECT_EQ(image->kind(), platform::assets::AssetKind::Image);
    // The size comes from the file's header: the picture written by the fixture has no pixel data
    // at all.
    EXPECT_EQ(image->image().width, 32);
    EXPECT_EQ(image->image().height, 16);
    // Asking for a view of the wrong kind throws instead of returning an empty one.
    EXPECT_THROW(image->prefab(), AssetError);
}

// [SECTION] Routines

class Waiter : public platform::engine::Behaviour {
public:
    // Remains -1 if the routine never gets past its await, which fails the lower bound in the
    // test.
    int resumedAt = -1;
    std::string text;

    void Start() override { StartRoutine(Load()); }

private:
    platform::engine::Routine Load() {
        AsyncOperationHandle handle =
            AssetStore::LoadAssetsAsync({"Assets/Data/a.txt", "Assets/Data/b.txt"});
        // Suspends the routine until the handle is done; the frame loop resumes it, so the lines
        // below run in a later frame than the request.
        co_await handle;
        resumedAt = Time::frameCount();
        // The text is copied into a string of its own before the release, because the asset may go
        // away with the handle.
        text = std::string(handle.Results().back()->text());
        // Gives up the last reference to both assets, which is what lets the test find an empty
        // cache.
        handle.Release();
    }
};

TEST_F(AssetStoreTest, RoutineCanAwaitAHandle) {
    Waiter* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    FrameLoop::Step(6);
    // Asked in frame 1, assets in frames 2 and 3; the routine sees it done the frame after.
    EXPECT_GE(waiter->resumedAt, 3);
    EXPECT_LE(waiter->resumedAt, 4);
    EXPECT_EQ(waiter->text, "beta");
    EXPECT_EQ(AssetStore::CachedCount(), 0);
}

// [SECTION] Instantiation

class Spin : public platform::engine::Behaviour {
public:
    explicit Spin(float speed) : speed(speed) {}
    float speed;
};

// The new object lives as long as the handle: releasing the handle removes it from the scene and
// from its parent.
TEST_F(AssetStoreTest, InstantiatesADescribedObjectAndReleaseDestroysIt) {
    // Descriptions name components by type, and the registry turns that name into a real
    // component. Registration must come before the frame that builds the object.
    platform::assets::ComponentRegistry::Register(
        "Spin", [](GameObject& object, const nlohmann::json& params) {
            // A description without "speed" gets 0; this one gives 4.5, so the check below proves
            // the parameters were passed on.
            object.AddComponent<Spin>(params.value("speed", 0.0f));
        });
    root.Write("Assets/Art/prefab/effect/Fire.prefab", R"({
        "name": "Fire", "position": [1, 2, 3],
        "components": [{"type": "Spin", "speed": 4.5}],
        "children": [{"name": "Sparks", "active": false}]
    })");
    GameObject* holder = GameObject::Create("Holder");
    AsyncOperationHandle handle =
        AssetStore::InstantiateAsync("Assets/Art/prefab/effect/Fire.prefab", holder);
    EXPECT_EQ(handle.Instance(), nullptr);
    FrameLoop::Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    GameObject* fire = handle.Instance();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->name(), "Fire");
    EXPECT_EQ(fire->parent(), holder);
    EXPECT_FLOAT_EQ(fire->transform().localPosition().y, 2.0f);
    ASSERT_NE(fire->GetComponent<Spin>(), nullptr);
    EXPECT_FLOAT_EQ(fire->GetComponent<Spin>()->speed, 4.5f);
    ASSERT_EQ(fire->childCount(), 1);
    EXPECT_FALSE(fire->GetChild(0)->activeSelf());

    handle.Release();
    // The object is looked up after one more frame, which gives the destruction time to take
    // effect.
    FrameLoop::Step();
    EXPECT_EQ(GameObject::Find("Fire"), nullptr);
    EXPECT_EQ(holder->childCount(), 0);
}

// Covers a wrong kind of asset, an unregistered component type, an absent file and a parent that
// vanishes. All of them are reported through the handle, not by an exception from the call.
TEST_F(AssetStoreTest, InstantiationFailures) {
    root.Write("Assets/Art/plain.txt", "text");
    root.Write("Assets/Art/Odd.prefab", R"({"components": [{"type": "NoSuchType"}]})");
    root.Write("Assets/Art/Ok.prefab", R"({"name": "Ok"})");
    struct Case {
        std::string address;
        bool parentDies;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"Assets/Art/plain.txt", false, "not an object description"},
        {"Assets/Art/Odd.prefab", false, "NoSuchType"},
        {"Assets/Art/missing.prefab", false, "No asset at address"},
        {"Assets/Art/Ok.prefab", true, "parent object was destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        GameObject* parent = GameObject::Create("Parent");
        AsyncOperationHandle handle = AssetStore::InstantiateAsync(c.address, parent);
        // The parent is destroyed between the request and the frame that carries it out. It goes
        // immediately, so it is already gone when the operation looks for it.
        if (c.parentDies) {
            platform::engine::Object::DestroyImmediate(parent);
        }
        FrameLoop::Step();
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_NE(handle.OperationException().find(c.address), std::string::npos);
        EXPECT_NE(handle.OperationException().find(c.mentions), std::string::npos)
            << handle.OperationException();
        EXPECT_EQ(handle.Instance(), nullptr);
        handle.Release();
    }
    // "Ok" has a valid description, so this shows that the lost parent leaves no stray object
    // behind.
    EXPECT_EQ(GameObject::Find("Ok"), nullptr);
}

// [SECTION] Scenes

TEST_F(AssetStoreTest, SceneLoadByAddressWaitsForActivationWhenHeld) {
    int built = 0;
    // The scene is registered under "Battle", the name the store derives from the address by
    // dropping folder and extension.
    platform::engine::SceneManager::RegisterBuilder("Battle", [&] {
        ++built;
        GameObject::Create("Arena");
    });
    // The final `false` holds back activation, so loading can progress but the scene is not built.
    AsyncOperationHandle handle = AssetStore::LoadSceneAsync(
        "Assets/Scenes/Battle.unity", platform::engine::LoadSceneMode::Single, false);
    EXPECT_EQ(handle.SceneName(), "Battle");
    FrameLoop::Step(8);
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(handle.IsDone());
    // Progress stops at 0.9 while activation is held, and the handle is not done however many
    // frames pass.
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.9f);
    ASSERT_NE(handle.SceneOperation(), nullptr);

    handle.SceneOperation()->SetAllowSceneActivation(true);
    FrameLoop::Step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(platform::engine::SceneManager::GetActiveScene().name(), "Battle");
}

// A registered address wins over the file name: "Map01" would be the derived name, but the
// registered one is returned. Unregistered addresses lose folder and extension, and a bare name
// stays as it is.
TEST_F(AssetStoreTest, SceneAddressesMapToNames) {
    AssetStore::RegisterSceneAddress("Assets/Scenes/Map01.unity", "ChooseMapBtn1");
    EXPECT_EQ(AssetStore::SceneNameOf("Assets/Scenes/Map01.unity"), "ChooseMapBtn1");
    EXPECT_EQ(AssetStore::SceneNameOf("Main"), "Main");
    EXPECT_EQ(AssetStore::SceneNameOf("Assets/Scenes/Start.scene"), "Start");
}

TEST_F(AssetStoreTest, SceneLoadFailures) {
    // "Menu" has a builder, so its failure can come only from the injection, while "Nowhere" fails
    // for want of one.
    platform::engine::SceneManager::RegisterBuilder("Menu", [] {});
    AssetStore::InjectFailure("Menu", "scene store offline");
    platform::engine::LogCapture log;
    AsyncOperationHandle unknown = AssetStore::LoadSceneAsync("Nowhere");
    AsyncOperationHandle injected = AssetStore::LoadSceneAsync("Menu");
    FrameLoop::Step(2);
    EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(unknown.OperationException().find("'Nowhere'"), std::string::npos);
    EXPECT_EQ(injected.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(injected.OperationException().find("scene store offline"), std::string::npos);
}

// [SECTION] Addresses and reset

TEST_F(AssetStoreTest, AddressesCannotLeaveTheRoot) {
    // In turn: empty, absolute, climbing out with "..", an empty segment, a backslash, a drive
    // letter and a "." segment. PathOf throws for them, while Exists simply answers false.
    for (const char* bad : {"", "/etc/passwd", "Assets/../../secret", "Assets//a.txt",
                            "Assets\\a.txt", "C:/x", "./Assets/a.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AssetStore::PathOf(bad), AssetError);
        EXPECT_FALSE(AssetStore::Exists(bad));
    }
    EXPECT_TRUE(AssetStore::Exists("Assets/Data/a.txt"));
    // This path would lead back to an existing file, yet ".." is refused on sight. The
    // asynchronous load reports that through the handle instead of throwing.
    AsyncOperationHandle handle = AssetStore::LoadAssetAsync("Assets/../Assets/Data/a.txt");
    FrameLoop::Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.OperationException().find("Invalid asset address"), std::string::npos);
}

TEST_F(AssetStoreTest, ProcessResetDropsOperationsWithoutCallingThem) {
    int calls = 0;
    // The delay keeps the operation unfinished when the reset comes one frame later.
    AssetStore::InjectDelay("Assets/Data/a.txt", 5);
    AsyncOperationHandle handle =
        AssetStore::LoadAssetsAsync({"Assets/Data/a.txt"}, [&](const AssetPtr&) { ++calls; });
    handle.Completed().Add([&](const AsyncOperationHandle&) { ++calls; });
    FrameLoop::Step();
    platform::engine::Process::Reset();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_NE(AssetStore::Root(), root.path().string());

    // The reset has dropped the temporary root, so it is installed again before the next load.
    AssetStore::SetRoot(root.path().string());
    AsyncOperationHandle fresh = AssetStore::LoadAssetAsync("Assets/Data/a.txt");
    // Eight steps run past the five-frame delay, so a surviving operation would have shown itself
    // in `calls`.
    FrameLoop::Step(8);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fresh.IsDone());  // the injection went with the reset
    handle.Release();             // an old handle stays harmless
    EXPECT_TRUE(fresh.IsValid());
}

}  // namespace

}  // namespace asset_store_test
