// Engine internals.
// [SECTION] Instance and reset
// [SECTION] Objects and lifecycle
// [SECTION] Destruction
// [SECTION] Routines
// [SECTION] Scenes
// [SECTION] Frame

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <type_traits>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

namespace {

// Comparisons of accumulated double time tolerate rounding, so 60 steps of 1/60 s reach 1 s.
constexpr double kTimeEpsilon = 1e-7;

void LogException(const std::exception& e) {
    Debug::LogError(e.what());
}

// Runs a behaviour hook; an exception escaping it is logged and the frame carries on.
template <typename F>
void Guarded(F&& f) {
    // A failing hook ends here, so callers can keep simple bookkeeping: a counter such as
    // iterating_ raised before the call is still lowered after it. The second handler takes
    // exceptions not derived from std::exception.
    try {
        f();
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Debug::LogError("Unknown exception in a behaviour");
    }
}

// Follows the nested routines from the outermost handle to the innermost, whose wait decides when
// the slot runs on. If A has child B and B has child C, the result is C; a routine without a child
// is its own leaf.
Routine::Handle Leaf(Routine::Handle handle) {
    while (handle.promise().child) {
        handle = handle.promise().child;
    }
    return handle;
}

}  // namespace

// [SECTION] Instance and reset

Engine& Engine::Get() {
    // Never destroyed: objects still alive when the program exits are left to the operating
    // system, because their destructors reach process-wide state (the ad services, the event
    // bus, ...) that exit may already have torn down. They stay reachable from here, so a leak
    // checker does not count them; a process reset is what tears the world down properly.
    static Engine& engine = *new Engine;
    return engine;
}

Engine::Engine() {
    // An unnamed scene exists from the start, so objects created before a builder has run have a
    // scene to belong to.
    scenes_.push_back({++lastSceneHandle_, ""});
    activeScene_ = scenes_.back().handle;
    Process::OnReset([this] { Reset(); });
}

// Not run: the engine lives until the process ends (Get).
Engine::~Engine() = default;

// Hooks run first, while the lists and the clock are still in place; after that the containers are
// emptied and the counters set back.
void Engine::Reset() {
    // Destroy every object as a scene unload would, so behaviours clear what they registered
    // (static instance pointers, listeners). Hooks may create objects; those go too.
    for (int round = 0; round < 8; ++round) {
        // Held weakly: a hook may destroy roots not yet reached.
        std::vector<ObjectRef<GameObject>> roots;
        for (GameObject* object : objects_) {
            if (object && object->transform().parent() == nullptr) {
                roots.emplace_back(object);
            }
        }
        if (roots.empty()) {
            break;
        }
        // Raising iterating_ keeps DestroyObject from compacting after each root. One CompactLists
        // closes the round, and the next round picks up objects that hooks created meanwhile.
        ++iterating_;
        for (const ObjectRef<GameObject>& root : roots) {
            if (GameObject* alive = root.get()) {
                DestroyObject(*alive);
            }
        }
        --iterating_;
        CompactLists();
    }
    for (GameObject* object : objects_) {
        delete object;  // only objects created endlessly by OnDestroy hooks get here
    }
    objects_.clear();
    behaviours_.clear();
    for (auto& list : hooked_) {
        list.clear();
    }
    for (auto& slot : routines_) {
        if (slot.handle) {
            std::exchange(slot.handle, {}).destroy();
        }
    }
    routines_.clear();
    routineNames_.clear();
    destroyQueue_.clear();
    destroyBatch_.clear();
    delayedDestroys_.clear();
    builders_.clear();
    pendingLoads_.clear();
    pendingAsync_.clear();
    sceneLoaded_ = {};
    scenes_.clear();
    // Numbering starts again, so the fresh unnamed scene gets handle 1. Handle 0 stays free,
    // because buildingScene_ uses 0 for no build in progress.
    lastSceneHandle_ = 0;
    scenes_.push_back({++lastSceneHandle_, ""});
    activeScene_ = scenes_.back().handle;
    buildingScene_ = 0;
    clock_ = Clock{};
    phase_ = Phase::BetweenFrames;
    detail::routineClock = {};
    endOfFrameWaiters_ = 0;
    lastInstanceId_ = 0;
    lastRoutineId_ = 0;
    routinePassDepth_ = 0;
    routinesNeedCompaction_ = false;
    listsNeedCompaction_ = false;
    startsPending_ = true;
    iterating_ = 0;
    framesStepped_ = 0;
    routinesResumed_ = 0;
    Trace::SetFrame(0);
}

// [SECTION] Objects and lifecycle

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    if (parent && !parent->IsAlive()) {
        parent = nullptr;
    }
    auto* object = new GameObject(std::move(name));
    if (parent) {
        object->sceneHandle_ = parent->sceneHandle_;
        object->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object->transform_);
        object->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        // A root made by a scene builder belongs to the scene being built, even in an additive
        // load, where activeScene_ is still another scene.
        object->sceneHandle_ = buildingScene_ != 0 ? buildingScene_ : activeScene_;
    }
    // The size before the push is the index the object is about to take: with 5 entries, slot 5.
    // DestroyObject uses it to clear the entry without a search.
    object->engineSlot_ = objects_.size();
    objects_.push_back(object);
    return object;
}

