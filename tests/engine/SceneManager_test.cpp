/*
 * Loads scenes through the frame loop and checks what is destroyed, what survives and in which
 * order callbacks run. A test registers builders by name, asks for a load, steps frames and then
 * reads the active scene, the live objects and the trace. A load takes effect at the end of a
 * frame, so a check made between the request and the step still sees the old scene. Recorders
 * append "tag:Event" lines to one shared list, which lets the callback order of several objects be
 * compared as a single sequence.
 */
#include "platform/engine/SceneManager.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace scene_manager_test {

namespace {

using enginetest::Calls;
using enginetest::ClearCalls;
using enginetest::Recorder;
using platform::engine::AsyncOperation;
using platform::engine::Behaviour;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::NextFrame;
using platform::engine::Object;
using platform::engine::ObjectRef;
using platform::engine::Routine;
using platform::engine::SceneManager;
using platform::engine::Trace;
using testing::ElementsAre;

class SceneManagerTest : public testing::Test {
protected:
    // The shared call list is emptied first so that lines from an earlier test cannot leak in. The
    // builders are only stored here; they create their objects when a load activates the scene.
    void SetUp() override {
        ClearCalls();
        SceneManager::RegisterBuilder(
            "Start", [] { GameObject::Create("StartRoot")->AddComponent<Recorder>("start"); });
        SceneManager::RegisterBuilder("Main", [] {
            GameObject* root = GameObject::Create("MainRoot");
            GameObject::Create("MainChild", root);
            root->AddComponent<Recorder>("main");
        });
    }
};

TEST_F(SceneManagerTest, LoadSceneReplacesNonPersistentObjectsAtEndOfFrame) {
    GameObject* persistent = GameObject::Create("Boot");
    persistent->AddComponent<Recorder>("boot");
    GameObject::DontDestroyOnLoad(persistent);
    GameObject* persistentChild = GameObject::Create("BootChild", persistent);
    ObjectRef<GameObject> loose(GameObject::Create("Loose"));
    // Discards whatever attaching the recorder has logged, so the list below starts with what the
    // frame itself does.
    ClearCalls();

    SceneManager::LoadScene("Start");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    FrameLoop::Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    // An ObjectRef compares equal to nullptr once its object is destroyed, which a raw pointer
    // could not tell.
    EXPECT_EQ(loose, nullptr);
    EXPECT_NE(GameObject::Find("StartRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("BootChild"), persistentChild);
    EXPECT_EQ(persistent->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(GameObject::Find("StartRoot")->scene().name(), "Start");
    // The persistent object's Start runs in the frame, before the load at its end. The new scene's
    // Awake and OnEnable run while it is built, but its Start waits for the next frame, where the
    // second list picks it up.
    EXPECT_THAT(Calls(), ElementsAre("boot:Start", "start:Awake", "start:OnEnable"));
    ClearCalls();

    SceneManager::LoadScene("Main");
    FrameLoop::Step();
    // The old scene still gets its Start in the frame that replaces it, and is torn down
    // completely before the new builder runs. The persistent object adds nothing: it has started
    // already and is not destroyed.
    EXPECT_THAT(Calls(), ElementsAre("start:Start", "start:OnDisable", "start:OnDestroy",
                                     "main:Awake", "main:OnEnable"));
    EXPECT_EQ(GameObject::Find("StartRoot"), nullptr);
    EXPECT_TRUE(persistent->IsAlive());
    EXPECT_EQ(Trace::Details("scene.load"), (std::vector<std::string>{"Start", "Main"}));
}

struct Boot : Behaviour {
    // Being static, the pointer outlives scenes and must be cleared when the object it names dies.
    static inline Boot* instance = nullptr;
    int loads = 0;
    void Awake() override {
        if (instance != nullptr) {
            Destroy(&gameObject());  // a second copy from a reload
            return;
        }
        instance = this;
        DontDestroyOnLoad(this);
    }
    void OnDestroy() override {
        // A rejected second copy gets OnDestroy too; without this test it would clear the pointer
        // to the surviving one.
        if (instance == this) {
            instance = nullptr;
        }
    }
};

// The boot-object pattern: a behaviour built by one scene keeps itself in its Awake and
// carries state across every later load, including a reload of the scene that built it.
TEST_F(SceneManagerTest, BehaviourThatKeepsItselfInAwakeSurvivesEveryLoad) {
    SceneManager::RegisterBuilder("Splash",
                                  [] { GameObject::Create("Boot")->AddComponent<Boot>(); });
    SceneManager::sceneLoaded().Add([](platform::engine::Scene, platform::engine::LoadSceneMode) {
        if (Boot::instance) {
            ++Boot::instance->loads;
        }
    });
    SceneManager::LoadScene("Splash");
    FrameLoop::Step();
    Boot* boot = Boot::instance;
    ASSERT_NE(boot, nullptr);
    for (const char* scene : {"Start", "Main", "Splash", "Start"}) {
        SceneManager::LoadScene(scene);
        FrameLoop::Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name(), scene);
    }
    EXPECT_EQ(Boot::instance, boot);
    // Splash, then Start, Main, Splash, Start make five. The first counts as well because
    // sceneLoaded is raised after the builder has run, when Awake has already set the instance.
    EXPECT_EQ(boot->loads, 5);
    EXPECT_EQ(boot->gameObject().scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(Object::FindObjectsOfType<Boot>().size(), 1u);
    EXPECT_NE(GameObject::Find("StartRoot"), nullptr);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadOnAChildWarnsAndDoesNothing) {
    LogCapture log;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    GameObject::DontDestroyOnLoad(child);
    // The refusal leaves the child under its root, so it goes with the root when Start replaces
    // everything.
    EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    ObjectRef<GameObject> childRef(child);
    SceneManager::LoadScene("Start");
    FrameLoop::Step();
    EXPECT_EQ(childRef, nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneLogsErrorAndChangesNothing) {
    LogCapture log;
    GameObject* keep = GameObject::Create("Keep");
    SceneManager::LoadScene("Nowhere");
    // The asynchronous form answers an unknown name with null, so a caller must test the operation
    // before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    FrameLoop::Step(5);
    EXPECT_TRUE(keep->IsAlive());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    // Both calls report the same text, hence a vector of two equal strings.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>(
                  2,
                  "cannot load the scene 'Nowhere': no builder is registered under that "
                  "name")));
    EXPECT_TRUE(Trace::Details("scene.load").empty());
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("Main");
    ASSERT_NE(op, nullptr);
    // Must be set before the load reaches activation, or the scene would be switched in the fourth
    // frame.
    op->SetAllowSceneActivation(false);
    int completedCalls = 0;
    op->completed().Add([&](AsyncOperation& done) {
        EXPECT_TRUE(done.isDone());
        ++completedCalls;
    });
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        FrameLoop::Step();
        progress.push_back(op->progress());
    }
    // Progress rises by 0.3 a frame and then stays at 0.9 for as long as activation is held back.
    EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);

