/*
 * Tests the life of objects and behaviours: when each hook runs, in which order, and what becomes
 * of both when they are disabled, moved or destroyed. Most tests attach Recorders, change
 * something, step frames and compare the shared call list, clearing it between phases. Destroy
 * only queues; the work is done in a batch at the end of a frame, so effects are checked after a
 * Step. The later tests go for the hard cases, where hooks themselves destroy, move or disable
 * objects during a frame or a batch. Pointers to destroyed objects are not followed; an ObjectRef
 * is used where the test must ask whether one is gone.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace lifecycle_test {

namespace {

using enginetest::Calls;
using enginetest::ClearCalls;
using enginetest::Recorder;
using platform::engine::Behaviour;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using testing::ElementsAre;
using testing::IsEmpty;

class LifecycleTest : public testing::Test {
protected:
    // The call list is shared by the whole program, so entries from an earlier test would
    // otherwise appear in this one.
    void SetUp() override { ClearCalls(); }
};

TEST_F(LifecycleTest, AwakeAndEnableOnAddStartBeforeFirstUpdateThenDestroyAtEndOfFrame) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("a");
    // Update and LateUpdate are written to the list only on request; the updates counter used by
    // other tests goes up without it.
    r->recordUpdates = true;
    EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable"));
    ClearCalls();

    FrameLoop::Step();
    EXPECT_THAT(Calls(), ElementsAre("a:Start", "a:Update", "a:LateUpdate"));
    ClearCalls();

    struct Killer : Behaviour {
        GameObject* target = nullptr;
        bool stillThere = false;
        void Update() override {
            Destroy(target);
            // Looks at the target right after asking for its destruction: for the rest of the
            // frame it is alive and its components can still be found.
            stillThere = target->IsAlive() && target->GetComponent<Recorder>() != nullptr;
        }
    };
    auto* killer = GameObject::Create("K")->AddComponent<Killer>();
    killer->target = go;
    // A raw pointer would tell nothing once the object is gone, while this reference reads as
    // null.
    ObjectRef<GameObject> ref(go);
    FrameLoop::Step();  // killer starts and asks for destruction in its Update
    EXPECT_TRUE(killer->stillThere);
    // Destroyed at the end of that frame, after its own Update and LateUpdate.
    EXPECT_THAT(Calls(), ElementsAre("a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"));
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Recorder* spawned = nullptr;
        void Update() override {
            // The guard makes it spawn once, so the second frame shows the new behaviour's own
            // hooks and nothing else.
            if (!spawned) {
                spawned = gameObject().AddComponent<Recorder>("late");
                spawned->recordUpdates = true;
            }
        }
    };
    auto* spawner = GameObject::Create("S")->AddComponent<Spawner>();
    FrameLoop::Step();
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_THAT(Calls(), ElementsAre("late:Awake", "late:OnEnable"));
    // Awake and OnEnable ran inside AddComponent, but the frame in progress does not take the
    // newcomer into its update pass, nor does LateUpdate reach it.
    EXPECT_EQ(spawner->spawned->updates, 0);
    ClearCalls();
    FrameLoop::Step();
    EXPECT_THAT(Calls(), ElementsAre("late:Start", "late:Update", "late:LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = GameObject::Create("A");
    // Switched off before the component is added, since adding to an active object would call
    // Awake at once.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    FrameLoop::Step();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(r->updates, 0);

    go->SetActive(true);
    EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable"));
    FrameLoop::Step();
    // The list was not cleared after activation, so it holds the whole history. Update is missing
    // because recordUpdates is off, and is checked by its counter instead.
    EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable", "a:Start"));
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwakeButNotStartedUntilEnabled) {
    GameObject* go = GameObject::Create("A");
    // The object is inactive while the recorder is added and disabled, so that activation meets a
    // behaviour that is already disabled. It then gets Awake alone, without OnEnable or Start.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    go->SetActive(true);
    FrameLoop::Step();
    EXPECT_THAT(Calls(), ElementsAre("a:Awake"));
    EXPECT_FALSE(r->isActiveAndEnabled());

    r->SetEnabled(true);
    FrameLoop::Step();
    r->SetEnabled(false);
    r->SetEnabled(false);  // no second OnDisable
    EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:OnDisable"));
    // Just one of the two frames updated it: it was disabled in the first and enabled before the
    // second.
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, ActivationPropagatesToChildrenRespectingTheirOwnFlags) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    GameObject* off = GameObject::Create("off", root);
    GameObject* grandchild = GameObject::Create("grand", child);
    // Its recorder is added while it is off and has not been awake yet, so it stays silent when
    // root is switched off and on below.
    off->SetActive(false);
    root->AddComponent<Recorder>("root");
    child->AddComponent<Recorder>("child");
    off->AddComponent<Recorder>("off");
    grandchild->AddComponent<Recorder>("grand");
    ClearCalls();

    root->SetActive(false);
    // Parents come before their children, depth first. The child called off adds nothing because
    // nothing changed for it.
    EXPECT_THAT(Calls(), ElementsAre("root:OnDisable", "child:OnDisable", "grand:OnDisable"));
    // The two flags part ways here: the object's own flag is untouched, but an inactive ancestor
    // makes it inactive in the hierarchy.
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(grandchild->activeSelf());
    ClearCalls();

    root->SetActive(true);
    EXPECT_THAT(Calls(), ElementsAre("root:OnEnable", "child:OnEnable", "grand:OnEnable"));
    ClearCalls();

    // Moving under an inactive parent deactivates; moving out reactivates.
    grandchild->SetParent(off);
    EXPECT_THAT(Calls(), ElementsAre("grand:OnDisable"));
    grandchild->SetParent(nullptr);
    EXPECT_THAT(Calls(), ElementsAre("grand:OnDisable", "grand:OnEnable"));
    ClearCalls();

    // Its parent root is active again, so setting its own flag is all that was lacking.
    off->SetActive(true);  // first activation: Awake now
    EXPECT_THAT(Calls(), ElementsAre("off:Awake", "off:OnEnable"));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndSkipsOnDestroyForNeverAwokenBehaviours) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    GameObject* sleeping = GameObject::Create("sleeping", root);
    sleeping->SetActive(false);
    root->AddComponent<Recorder>("root");
    child->AddComponent<Recorder>("child");
    sleeping->AddComponent<Recorder>("sleeping");
    ObjectRef<GameObject> childRef(child);
    ClearCalls();

    GameObject::Destroy(root);
    GameObject::Destroy(root);  // twice is harmless
    // Neither call runs a hook; the request is only noted, which IsDestroyQueued shows.
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_TRUE(root->IsDestroyQueued());
    FrameLoop::Step();
    // Objects queued before their first frame still get Start in it. At the end of the frame the
    // whole tree is disabled before the first OnDestroy, and the sleeping child, which was never
    // awake, gets no hook at all.
    EXPECT_THAT(Calls(), ElementsAre("root:Start", "child:Start", "root:OnDisable",
                                     "child:OnDisable", "root:OnDestroy", "child:OnDestroy"));
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(GameObject::Find("root"), nullptr);
}

TEST_F(LifecycleTest, DestroyingABehaviourKeepsItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* first = go->AddComponent<Recorder>("first");
    go->AddComponent<Recorder>("second");
    ClearCalls();
    // Given a behaviour and not its object, Destroy removes that component alone; the second
    // recorder stays attached.
    Behaviour::Destroy(first);
    FrameLoop::Step();
    EXPECT_THAT(Calls(),
                ElementsAre("first:Start", "second:Start", "first:OnDisable", "first:OnDestroy"));
    EXPECT_TRUE(go->IsAlive());
    ASSERT_EQ(go->GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = GameObject::Create("A");
    ObjectRef<GameObject> ref(go);
    GameObject::Destroy(go, 0.5f);
    // At 1/60 second per frame, 29 frames come to about 0.483 seconds, still short of 0.5; the
    // thirtieth reaches it.
    FrameLoop::Step(29);
    EXPECT_NE(ref, nullptr);
    FrameLoop::Step();
    EXPECT_EQ(ref, nullptr);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndOtherBehavioursStillRun) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom in Update"); }
    };
    platform::engine::LogCapture log;
    GameObject::Create("T")->AddComponent<Thrower>();
    auto* r = GameObject::Create("R")->AddComponent<Recorder>("r");
    FrameLoop::Step(2);
    EXPECT_EQ(r->updates, 2);
    // One message for each of the two frames: a behaviour that throws is not switched off and is
    // called again in the next frame.
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error),
              (std::vector<std::string>{"boom in Update", "boom in Update"}));
}

TEST_F(LifecycleTest, ConstructorArgumentsAndOwnerAvailableInConstructor) {
    struct WithArgs : Behaviour {
        // The parameters hide the members of the same name, so b is moved from the parameter.
        // Calling gameObject() here works only because the owner is already known while the
        // constructor runs.
        WithArgs(int a, std::string b) : a(a), b(std::move(b)), owner(gameObject().name()) {}
        int a;
        std::string b;
        std::string owner;
    };
    auto* w = GameObject::Create("Owner")->AddComponent<WithArgs>(7, "seven");
    EXPECT_EQ(w->a, 7);
    EXPECT_EQ(w->b, "seven");
    EXPECT_EQ(w->owner, "Owner");
}

TEST_F(LifecycleTest, FixedUpdateStepsFollowScaledTime) {
    auto* r = GameObject::Create("R")->AddComponent<Recorder>("r");
    FrameLoop::Step(60);  // one second: 50 steps of 0.02
    // One second of game time holds 1 / 0.02 = 50 fixed steps, although 60 frames were run.
    EXPECT_EQ(r->fixedUpdates, 50);
    platform::engine::Time::SetTimeScale(0.0f);
    FrameLoop::Step(60);
    EXPECT_EQ(r->fixedUpdates, 50);
    // Update does not depend on the scale: the 60 frozen frames count along with the first 60,
    // while no fixed step was added.
    EXPECT_EQ(r->updates, 120);
}

}  // namespace

namespace {

// Counts its own frames, so the batch test can tell which behaviours are still being run.
struct Counter : platform::engine::Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

// Its OnDestroy destroys another object and makes a new one, inside the same batch.
struct Chain : platform::engine::Behaviour {
    // Both are set by the test after adding the component. The second points at a pointer in the
    // test, through which OnDestroy hands back the behaviour it created.
    GameObject* next = nullptr;
    Counter** made = nullptr;
    void OnDestroy() override {
        Destroy(next);
        *made = GameObject::Create("made in OnDestroy")->AddComponent<Counter>();
    }
};

// The object is only queued when the routine reaches its wait, so the routine is suspended when
// its owner is destroyed at the end of the frame. It must be dropped then and not resumed.
platform::engine::Routine DestroyOwnObjectThenWait(Behaviour* self) {
    Behaviour::Destroy(&self->gameObject());
    co_await platform::engine::NextFrame{};
}

struct SelfDestroyer : Behaviour {
    void Start() override { StartRoutine(DestroyOwnObjectThenWait(this)); }
};

TEST_F(LifecycleTest, ABigBatchOfDestroysLeavesExactlyTheOthersRunning) {
    // Objects destroyed whole, behaviours destroyed alone, a hook that destroys and creates
    // inside the batch, and a routine that destroys its own object: afterwards every survivor
    // (and only they) still updates, in its place in the frame.
    std::vector<GameObject*> objects;
    std::vector<Counter*> counters;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(GameObject::Create("o" + std::to_string(i)));
        counters.push_back(objects.back()->AddComponent<Counter>());
    }
    Counter* made = nullptr;
    // Object 9 is a multiple of 3 and so goes in the batch below; its hook then asks for object
    // 11, which the loop itself would have left alone.
    auto* chain = objects[9]->AddComponent<Chain>();
    chain->next = objects[11];
    chain->made = &made;
    GameObject::Create("self")->AddComponent<SelfDestroyer>();
    // Lets everything start and update once before the batch, and carries out the self-destroyer's
    // request.
    FrameLoop::Step();

    for (int i = 0; i < 300; i += 3) {
        Behaviour::Destroy(objects[static_cast<std::size_t>(i)]);  // 0, 3, ..., 297 (and 11)
    }
    Behaviour::Destroy(counters[1]);  // the behaviour alone; its object stays
    FrameLoop::Step();
    // Set only if the OnDestroy of object 9 ran, so this also guards the use of made further down.
    ASSERT_NE(made, nullptr);
    // Counters at these indexes have been destroyed and their pointers must not be followed, so
    // both loops below skip them. Index 1 is listed because its counter went, though its object
    // remains.
    const auto gone = [](int i) { return i % 3 == 0 || i == 11 || i == 1; };
    for (int i = 0; i < 300; ++i) {
        if (!gone(i)) {
            counters[static_cast<std::size_t>(i)]->updates = 0;
        }
    }
    FrameLoop::Step(2);
    // Created while the previous frame was ending, it had no update in that frame, so exactly the
    // two later frames count.
    EXPECT_EQ(made->updates, 2);
    EXPECT_EQ(objects[1]->GetComponent<Counter>(), nullptr);
    EXPECT_TRUE(objects[1]->IsAlive());
    int survivors = 0;
    for (int i = 0; i < 300; ++i) {
        if (!gone(i)) {
            ++survivors;
            EXPECT_EQ(counters[static_cast<std::size_t>(i)]->updates, 2) << i;
        }
    }
    // A hundred multiples of 3, plus indexes 1 and 11, leave 198. The search below finds one more,
    // the counter made in OnDestroy.
    EXPECT_EQ(survivors, 300 - 100 - 2);
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<Counter>().size(),
              static_cast<std::size_t>(survivors) + 1);
    EXPECT_TRUE(platform::engine::Object::FindObjectsOfType<SelfDestroyer>(true).empty());
}

}  // namespace

namespace {

// Destroys another object at once from its own OnDestroy.
class DestroyOnDestroy : public Behaviour {
public:
    GameObject* victim = nullptr;
    void OnDestroy() override {
        if (victim != nullptr) {
            // Takes effect within the call, unlike Destroy, so the victim disappears while the
            // batch that called this hook is still being worked through.
            platform::engine::Object::DestroyImmediate(victim);
        }
    }
};

// Moves another object under a new parent from its own OnDestroy.
class MoveOnDestroy : public Behaviour {
public:
    // Both pointers must be set before the object is destroyed, as the hook uses them unchecked.
    platform::engine::Transform* moved = nullptr;
    platform::engine::Transform* to = nullptr;
    void OnDestroy() override { moved->SetParent(to, true); }
};

// Lists the names in the order the parent holds its children, so a comparison checks the order as
// well as the membership.
std::vector<std::string> ChildNames(const GameObject& parent) {
    std::vector<std::string> names;
    for (const platform::engine::Transform* child : parent.transform().children()) {
        names.push_back(child->gameObject().name());
    }
    return names;
}

}  // namespace

TEST_F(LifecycleTest, ChildrenDestroyedTogetherLeaveTheirParentInOrderWhateverHooksDo) {
    GameObject* pool = GameObject::Create("pool");
    std::vector<GameObject*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(GameObject::Create("c" + std::to_string(i), pool));
    }
    // c0's hook moves c1 (also going) elsewhere; c2's children go with it.
    GameObject* other = GameObject::Create("other");
    auto* mover = children[0]->AddComponent<MoveOnDestroy>();
    mover->moved = &children[1]->transform();
    mover->to = &other->transform();
    GameObject* grandchild = GameObject::Create("g", children[2]);
    // Destroys some neighbours and leaves gaps between them, so c3 and c5 have to close up without
    // changing places.
    for (int i : {0, 1, 2, 4}) {
        Behaviour::Destroy(children[static_cast<std::size_t>(i)]);
    }
    Behaviour::Destroy(grandchild);  // its parent goes in the same batch
    FrameLoop::Step();
    EXPECT_THAT(ChildNames(*pool), ElementsAre("c3", "c5"));
    // c1 was moved here by the hook of c0 and then destroyed in its turn, so it must be missing
    // from its new parent too, not only from the old one.
    EXPECT_THAT(ChildNames(*other), IsEmpty());
    EXPECT_EQ(pool->transform().childCount(), 2);

    // A parent destroyed at once by a hook, while its batched children are still to go.
    GameObject* box = GameObject::Create("box");
    GameObject* first = GameObject::Create("first", box);
    GameObject* second = GameObject::Create("second", box);
    // The victim is the parent of the very object whose hook is running, and also of second, which
    // is waiting in the same batch and goes with the box.
    first->AddComponent<DestroyOnDestroy>()->victim = box;
    const ObjectRef<GameObject> secondRef(second);
    Behaviour::Destroy(first);
    Behaviour::Destroy(second);
    FrameLoop::Step();
    EXPECT_EQ(secondRef.get(), nullptr);
    EXPECT_TRUE(platform::engine::Object::FindObjectsOfType<DestroyOnDestroy>(true).empty());
}

namespace {

// Active in the hierarchy as defined: the object and every ancestor active.
bool WalkedActive(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (!o->activeSelf()) {
            return false;
        }
    }
    return true;
}

// From inside its hooks, compares what the objects it watches report with the definition:
// hooks must see the hierarchy as it is at that moment.
class ActiveWatcher : public Behaviour {
public:
    std::vector<ObjectRef<GameObject>>* watched = nullptr;
    // Shared by all watchers, so a test reads one total for the whole scene and has to reset it
    // before it starts counting.
    static inline int checks = 0;
    static inline int mismatches = 0;

    void OnEnable() override { Check(); }
    void OnDisable() override { Check(); }

private:
    void Check() {
        if (watched == nullptr) {
            return;  // enabled while being added, before it was told what to watch
        }
        for (const ObjectRef<GameObject>& ref : *watched) {
            // The list keeps entries for destroyed objects; their references read as null and are
            // passed over.
            if (GameObject* o = ref.get()) {
                ++checks;
                mismatches += o->activeInHierarchy() != WalkedActive(*o) ? 1 : 0;
            }
        }
    }
};

// Switches its target off when destroyed.
class DeactivateOnDestroy : public Behaviour {
public:
    GameObject* target = nullptr;
    void OnDestroy() override { target->SetActive(false); }
};

}  // namespace

TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryChangeOfFlagsAndParents) {
    // A fixed seed makes the 3000 operations the same in each run, so the operation number in a
    // failure message can be reproduced.
    std::uint32_t seed = 2024;
    const auto next = [&](std::uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits, which this kind of generator relies on. Its lowest
        // bits repeat after short cycles, so eight of them are shifted away before the remainder
        // is taken.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    std::vector<ObjectRef<GameObject>> objects;
    const auto pick = [&]() -> GameObject* {
        // Destroyed objects keep their places in the list, so a draw may hit an empty one. After
        // eight misses the result is null, and the callers allow for that.
        for (int tries = 0; tries < 8; ++tries) {
            if (GameObject* o = objects[next(static_cast<std::uint32_t>(objects.size()))].get()) {
                return o;
            }
        }
        return nullptr;
    };
    const auto add = [&](GameObject* parent) {
        GameObject* o = GameObject::Create("o", parent);
        // Adding the watcher to an active object calls OnEnable before the list is set, so that
        // call checks nothing. The object enters the list only afterwards.
        o->AddComponent<ActiveWatcher>()->watched = &objects;
        objects.emplace_back(o);
    };
    for (int i = 0; i < 12; ++i) {
        add(nullptr);
    }
    ActiveWatcher::checks = 0;
    ActiveWatcher::mismatches = 0;
    for (int op = 0; op < 3000; ++op) {
        GameObject* a = pick();
        GameObject* b = pick();
        switch (next(6)) {
            case 0:
            case 1:
                if (a != nullptr) {
                    a->SetActive(next(2) == 0);
                }
                break;
            case 2:
                // Moving an object under one of its own descendants would close a loop in the
                // hierarchy, so such pairs are skipped.
                if (a != nullptr && (b == nullptr || !b->transform().IsChildOf(a->transform()))) {
                    a->SetParent(next(4) == 0 ? nullptr : b);
                }
                break;
            case 3:
                add(next(3) == 0 ? nullptr : a);
                break;
            case 4:
                // Holds destruction back until the list has grown past its 12 starting entries to
                // more than 20. Destroyed entries still count, so once passed the limit stays
                // passed.
                if (a != nullptr && objects.size() > 20) {
                    Behaviour::Destroy(a);
                }
                break;
            default:
                // Queued destructions are carried out only here, so several can gather between
                // frames and then go in one batch.
                FrameLoop::Step();
                break;
        }
        for (const ObjectRef<GameObject>& ref : objects) {
            if (GameObject* o = ref.get()) {
                // Compared after each operation, so a failure names the first one that left a
                // wrong answer. The watchers make the same comparison during the operation, from
                // inside its hooks.
                ASSERT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << "after operation " << op;
            }
        }
    }
    // Makes sure that the hooks really compared something; without it, zero mismatches could mean
    // that no check ever ran.
    EXPECT_GT(ActiveWatcher::checks, 1000);
    EXPECT_EQ(ActiveWatcher::mismatches, 0);

    // A parent switched off by a hook while its children wait in a destruction batch: a child
    // destroyed after that sees itself inactive in its own hooks.
    objects.clear();
    GameObject* box = GameObject::Create("box");
    GameObject* first = GameObject::Create("first", box);
    GameObject* second = GameObject::Create("second", box);
    first->AddComponent<DeactivateOnDestroy>()->target = box;
    second->AddComponent<ActiveWatcher>()->watched = &objects;
    objects.emplace_back(second);
    ActiveWatcher::mismatches = 0;
    // First is queued ahead of second so that its hook switches the box off while second is still
    // waiting.
    Behaviour::Destroy(first);
    Behaviour::Destroy(second);
    FrameLoop::Step();
    EXPECT_EQ(ActiveWatcher::mismatches, 0);
    EXPECT_FALSE(box->activeSelf());
    platform::engine::Process::Reset();  // the watchers go while their list still exists
}

namespace {

// The frame calls each hook only on behaviours that override it, but in the order of the
// behaviours as they were added, whichever class in a line of classes overrides it.
std::vector<std::string>& HookLog() {
    // One list for all the hook structs below, kept for the life of the program, so the test has
    // to clear it before use.
    static std::vector<std::string> lines;
    return lines;
}
struct UpdatesOnly : Behaviour {
    std::string tag;
    explicit UpdatesOnly(std::string t) : tag(std::move(t)) {}
    void Update() override { HookLog().push_back(tag + ":Update"); }
};
struct UpdatesAndLate : UpdatesOnly {
    using UpdatesOnly::UpdatesOnly;
    void LateUpdate() override { HookLog().push_back(tag + ":LateUpdate"); }
};
// Overrides nothing itself: Update comes from two levels up and LateUpdate from one, and both must
// still be found.
struct InheritsBoth : UpdatesAndLate {
    using UpdatesAndLate::UpdatesAndLate;
};
struct FixedOnly : Behaviour {
    // The body is empty, but it is an override all the same, and that alone decides whether the
    // frame calls it.
    void FixedUpdate() override {}
};
struct Silent : Behaviour {};
// Switches another behaviour off and destroys an object in its own Update.
struct Meddler : Behaviour {
    // Both are null at first, so the first frame shows the plain order before any meddling.
    Behaviour* disable = nullptr;
    GameObject* destroy = nullptr;
    void Update() override {
        HookLog().push_back("meddler:Update");
        if (disable != nullptr) {
            disable->SetEnabled(false);
        }
        if (destroy != nullptr) {
            Destroy(destroy);
        }
    }
};

namespace hooks = platform::engine::detail;
// Checked while compiling: the set of hooks is a bit mask with one bit per hook, worked out from
// the type alone. A class without frame hooks gives 0, and one that inherits two has both bits
// set.
static_assert(hooks::FrameHooksOf<Silent>() == 0);
static_assert(hooks::FrameHooksOf<FixedOnly>() == 1u << hooks::kFixedUpdateHook);
static_assert(hooks::FrameHooksOf<InheritsBoth>() ==
              ((1u << hooks::kUpdateHook) | (1u << hooks::kLateUpdateHook)));

TEST_F(LifecycleTest, FrameHooksRunOnlyWhereOverriddenInTheOrderBehavioursWereAdded) {
    auto& lines = HookLog();
    lines.clear();
    GameObject* go = GameObject::Create("hooks");
    go->AddComponent<Silent>();
    auto* meddler = go->AddComponent<Meddler>();
    go->AddComponent<UpdatesOnly>("a");
    auto* b = go->AddComponent<InheritsBoth>("b");
    GameObject* doomed = GameObject::Create("doomed");
    // Added between b and d but on another object, which shows that the order follows the adding
    // of behaviours, not their grouping by object.
    doomed->AddComponent<UpdatesAndLate>("c");
    go->AddComponent<UpdatesOnly>("d");
    FrameLoop::Step();
    EXPECT_THAT(lines, ElementsAre("meddler:Update", "a:Update", "b:Update", "c:Update", "d:Update",
                                   "b:LateUpdate", "c:LateUpdate"));

    // Switched off and destroyed during the pass: skipped from then on; the rest keep order.
    lines.clear();
    // The meddler updates ahead of b, so b loses both hooks in this same frame. The object of c is
    // only queued, so c still gets Update and LateUpdate before it goes.
    meddler->disable = b;
    meddler->destroy = doomed;
    FrameLoop::Step();
    EXPECT_THAT(lines,
                ElementsAre("meddler:Update", "a:Update", "c:Update", "d:Update", "c:LateUpdate"));
    // Back on, and one more added: the lists, compacted after the destruction, still agree.
    lines.clear();
    meddler->disable = nullptr;
    meddler->destroy = nullptr;
    b->SetEnabled(true);
    go->AddComponent<UpdatesAndLate>("e");
    FrameLoop::Step();
    // Enabled again, b is back in its old place between a and d and not at the end, while c has
    // left no gap and e comes last.
    EXPECT_THAT(lines, ElementsAre("meddler:Update", "a:Update", "b:Update", "d:Update", "e:Update",
                                   "b:LateUpdate", "e:LateUpdate"));
}

}  // namespace

}  // namespace lifecycle_test