// Enters the component in its object, the behaviour list and the frame-hook lists before a hook
// runs, so Awake already finds it in place. On an inactive object it stops there, and Propagate
// gives the Awake once the object becomes active.
void Engine::Attach(GameObject& owner, std::unique_ptr<Behaviour> component) {
    Behaviour& b = *component;
    b.gameObject_ = &owner;
    owner.components_.push_back(std::move(component));
    b.engineSlot_ = behaviours_.size();
    behaviours_.push_back(&b);
    static_assert(std::extent_v<decltype(hooked_)> == detail::kFrameHooks);
    for (int hook = 0; hook < detail::kFrameHooks; ++hook) {
        // A behaviour joins the lists of its own hooks only: frameHooks_ of binary 010 puts it on
        // the Update list alone.
        if (b.frameHooks_ & (1u << hook)) {
            b.hookSlot_[hook] = hooked_[hook].size();
            hooked_[hook].push_back(&b);
        }
    }
    startsPending_ = true;
    if (!owner.activeInHierarchy()) {
        return;
    }
    // Awake may destroy the component, so the weak reference is tested before b is read again.
    const ObjectRef<Behaviour> alive(&b);
    DoAwake(b);
    if (alive && !b.destroyed_ && b.enabled_ && owner.activeInHierarchy()) {
        DoEnable(b);
    }
}

// The flag is set before the hook, so a nested call, such as from an Awake that switches its
// object off and on, does not run it twice. An Awake that throws still counts as done.
void Engine::DoAwake(Behaviour& b) {
    if (b.awoken_ || b.destroyed_) {
        return;
    }
    b.awoken_ = true;
    startsPending_ = true;
    Guarded([&] { b.Awake(); });
}

// enabledCalled_ pairs the two hooks: OnEnable needs it off and DoDisable needs it on, so the
// calls alternate however often a state change asks for them.
void Engine::DoEnable(Behaviour& b) {
    if (b.enabledCalled_ || b.destroyed_) {
        return;
    }
    b.enabledCalled_ = true;
    Guarded([&] { b.OnEnable(); });
}

void Engine::DoDisable(Behaviour& b) {
    if (!b.enabledCalled_) {
        return;
    }
    b.enabledCalled_ = false;
    Guarded([&] { b.OnDisable(); });
}

// On an inactive object the new flag is just remembered, and Propagate reads it when the object is
// activated.
void Engine::SetEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) {
        return;
    }
    b.enabled_ = enabled;
    startsPending_ = true;
    if (b.destroyed_ || b.gameObject_ == nullptr) {
        return;
    }
    if (enabled) {
        if (b.gameObject_->activeInHierarchy()) {
            DoAwake(b);
            if (b.enabled_ && b.gameObject_->activeInHierarchy()) {
                DoEnable(b);
            }
        }
    } else {
        DoDisable(b);
    }
}

// Hooks run only if the effective state changed: under an inactive parent, turning activeSelf_ on
// propagates nothing. RefreshActive settles the flags of the subtree first, so a hook already sees
// the new state of the objects below.
void Engine::SetActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) {
        return;
    }
    const bool was = object.activeInHierarchy();
    object.activeSelf_ = active;
    RefreshActive(object);
    if (was != object.activeInHierarchy()) {
        Propagate(object, !was);
    }
}

// Brings the active flags and the scene in line with the new parent, then runs hooks if the
// effective state changed. An object left without a parent keeps the scene it was in.
void Engine::Reparented(GameObject& object, bool wasActiveInHierarchy) {
    RefreshActive(object);
    if (GameObject* parent = object.parent()) {
        SetSceneOfSubtree(object, parent->sceneHandle_);
    }
    const bool now = object.activeInHierarchy();
    if (now != wasActiveInHierarchy) {
        Propagate(object, now);
    }
}

void Engine::SetSceneOfSubtree(GameObject& object, int sceneHandle) {
    object.sceneHandle_ = sceneHandle;
    for (Transform* child : object.transform_.children_) {
        SetSceneOfSubtree(*child->gameObject_, sceneHandle);
    }
}

void Engine::RefreshActive(GameObject& object) {
    RefreshActiveSubtree(object);
    // Objects of a running destruction batch have left their parent's child list but still
    // hang below it.
    for (const ObjectRef<GameObject>& ref : leftChildList_) {
        if (GameObject* child = ref.get()) {
            RefreshActiveSubtree(*child);
        }
    }
}

// Combines the object's own flag with its parent's cached result, so a parent must be refreshed
// before its children, as the recursion does.
void Engine::RefreshActiveSubtree(GameObject& object) {
    const Transform* parent = object.transform_.parent_;
    const bool active =
        object.activeSelf_ && (parent == nullptr || parent->gameObject_->activeInHierarchy_);
    if (active == object.activeInHierarchy_) {
        return;  // nothing below changes either
    }
    object.activeInHierarchy_ = active;
    // Turning active can make a behaviour ready for Start; turning inactive cannot, so it leaves
    // the flag as it was.
    startsPending_ = startsPending_ || active;
    for (Transform* child : object.transform_.children_) {
        RefreshActiveSubtree(*child->gameObject_);
    }
}