    op->SetAllowSceneActivation(true);
    EXPECT_FALSE(op->isDone());  // activation waits for the frame
    FrameLoop::Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completedCalls, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);

    bool late = false;
    // A callback added to a finished operation runs at once, within this call. The count below
    // shows that earlier subscribers are not called a second time.
    op->OnCompleted([&](AsyncOperation&) { late = true; });
    EXPECT_TRUE(late);
    FrameLoop::Step(3);
    EXPECT_EQ(completedCalls, 1);
}

TEST_F(SceneManagerTest, RoutineAwaitsAsyncLoadFromAPersistentObject) {
    struct Loader : Behaviour {
        std::vector<std::string> log;
        Routine Load() {
            auto op = SceneManager::LoadSceneAsync("Start");
            log.push_back("asked");
            // Suspends until the operation is done. Activation comes at the end of frame 4, so the
            // routine goes on in frame 5 with Start already active.
            co_await op;
            log.push_back("loaded " + SceneManager::GetActiveScene().name() + " on frame " +
                          std::to_string(platform::engine::Time::frameCount()));
            co_await NextFrame{};
            log.push_back("next");
        }
    };
    GameObject* boot = GameObject::Create("Boot");
    // Needed because the load destroys everything else, and the object running the routine must
    // outlive it.
    GameObject::DontDestroyOnLoad(boot);
    auto* loader = boot->AddComponent<Loader>();
    loader->StartRoutine(loader->Load());
    // Six is the least that works: frame 5 resumes after the load and frame 6 after NextFrame.
    FrameLoop::Step(6);
    // 0.3, 0.6, 0.9 at the ends of frames 1-3, activation at the end of frame 4.
    EXPECT_THAT(loader->log, ElementsAre("asked", "loaded Start on frame 5", "next"));
}

TEST_F(SceneManagerTest, AsyncLoadsActivateInOrderAndSceneLoadedIsRaised) {
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded().Add(
        [&](platform::engine::Scene scene, platform::engine::LoadSceneMode) {
            loaded.push_back(scene.name());
        });
    auto first = SceneManager::LoadSceneAsync("Start");
    first->SetAllowSceneActivation(false);
    auto second = SceneManager::LoadSceneAsync("Main");
    // Long enough for the second load to activate by itself in frame 4, so only the order of
    // requests can be holding it back.
    FrameLoop::Step(6);
    EXPECT_TRUE(loaded.empty());  // the held first load blocks the second
    EXPECT_EQ(second->progress(), 0.9f);
    first->SetAllowSceneActivation(true);
    FrameLoop::Step(2);
    EXPECT_THAT(loaded, ElementsAre("Start", "Main"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsExistingObjectsAndActiveScene) {
    SceneManager::LoadScene("Start");
    FrameLoop::Step();
    SceneManager::LoadScene("Main", platform::engine::LoadSceneMode::Additive);
    FrameLoop::Step();
    EXPECT_NE(GameObject::Find("StartRoot"), nullptr);
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    // An additive load leaves Start active, though the new objects belong to Main, so an object's
    // scene and the active scene can differ.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(GameObject::Find("MainRoot")->scene().name(), "Main");
}

}  // namespace

}  // namespace scene_manager_test
