#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace platform::engine {

class Behaviour;
class GameObject;
class Transform;

// The world: owns every object, the clocks, the routine scheduler and the scene list, and runs
// the frame. Game code reaches it through GameObject, Behaviour, Time, SceneManager and
// FrameLoop; this class is the engine's inside. A process reset destroys every object (their
// OnDisable/OnDestroy run) and puts the clocks back to zero.
class Engine {
public:
    static Engine& Get();

    // [SECTION] Objects
    GameObject* CreateObject(std::string name, GameObject* parent);
    void Attach(GameObject& owner, std::unique_ptr<Behaviour> component);
    void QueueDestroy(Object* object);
    void QueueDestroy(Object* object, double delaySeconds);
    void DestroyNow(Object* object);
    void MakePersistent(Object* object);
    void SetActive(GameObject& object, bool active);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    // After a parent change: moves the subtree to the new parent's scene and runs the
    // activation hooks if active-in-hierarchy changed.
    void Reparented(GameObject& object, bool wasActiveInHierarchy);
    int NextInstanceId() { return ++lastInstanceId_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    const std::vector<GameObject*>& objects() const { return objects_; }

    // [SECTION] Routines
    enum class RoutineKind : std::uint8_t { Routine, Invoke };
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine, RoutineKind kind,
                               std::string_view name);
    void StopRoutine(const Behaviour* owner, RoutineHandle handle);
    // Stops the owner's routines of one kind; with a name, only invokes of that name.
    void StopRoutines(const Behaviour* owner, RoutineKind kind, const std::string_view* name);
    void StopAllRoutinesOf(const Behaviour* owner);
    bool HasRoutine(const Behaviour* owner, RoutineKind kind, const std::string_view* name) const;
    bool IsRoutineRunning(std::uint64_t id) const;

    // [SECTION] Clocks
    struct Clock {
        double frameDelta = 1.0 / 60.0;
        double time = 0.0;
        double deltaTime = 0.0;
        double unscaledTime = 0.0;
        double unscaledDeltaTime = 0.0;
        double timeScale = 1.0;
        double fixedDeltaTime = 0.02;
        double fixedTime = 0.0;
        double fixedAccumulator = 0.0;
        double maximumDeltaTime = 1.0 / 3.0;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    Clock& clock() { return clock_; }
    int EndOfFrameReadyFrame() const;

    // [SECTION] Scenes
    void RegisterBuilder(std::string name, SceneManager::Builder builder);
    bool HasBuilder(std::string_view name) const;
    void LoadScene(std::string_view name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    Scene ActiveScene() const;
    Scene SceneOf(int handle) const;
    bool IsSceneLoaded(int handle) const;
    int LoadedSceneCount() const { return static_cast<int>(scenes_.size()); }
    MulticastDelegate<void(Scene, LoadSceneMode)>& sceneLoaded() { return sceneLoaded_; }

    // [SECTION] Frames
    // False, with an error logged, when asked from inside a frame.
    bool Step();
    long long framesStepped() const { return framesStepped_; }
    long long routinesResumed() const { return routinesResumed_; }
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    static constexpr int kPersistentSceneHandle = -1;

private:
    Engine();
    ~Engine();
    void Reset();

    enum class Phase : std::uint8_t { BetweenFrames, Early, Routines, EndOfFrame };

    struct RoutineSlot {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::uint64_t id = 0;
        RoutineKind kind = RoutineKind::Routine;
        bool stopped = false;
        bool running = false;
    };
    struct SceneEntry {
        int handle;
        std::string name;
    };
    struct PendingAsync {
        std::shared_ptr<AsyncOperation> op;
        std::string name;
        LoadSceneMode mode;
        int steps = 0;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    struct DelayedDestroy {
        ObjectRef<Object> target;
        double at;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    // Lifecycle steps, each safe to call again.
    void DoAwake(Behaviour& b);
    void DoEnable(Behaviour& b);
    void DoDisable(Behaviour& b);
    void Propagate(GameObject& object, bool nowActive);
    // Brings the cached active-in-hierarchy state of `object` and everything below it up to
    // date after its own flag or its parent changed; hooks run only after this.
    void RefreshActive(GameObject& object);
    void RefreshActiveSubtree(GameObject& object);
    void SetSceneOfSubtree(GameObject& object, int sceneHandle);
    void DestroyBehaviour(Behaviour& b);
    // Takes a behaviour out of the frame's list (its slot goes null until the next compaction).
    void ForgetBehaviour(Behaviour& b);
    void DestroyObject(GameObject& object);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const;

    void ResumeSlot(std::size_t index);
    void StopSlot(std::size_t index);
    void RunRoutines(bool endOfFrame);
    bool IsReady(const detail::WaitState& wait, bool endOfFrame) const;
    void CompactRoutines();

    void ProcessDestroyQueue();
    // Takes the batch's objects out of their parents' child lists, one pass per parent.
    void LeaveChildLists();
    void EndBatch();
    void ProcessSceneLoads();
    void ActivateScene(const std::string& name, LoadSceneMode mode);
    void CompactLists();

    Clock clock_;
    Phase phase_ = Phase::BetweenFrames;
    int lastInstanceId_ = 0;
    std::vector<GameObject*> objects_;
    std::vector<Behaviour*> behaviours_;
    // For each frame hook, the behaviours that override it, in the order of behaviours_ (so
    // they are called in the order a walk over every behaviour would call them).
    std::vector<Behaviour*> hooked_[3];
    bool listsNeedCompaction_ = false;
    // Something may have become ready to start since the last start pass (a behaviour added,
    // awoken, enabled, or its object activated); until then the pass has nothing to do.
    bool startsPending_ = true;
    int iterating_ = 0;
    std::vector<ObjectRef<Object>> destroyQueue_;
    std::vector<ObjectRef<Object>> destroyBatch_;
    // Objects of the running batch that left their parent's child list ahead of destruction,
    // and those parents.
    std::vector<ObjectRef<GameObject>> leftChildList_;
    std::vector<ObjectRef<GameObject>> lostChildren_;
    std::vector<DelayedDestroy> delayedDestroys_;
    // The children each running Propagate walks, stacked (hooks may reparent or destroy them
    // meanwhile); reused, so activating an object allocates nothing once it has grown.
    std::vector<Transform*> propagateStack_;

    std::vector<RoutineSlot> routines_;
    // The name of routines_[i] (Invoke's method name), kept apart so the frame's walk over the
    // slots touches only what it reads.
    std::vector<std::string> routineNames_;
    std::uint64_t lastRoutineId_ = 0;
    int routinePassDepth_ = 0;
    bool routinesNeedCompaction_ = false;
    // Routines that last suspended on EndOfFrame (at least): the end-of-frame pass runs only
    // when there are some.
    int endOfFrameWaiters_ = 0;

    std::unordered_map<std::string, SceneManager::Builder, StringHash, std::equal_to<>> builders_;
    std::vector<SceneEntry> scenes_;
    int activeScene_ = 0;
    int lastSceneHandle_ = 0;
    int buildingScene_ = 0;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<PendingAsync> pendingAsync_;
    MulticastDelegate<void(Scene, LoadSceneMode)> sceneLoaded_;

    long long framesStepped_ = 0;
    long long routinesResumed_ = 0;
};

}  // namespace platform::engine