// Runs the hooks of every object below (and including) `object` whose active-in-hierarchy
// state just turned to `nowActive`; below it, a subtree whose own flag is off did not change.
void Engine::Propagate(GameObject& object, bool nowActive) {
    if (!object.IsAlive()) {
        return;
    }
    const ObjectRef<GameObject> alive(&object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Behaviour& b = *object.components_[i];
        if (b.destroyed_) {
            continue;
        }
        if (nowActive) {
            if (!object.activeInHierarchy()) {
                return;  // a hook deactivated it again; that call ran the matching hooks
            }
            DoAwake(b);
            if (alive && b.enabled_ && object.activeInHierarchy()) {
                DoEnable(b);
            }
        } else {
            DoDisable(b);
        }
        if (!alive) {
            return;
        }
    }
    // Deactivation ends the routines but not the Invoke calls, hence the filter on the kind. It
    // comes after the OnDisable hooks above.
    if (!nowActive) {
        for (const auto& component : object.components_) {
            StopRoutines(component.get(), RoutineKind::Routine, nullptr);
        }
    }
    // Hooks may reparent or destroy children meanwhile: walk the list as it was, checking each.
    const std::size_t base = propagateStack_.size();
    const auto& children = object.transform_.children_;
    // propagateStack_ is shared by the nested calls, which saves a new vector at each level. A
    // nested call adds its entries above end and cuts back to its own base, so the range from base
    // to end stays with this call. Indices are used because growth may move the storage.
    propagateStack_.insert(propagateStack_.end(), children.begin(), children.end());
    const std::size_t end = propagateStack_.size();
    for (std::size_t i = base; i < end; ++i) {
        Transform* child = propagateStack_[i];
        if (alive && child->parent_ == &object.transform_ && child->gameObject_->activeSelf_) {
            Propagate(child->gameObject(), nowActive);
        }
    }
    propagateStack_.resize(base);
}

// Accepts an object or a behaviour, which stands for its object. The subtree gets the persistent
// handle, and a Single load in ActivateScene passes over roots that carry it.
void Engine::MakePersistent(Object* target) {
    GameObject* object = dynamic_cast<GameObject*>(target);
    if (auto* b = dynamic_cast<Behaviour*>(target)) {
        object = b->gameObject_;
    }
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (object->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad: '" + object->name() +
                          "' is not a root object; only root objects persist across scene loads");
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    for (GameObject* node : subtree) {
        node->sceneHandle_ = kPersistentSceneHandle;
    }
}

// Lists a parent before its children. With B and C under A, and D under B, the result is A, B, D,
// C; DestroyObject relies on this when it walks the list backwards.
void Engine::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
    out.push_back(&object);
    for (Transform* child : object.transform_.children_) {
        CollectSubtree(child->gameObject(), out);
    }
}

// [SECTION] Destruction

void Engine::QueueDestroy(Object* target) {
    if (target == nullptr || !target->IsAlive()) {
        return;
    }
    // The flag keeps a second request from queueing the target again. Nothing is destroyed here;
    // ProcessDestroyQueue does that later.
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        if (object->destroyQueued_) {
            return;
        }
        object->destroyQueued_ = true;
    } else if (auto* b = dynamic_cast<Behaviour*>(target)) {
        if (b->destroyQueued_) {
            return;
        }
        b->destroyQueued_ = true;
    }
    destroyQueue_.emplace_back(target);
}

void Engine::QueueDestroy(Object* target, double delaySeconds) {
    if (target == nullptr || !target->IsAlive()) {
        return;
    }
    // The negated comparison sends NaN, like zero and negative delays, to the plain queue; as a
    // due time, NaN would never be reached.
    if (!(delaySeconds > 0.0)) {
        QueueDestroy(target);
        return;
    }
    // The due time is in scaled time: at time 10 a delay of 2 gives 12, and a time scale of 0
    // holds it back. destroyQueued_ stays off, so a plain request can still destroy the target
    // earlier.
    delayedDestroys_.push_back({ObjectRef<Object>(target), clock_.time + delaySeconds});
}

void Engine::DestroyNow(Object* target) {
    if (target == nullptr || !target->IsAlive()) {
        return;
    }
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyObject(*object);
    } else if (auto* b = dynamic_cast<Behaviour*>(target)) {
        DestroyBehaviour(*b);
    }
}

// Entries are cleared instead of erased, because a frame pass may be walking these lists by index;
// CompactLists closes the gaps later.
void Engine::ForgetBehaviour(Behaviour& b) {
    if (b.engineSlot_ < behaviours_.size() && behaviours_[b.engineSlot_] == &b) {
        behaviours_[b.engineSlot_] = nullptr;
        listsNeedCompaction_ = true;
    }
    for (int hook = 0; hook < detail::kFrameHooks; ++hook) {
        std::vector<Behaviour*>& list = hooked_[hook];
        // For a hook the behaviour does not have, the slot is still 0, which may be another
        // behaviour's place, so the entry must match before it is cleared.
        if (b.hookSlot_[hook] < list.size() && list[b.hookSlot_[hook]] == &b) {
            list[b.hookSlot_[hook]] = nullptr;
        }
    }
}

// The order matters: OnDisable, then OnDestroy if there was an Awake, then the routines stop and
// the engine's lists drop the pointer, and the owning pointer goes last. Freeing the component
// sooner would leave the lists pointing at dead memory.
void Engine::DestroyBehaviour(Behaviour& b) {
    if (b.destroyed_) {
        return;
    }
    DoDisable(b);
    b.destroyed_ = true;
    if (b.awoken_) {
        Guarded([&] { b.OnDestroy(); });
    }
    StopAllRoutinesOf(&b);
    ForgetBehaviour(b);
    b.MarkDestroyed();
    auto& components = b.gameObject_->components_;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& c) { return c.get() == &b; });
    if (it != components.end()) {
        // Moved out first, so the destructor runs at the end of this block, after the vector has
        // closed the gap, and not in the middle of the erase.
        std::unique_ptr<Behaviour> doomed = std::move(*it);
        components.erase(it);
    }
}

void Engine::DestroyObject(GameObject& root) {
    // destroying_ makes a nested request from a hook return at once, also for an object below the
    // root, since the marks set here cover the subtree.
    if (!root.IsAlive() || root.destroying_) {
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* node : subtree) {
        node->destroying_ = true;
    }
    // OnDisable everywhere first, then OnDestroy, as a deactivation followed by destruction.
    for (GameObject* node : subtree) {
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            DoDisable(*node->components_[i]);
        }
    }
    for (GameObject* node : subtree) {
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Behaviour& b = *node->components_[i];
            if (b.destroyed_) {
                continue;
            }
            // Set before the hook, so destroying this behaviour from its own OnDestroy returns
            // early in DestroyBehaviour.
            b.destroyed_ = true;
            if (b.awoken_) {
                Guarded([&] { b.OnDestroy(); });
            }
        }
    }
    // Hooks may have added children or components; take everything below the root now.
    subtree.clear();
    CollectSubtree(root, subtree);
    for (GameObject* node : subtree) {
        for (const auto& component : node->components_) {
            component->destroyed_ = true;
            StopAllRoutinesOf(component.get());
        }
    }
    if (Transform* parent = root.transform_.parent_) {
        // An object taken out by LeaveChildLists is no longer in the parent's list, so the linear
        // search is skipped.
        if (!root.transform_.leftChildList_) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_),
                           siblings.end());
        }
        root.transform_.parent_ = nullptr;
        root.transform_.leftChildList_ = false;
    }
    for (GameObject* node : subtree) {
        for (const auto& component : node->components_) {
            ForgetBehaviour(*component);
            component->MarkDestroyed();
        }
        if (node->engineSlot_ < objects_.size() && objects_[node->engineSlot_] == node) {
            objects_[node->engineSlot_] = nullptr;
        }
        node->MarkDestroyed();
    }
    listsNeedCompaction_ = true;
    // Children first, so no object outlives its parent's storage.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Transform& gone = (*it)->transform_;
        if (gone.lostChildren_) {
            // A parent destroyed before its batched children: they must not name it any longer.
            for (const ObjectRef<GameObject>& ref : leftChildList_) {
                GameObject* child = ref.get();
                if (child != nullptr && child->transform_.parent_ == &gone) {
                    child->transform_.parent_ = nullptr;
                    child->transform_.leftChildList_ = false;
                    RefreshActive(*child);
                }
            }
        }
        gone.children_.clear();
        delete *it;
    }
    // With iterating_ raised, a caller may be walking these lists by index, and moving entries
    // would make it skip some. The compaction is then left to a later call.
    if (iterating_ == 0) {
        CompactLists();
    }
}

// Many children of one parent destroyed in one frame (a pool torn down) would each shift the
// parent's child list: quadratic. They leave it together, in one pass, before the batch runs.
// Only objects whose ancestors all stay take part, so a subtree is still destroyed whole.
void Engine::LeaveChildLists() {
    // The batch is marked first, so the ancestor test below is a flag check on the way up and not
    // a search of the batch.
    for (auto& ref : destroyBatch_) {
        if (auto* object = dynamic_cast<GameObject*>(ref.get())) {
            object->transform_.batched_ = true;
        }
    }
    std::vector<Transform*> parents;
    for (auto& ref : destroyBatch_) {
        auto* object = dynamic_cast<GameObject*>(ref.get());
        if (object == nullptr || object->destroying_ || object->transform_.leftChildList_) {
            continue;
        }
        Transform* parent = object->transform_.parent_;
        bool ancestorGoes = false;
        // If P and its child C are both queued, C finds P marked and stays in P's list, so
        // destroying P still reaches C.
        for (const Transform* a = parent; a != nullptr && !ancestorGoes; a = a->parent_) {
            ancestorGoes = a->batched_ || a->gameObject_->destroying_;
        }
        if (parent == nullptr || ancestorGoes) {
            continue;
        }
        // The parent_ link stays, so the object still takes its active state from the parent until
        // its own destruction.
        object->transform_.leftChildList_ = true;
        leftChildList_.emplace_back(object);
        // The flag enters a parent once however many children leave it, and tells DestroyObject to
        // look for such children if the parent goes first.
        if (!parent->lostChildren_) {
            parent->lostChildren_ = true;
            parents.push_back(parent);
            lostChildren_.emplace_back(parent->gameObject_);
        }
    }
    for (auto& ref : destroyBatch_) {
        if (auto* object = dynamic_cast<GameObject*>(ref.get())) {
            object->transform_.batched_ = false;
        }
    }
    for (Transform* parent : parents) {
        // A parent losing 1000 children gets one sweep of its list here instead of 1000 searches
        // and shifts.
        std::erase_if(parent->children_,
                      [](const Transform* child) { return child->leftChildList_; });
    }
}

void Engine::EndBatch() {
    for (const ObjectRef<GameObject>& parent : lostChildren_) {
        if (GameObject* alive = parent.get()) {
            alive->transform_.lostChildren_ = false;
        }
    }
    lostChildren_.clear();
    leftChildList_.clear();
}

void Engine::ProcessDestroyQueue() {
    // Due targets move to the normal queue and are destroyed in this same call; entries whose
    // target is already gone are dropped.
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->target) {
            it = delayedDestroys_.erase(it);
        } else if (clock_.time + kTimeEpsilon >= it->at) {
            QueueDestroy(it->target.get());
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // The lists are compacted once after the whole batch, not after every object.
    ++iterating_;
    // Hooks may queue more while a batch runs. Those requests gather in destroyQueue_, which the
    // swap left empty, and the loop takes them as the next batch of the same call.
    while (!destroyQueue_.empty()) {
        destroyBatch_.swap(destroyQueue_);
        LeaveChildLists();
        for (auto& ref : destroyBatch_) {
            if (Object* target = ref.get()) {
                DestroyNow(target);
            }
        }
        EndBatch();
        destroyBatch_.clear();
    }
    --iterating_;
}

void Engine::CompactLists() {
    if (!listsNeedCompaction_) {
        return;
    }
    // Live entries shift down in order and get their new slot: A, null, C becomes A, C, with C's
    // slot going from 2 to 1. Keeping the order keeps the order in which hooks run, and a stale
    // slot would make ForgetBehaviour miss its entry.
    std::size_t kept = 0;
    for (GameObject* object : objects_) {
        if (object != nullptr) {
            object->engineSlot_ = kept;
            objects_[kept++] = object;
        }
    }
    objects_.resize(kept);
    kept = 0;
    for (Behaviour* b : behaviours_) {
        if (b != nullptr) {
            b->engineSlot_ = kept;
            behaviours_[kept++] = b;
        }
    }
    behaviours_.resize(kept);
    for (int hook = 0; hook < detail::kFrameHooks; ++hook) {
        std::vector<Behaviour*>& list = hooked_[hook];
        kept = 0;
        for (Behaviour* b : list) {
            if (b != nullptr) {
                b->hookSlot_[hook] = kept;
                list[kept++] = b;
            }
        }
        list.resize(kept);
    }
    listsNeedCompaction_ = false;
}

// [SECTION] Routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine, RoutineKind kind,
                                   std::string_view name) {
    // A routine that is already done, or is refused below, gives an empty handle. One that ends
    // during its first run gives a handle for which IsRoutineRunning is false.
    if (routine.done()) {
        return {};
    }
    if (owner != nullptr && kind == RoutineKind::Routine &&
        (owner->gameObject_ == nullptr || !owner->gameObject_->activeInHierarchy())) {
        Debug::LogError("cannot start a routine on '" +
                        (owner->gameObject_ ? owner->gameObject_->name() : std::string()) +
                        "': the object is inactive");
        return {};
    }
    if (owner != nullptr && owner->destroyed_) {
        return {};
    }
    const std::uint64_t id = ++lastRoutineId_;
    RoutineSlot slot;
    slot.handle = routine.Release();
    slot.owner = owner;
    slot.id = id;
    slot.kind = kind;
    // routines_ and routineNames_ run in parallel: an index must mean the same routine in both, so
    // they grow and are compacted together.
    routines_.push_back(slot);
    routineNames_.emplace_back(name);
    if (owner != nullptr) {
        ++owner->liveRoutines_;
    }
    // The raised depth holds off compaction while the routine runs, so its index stays right even
    // if it starts or stops others. The outermost level does the compaction.
    ++routinePassDepth_;
    ResumeSlot(routines_.size() - 1);
    --routinePassDepth_;
    if (routinePassDepth_ == 0) {
        CompactRoutines();
    }
    return RoutineHandle(id);
}

void Engine::ResumeSlot(std::size_t index) {
    // While running is set, a stop from inside the routine cannot destroy the frame being
    // executed. StopSlot just records it in stopped, and the check below carries it out.
    routines_[index].running = true;
    const Routine::Handle leaf = Leaf(routines_[index].handle);
    ++routinesResumed_;
    leaf.resume();  // may start or stop routines, so the vector may have moved
    RoutineSlot& slot = routines_[index];
    slot.running = false;
    if (!slot.handle) {
        return;
    }
    // A stopped routine, one that ran to its end, or one whose nested routine failed.
    if (slot.stopped) {
        StopSlot(index);
        return;
    }
    const Routine::Handle next = Leaf(slot.handle);
    if (next.done()) {
        StopSlot(index);
    } else if (next.promise().wait.kind == detail::WaitKind::EndOfFrame) {
        // RunRoutines skips its end-of-frame pass when this count is 0, so a routine suspended on
        // such a wait must be counted here.
        ++endOfFrameWaiters_;
    }
}

// The slot stays behind with an empty handle until CompactRoutines, so the indices held by a
// running pass do not shift.
void Engine::StopSlot(std::size_t index) {
    RoutineSlot& slot = routines_[index];
    slot.stopped = true;
    if (slot.running || !slot.handle) {
        return;  // a routine that stops itself is destroyed once it suspends
    }
    routinesNeedCompaction_ = true;
    if (slot.owner != nullptr) {
        --slot.owner->liveRoutines_;
    }
    // Destroying the frame runs destructors that may start or stop routines: touch no slot
    // reference afterwards.
    std::exchange(slot.handle, {}).destroy();
}

void Engine::StopRoutine(const Behaviour* owner, RoutineHandle handle) {
    if (!handle) {
        return;
    }
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == handle.id()) {
            // Owner and kind must match as well as the id, so a behaviour cannot stop another's
            // routine, or an Invoke call, through this function.
            if (routines_[i].owner == owner && routines_[i].kind == RoutineKind::Routine) {
                StopSlot(i);
            }
            return;
        }
    }
}

// A null name matches whatever the name is. Size and slot are read afresh on each turn, because
// StopSlot runs destructors that may start routines and move the vector.
void Engine::StopRoutines(const Behaviour* owner, RoutineKind kind, const std::string_view* name) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const RoutineSlot& slot = routines_[i];
        if (slot.owner == owner && slot.kind == kind && !slot.stopped &&
            (name == nullptr || routineNames_[i] == *name)) {
            StopSlot(i);
        }
    }
}

void Engine::StopAllRoutinesOf(const Behaviour* owner) {
    // liveRoutines_ goes up in StartRoutine and down when the frame is destroyed, so zero spares
    // the scan. A null owner has no count and is searched for.
    if (owner != nullptr && owner->liveRoutines_ == 0) {
        return;
    }
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].owner == owner && !routines_[i].stopped) {
            StopSlot(i);
            // A routine stopping its own owner is destroyed only once it suspends, after the
            // owner may be gone: it no longer counts for, or points at, the owner.
            if (owner != nullptr && routines_[i].handle && routines_[i].owner == owner) {
                --routines_[i].owner->liveRoutines_;
                routines_[i].owner = nullptr;
            }
        }
    }
}

bool Engine::HasRoutine(const Behaviour* owner, RoutineKind kind,
                        const std::string_view* name) const {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const RoutineSlot& slot = routines_[i];
        if (slot.owner == owner && slot.kind == kind && !slot.stopped && slot.handle &&
            (name == nullptr || routineNames_[i] == *name)) {
            return true;
        }
    }
    return false;
}

bool Engine::IsRoutineRunning(std::uint64_t id) const {
    for (const RoutineSlot& slot : routines_) {
        if (slot.id == id) {
            return !slot.stopped && slot.handle;
        }
    }
    return false;
}

bool Engine::IsReady(const detail::WaitState& wait, bool endOfFrame) const {
    using detail::WaitKind;
    // The two passes split the waits: the end-of-frame pass takes EndOfFrame waits, the normal
    // pass the others. wait.frame is the earliest frame allowed, so with 8 nothing is ready in
    // frame 7.
    if ((wait.kind == WaitKind::EndOfFrame) != endOfFrame || clock_.frameCount < wait.frame) {
        return false;
    }
    switch (wait.kind) {
        case WaitKind::None:
            return false;
        case WaitKind::NextFrame:
        case WaitKind::EndOfFrame:
            return true;
        case WaitKind::ScaledUntil:
            return clock_.time + kTimeEpsilon >= wait.until;
        case WaitKind::RealtimeUntil:
            // Unscaled time moves on even at a time scale of 0, so this wait ends in a paused
            // game, unlike ScaledUntil.
            return clock_.unscaledTime + kTimeEpsilon >= wait.until;
        case WaitKind::Poll:
            return wait.ready(wait.target);
    }
    return false;
}

void Engine::RunRoutines(bool endOfFrame) {
    // The end-of-frame pass is for routines that wait for it; most frames have none.
    if (endOfFrame) {
        if (endOfFrameWaiters_ == 0) {
            return;
        }
        // Counted anew during this pass: ResumeSlot adds a routine that waits for an end of frame
        // again, and the loop below adds those not yet due.
        endOfFrameWaiters_ = 0;
    }
    ++routinePassDepth_;
    // Routines started during this pass wait at least until the next frame (or the end of
    // this one), so the pass covers the ones present when it began.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle || slot.stopped || slot.running) {
            continue;
        }
        // The common case inline: a routine without a nested one, waiting for this frame.
        if (!slot.handle.promise().child) {
            const detail::WaitState& wait = slot.handle.promise().wait;
            if (wait.kind == detail::WaitKind::NextFrame && !endOfFrame &&
                clock_.frameCount >= wait.frame) {
                ResumeSlot(i);
                continue;
            }
        }
        bool ready = false;
        try {
            // A poll may run code that starts routines and so moves the vector, which is why the
            // lines after this reach the slot through its index.
            ready = IsReady(Leaf(slot.handle).promise().wait, endOfFrame);
        } catch (const std::exception& e) {
            LogException(e);
            StopSlot(i);
            continue;
        }
        if (ready) {
            ResumeSlot(i);
        } else if (endOfFrame &&
                   Leaf(routines_[i].handle).promise().wait.kind == detail::WaitKind::EndOfFrame) {
            ++endOfFrameWaiters_;  // not yet due: still counted for a later pass
        }
    }
    --routinePassDepth_;
    if (routinePassDepth_ == 0) {
        CompactRoutines();
    }
}

void Engine::CompactRoutines() {
    if (!routinesNeedCompaction_) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // An empty handle marks a slot that StopSlot has finished with. A routine that is stopped
        // but still executing has its handle and is kept.
        if (routines_[i].handle) {
            if (kept != i) {
                routines_[kept] = routines_[i];
                routineNames_[kept] = std::move(routineNames_[i]);
            }
            ++kept;
        }
    }
    routines_.resize(kept);
    routineNames_.resize(kept);
    routinesNeedCompaction_ = false;
}

int Engine::EndOfFrameReadyFrame() const {
    // The first frame whose end-of-frame pass can still serve a wait begun now. During Update of
    // frame 10 that is 10; once the pass has begun, or between frames, it is 11.
    return phase_ == Phase::EndOfFrame || phase_ == Phase::BetweenFrames ? clock_.frameCount + 1
                                                                         : clock_.frameCount;
}

// [SECTION] Scenes

void Engine::RegisterBuilder(std::string name, SceneManager::Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::HasBuilder(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

namespace {
void LogUnknownScene(std::string_view name) {
    Debug::LogError("cannot load the scene '" + std::string(name) +
                    "': no builder is registered under that name");
}
}  // namespace

void Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!HasBuilder(name)) {
        LogUnknownScene(name);
        return;
    }
    // The load itself happens in ProcessSceneLoads at the end of a frame, so hooks still to run
    // before that see the present scene.
    pendingLoads_.push_back({std::string(name), mode});
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!HasBuilder(name)) {
        LogUnknownScene(name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingAsync_.push_back({op, std::string(name), mode, 0});
    return op;
}

Scene Engine::ActiveScene() const {
    return SceneOf(activeScene_);
}

Scene Engine::SceneOf(int handle) const {
    // The persistent scene has no entry in scenes_, so clearing that list in a Single load does
    // not touch it, but it needs its own case here.
    if (handle == kPersistentSceneHandle) {
        return Scene(handle, "DontDestroyOnLoad");
    }
    for (const SceneEntry& entry : scenes_) {
        if (entry.handle == handle) {
            return Scene(entry.handle, entry.name);
        }
    }
    return {};
}

bool Engine::IsSceneLoaded(int handle) const {
    if (handle == kPersistentSceneHandle) {
        return true;
    }
    return std::any_of(scenes_.begin(), scenes_.end(),
                       [&](const SceneEntry& e) { return e.handle == handle; });
}

void Engine::ActivateScene(const std::string& name, LoadSceneMode mode) {
    auto builder = builders_.find(name);
    if (builder == builders_.end()) {
        LogUnknownScene(name);  // unregistered while loading
        return;
    }
    if (mode == LoadSceneMode::Single) {
        std::vector<GameObject*> doomed;
        // The roots are collected before the first is destroyed, since DestroyObject may compact
        // objects_, which would disturb this loop.
        for (GameObject* object : objects_) {
            if (object && object->transform_.parent_ == nullptr &&
                object->sceneHandle_ != kPersistentSceneHandle) {
                doomed.push_back(object);
            }
        }
        std::vector<ObjectRef<GameObject>> refs(doomed.begin(), doomed.end());
        for (auto& ref : refs) {
            if (GameObject* object = ref.get()) {
                DestroyObject(*object);
            }
        }
        scenes_.clear();
    }
    const int handle = ++lastSceneHandle_;
    scenes_.push_back({handle, name});
    // An additive load leaves the active scene as it was; its root objects get the new handle
    // through buildingScene_ while the builder runs.
    if (mode == LoadSceneMode::Single) {
        activeScene_ = handle;
    }
    Trace::Record("scene.load", name);
    const SceneManager::Builder build = builder->second;  // a builder may re-register itself
    const int previousBuilding = buildingScene_;
    buildingScene_ = handle;
    // A builder that throws is logged and leaves the scene loaded with what it had made so far;
    // the listeners below are still told.
    Guarded([&] { build(); });
    buildingScene_ = previousBuilding;
    const Scene scene(handle, name);
    sceneLoaded_.ForEach([&](const auto& listener) { Guarded([&] { listener(scene, mode); }); });
}

void Engine::ProcessSceneLoads() {
    // Swapped out first, so a load requested by a builder or listener waits for the next frame
    // instead of growing the list being walked.
    if (!pendingLoads_.empty()) {
        std::vector<PendingLoad> loads;
        loads.swap(pendingLoads_);
        for (const PendingLoad& load : loads) {
            ActivateScene(load.name, load.mode);
        }
    }
    if (pendingAsync_.empty()) {
        return;
    }
    // The first pending load activates once it reached 0.9 on an earlier frame and may;
    // the ones behind it wait their turn.
    if (pendingAsync_.front().steps >= 3 && pendingAsync_.front().op->allowSceneActivation_) {
        PendingAsync load = std::move(pendingAsync_.front());
        pendingAsync_.erase(pendingAsync_.begin());
        ActivateScene(load.name, load.mode);
        load.op->progress_ = 1.0f;
        load.op->done_ = true;
        AsyncOperation& op = *load.op;
        op.completed_.ForEach([&](const auto& listener) { Guarded([&] { listener(op); }); });
    }
    static constexpr float kProgress[] = {0.0f, 0.3f, 0.6f, 0.9f};
    for (PendingAsync& load : pendingAsync_) {
        // Progress does not wait for a turn as activation does: loads behind the first also
        // advance through 0.3 and 0.6 to 0.9, where they stay until activated.
        if (load.steps < 3) {
            ++load.steps;
            load.op->progress_ = kProgress[load.steps];
        }
    }
}

// [SECTION] Frame

bool Engine::Step() {
    if (phase_ != Phase::BetweenFrames) {
        // A hook stepping the loop would run hooks inside hooks over lists being walked.
        Debug::LogError("cannot step a frame from inside a frame");
        return false;
    }
    Clock& c = clock_;
    ++c.frameCount;
    ++framesStepped_;
    Trace::SetFrame(c.frameCount);
    // Real time takes the frame's length as it is, game time takes it times timeScale: 0.02 s at
    // scale 0.5 gives a deltaTime of 0.01. Both are set before the first hook, so the hooks of a
    // frame read the same time.
    c.unscaledDeltaTime = c.frameDelta;
    c.unscaledTime += c.frameDelta;
    c.deltaTime = c.frameDelta * c.timeScale;
    c.time += c.deltaTime;
    // The wall clock moves with the frames, never with the machine.
    platform::engine::Clock::AdvanceSeconds(c.frameDelta);
    phase_ = Phase::Early;
    detail::routineClock = {c.frameCount, false};

    ++iterating_;
    // Behaviours that become ready during this pass behind the one starting are started in it,
    // those before it next frame, as a walk over every behaviour would do.
    if (startsPending_) {
        // Cleared before the walk, so a hook that makes another behaviour ready sets it again and
        // the next frame walks too.
        startsPending_ = false;
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b && !b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                Guarded([&] { b->Start(); });
            }
        }
    }

    // maximumDeltaTime bounds how many fixed steps a long frame can cause. With a fixed step of
    // 0.02 and 0.05 in the accumulator, two steps run and 0.01 is carried into the next frame.
    c.fixedAccumulator += std::min(c.deltaTime, c.maximumDeltaTime);
    while (c.fixedAccumulator + kTimeEpsilon >= c.fixedDeltaTime) {
        c.fixedAccumulator -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        const std::vector<Behaviour*>& fixedUpdates = hooked_[detail::kFixedUpdateHook];
        for (std::size_t i = 0; i < fixedUpdates.size(); ++i) {
            Behaviour* b = fixedUpdates[i];
            // The started_ test keeps a behaviour added during the frame from running before its
            // Start.
            if (b && b->started_ && b->isActiveAndEnabled()) {
                Guarded([&] { b->FixedUpdate(); });
            }
        }
        c.inFixedStep = false;
    }
    // The tolerance in the loop can let a step run slightly early, which leaves a tiny negative
    // rest.
    if (c.fixedAccumulator < 0.0) {
        c.fixedAccumulator = 0.0;
    }

    const std::vector<Behaviour*>& updates = hooked_[detail::kUpdateHook];
    // Hooks may append behaviours or clear entries during the pass, so it goes by index, reads the
    // size again and skips nulls.
    for (std::size_t i = 0; i < updates.size(); ++i) {
        Behaviour* b = updates[i];
        if (b && b->started_ && b->isActiveAndEnabled()) {
            Guarded([&] { b->Update(); });
        }
    }

    phase_ = Phase::Routines;
    // Running between Update and LateUpdate lets LateUpdate see what the routines changed in this
    // frame.
    RunRoutines(false);

    const std::vector<Behaviour*>& lateUpdates = hooked_[detail::kLateUpdateHook];
    for (std::size_t i = 0; i < lateUpdates.size(); ++i) {
        Behaviour* b = lateUpdates[i];
        if (b && b->started_ && b->isActiveAndEnabled()) {
            Guarded([&] { b->LateUpdate(); });
        }
    }

    phase_ = Phase::EndOfFrame;
    detail::routineClock.pastEndOfFrame = true;
    RunRoutines(true);
    --iterating_;

    // Queued destroys go first, so a scene builder does not meet objects that were due to go in
    // this frame. The second call takes what builders and listeners queued.
    ProcessDestroyQueue();
    ProcessSceneLoads();
    ProcessDestroyQueue();
    CompactLists();
    // This frame's key and touch edges end with it.
    Input::EndFrame();
    phase_ = Phase::BetweenFrames;
    detail::routineClock.pastEndOfFrame = true;
    FrameLoop::RunFrameEndHook();
    return true;
}

// Reaches active and enabled behaviours whether or not their Start has run. iterating_ keeps
// entries from moving while hooks destroy objects, and the next compaction closes the gaps.
void Engine::SendApplicationPause(bool paused) {
    ++iterating_;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->isActiveAndEnabled()) {
            Guarded([&] { b->OnApplicationPause(paused); });
        }
    }
    --iterating_;
}

void Engine::SendApplicationFocus(bool focused) {
    ++iterating_;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->isActiveAndEnabled()) {
            Guarded([&] { b->OnApplicationFocus(focused); });
        }
    }
    --iterating_;
}

void Engine::SendApplicationQuit() {
    ++iterating_;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->isActiveAndEnabled()) {
            Guarded([&] { b->OnApplicationQuit(); });
        }
    }
    --iterating_;
}

// [SECTION] Clock access for routines

namespace detail {
double ScaledNow() {
    return Engine::Get().clock().time;
}
double RealtimeNow() {
    return Engine::Get().clock().unscaledTime;
}
bool IsRoutineRunning(std::uint64_t id) {
    return Engine::Get().IsRoutineRunning(id);
}
// Must be called from inside a catch handler: the bare throw rethrows the exception being handled,
// to sort it by type here, and with none in flight it would end the program.
void ReportRoutineException() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Debug::LogError("Unknown exception in a routine");
    }
}
// This is the live list, not a copy: it can hold nulls until the next compaction, and adding a
// component while walking it can invalidate iterators.
const std::vector<Behaviour*>& AllBehaviours() {
    return Engine::Get().behaviours();
}
const std::vector<GameObject*>& AllGameObjects() {
    return Engine::Get().objects();
}
}  // namespace detail

}  // namespace platform::engine
