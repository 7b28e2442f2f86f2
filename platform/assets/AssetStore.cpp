/*
 * Loads assets, object instances and scenes as operations that advance frame by frame. A public
 * call queues an Operation through Begin, which also makes sure an engine routine is calling Tick;
 * Tick passes each unfinished operation to the step function of its kind until Finish or Fail
 * marks it done. Loaded assets sit in a reference-counted cache, and an operation keeps one
 * reference per delivered address until it fails or is released. All of this lives in one
 * process-wide State that a process reset replaces; the generation number tells operations from
 * before the reset apart.
 */
#include "platform/assets/AssetStore.h"

#include <exception>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/assets/AssetError.h"
#include "platform/assets/PrefabDescription.h"
#include "platform/assets/detail/Operation.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"

namespace platform::assets {

// [SECTION] State

namespace {

using detail::Operation;
using detail::OperationKind;

constexpr const char* kDefaultRoot = "assets";

// The is_transparent tag, together with std::equal_to<>, lets the maps be searched with a
// string_view without building a std::string first.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <typename V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// The count covers operations, not AssetPtr copies: an erased entry leaves the asset alive for
// whoever still holds a pointer to it.
struct CacheEntry {
    AssetPtr asset;
    int references = 0;
};

// Failure and delay are independent: an entry made for a delay alone leaves fail false and the
// load goes through afterwards.
struct Injection {
    bool fail = false;
    std::string reason;
    int delayFrames = 0;
};

struct State {
    std::string root = kDefaultRoot;
    // Carried over a reset and raised by one, unlike the rest of the state.
    unsigned generation = 1;
    StringMap<CacheEntry> cache;
    StringMap<Injection> injections;
    StringMap<std::string> sceneAddresses;
    std::vector<std::shared_ptr<Operation>> running;
    long long reads = 0;
    // The engine routine that ticks the store while operations run (0: none).
    std::uint64_t frameRoutine = 0;
};

// The state is built on first use, and the second static registers the reset hook once, after the
// state exists.
State& S() {
    static State state;
    static const bool registered = [] {
        engine::Process::OnReset([] {
            const unsigned next = state.generation + 1;
            // Operations may hold listeners whose captures refer to objects being reset.
            std::vector<std::shared_ptr<Operation>> running = std::move(state.running);
            // The running list was moved out above so its operations outlive this assignment. The
            // new generation is set before their listeners are cleared, so a ReleaseOperation that
            // this brings about sees an old operation and leaves the new cache alone.
            state = State{};
            state.generation = next;
            for (auto& op : running) {
                op->released = true;
                op->completed.Clear();
                op->perAsset = {};
            }
        });
        return true;
    }();
    (void)registered;
    return state;
}

// The pointer refers into the map and holds until that entry is erased; null means nothing is
// injected for the address.
const Injection* InjectionFor(std::string_view address) {
    const auto& injections = S().injections;
    const auto found = injections.find(address);
    return found == injections.end() ? nullptr : &found->second;
}

std::string Quoted(std::string_view address) {
    // Appended piece by piece: GCC 12 reports a false overlap for "'" + std::string(...).
    std::string quoted;
    quoted.reserve(address.size() + 2);
    quoted += '\'';
    quoted += address;
    quoted += '\'';
    return quoted;
}

// [SECTION] Cache

// Takes one reference on the asset at `address`, reading it when no operation holds it.
AssetPtr AcquireAsset(const std::string& address) {
    State& s = S();
    // Tested before the cache, so an injected failure also hits an address that is already cached.
    if (const Injection* injection = InjectionFor(address); injection && injection->fail) {
        throw AssetError("Asset " + Quoted(address) + " failed to load: " + injection->reason);
    }
    if (auto found = s.cache.find(address); found != s.cache.end()) {
        ++found->second.references;
        return found->second.asset;
    }
    // A malformed address throws AssetError here, which DeliverNext turns into a failed operation
    // like a missing file.
    const std::string path = AssetStore::PathOf(address);
    if (!engine::FileSystem::IsFile(path)) {
        throw AssetError("No asset at address " + Quoted(address));
    }
    engine::FileSystem::Bytes bytes;
    try {
        bytes = engine::FileSystem::ReadAllBytes(path);
    } catch (const engine::FileSystemError& e) {
        throw AssetError("Asset " + Quoted(address) + " could not be read: " + e.what());
    }
    ++s.reads;
    // Built before the cache insert, so bytes that FromBytes rejects leave no entry behind,
    // although the read has been counted.
    AssetPtr asset = Asset::FromBytes(address, std::move(bytes));
    s.cache.emplace(address, CacheEntry{asset, 1});
    return asset;
}

// The decrement is part of the condition: the entry goes when its last reference does, and an
// address that is not cached is ignored.
void DropReference(const std::string& address) {
    auto& cache = S().cache;
    if (auto found = cache.find(address); found != cache.end() && --found->second.references <= 0) {
        cache.erase(found);
    }
}

// Gives back one reference per held address. The lists are emptied as well, so a second call, such
// as a release after a failure, drops nothing twice.
void DropHeld(Operation& op) {
    for (const auto& address : op.held) {
        DropReference(address);
    }
    op.held.clear();
    op.results.clear();
}

// [SECTION] Completion

template <typename F>
void Guarded(const char* what, F&& f) {
    // An exception from a callback is logged and ends here, so later listeners and the other
    // operations of the frame still run.
    try {
        f();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(what) + " threw: " + e.what());
    } catch (...) {
        engine::Debug::LogError(std::string(what) + " threw an unknown exception");
    }
}

// Status, error and done are set before the listeners run, so a listener that looks at the handle
// finds the final state.
void Finish(const std::shared_ptr<Operation>& op, AsyncOperationStatus status, std::string error) {
    op->status = status;
    op->error = std::move(error);
    op->done = true;
    const AsyncOperationHandle handle = detail::MakeHandle(op);
    // The list is a snapshot: a listener that releases the handle stops the ones after it.
    const auto listeners = op->completed;
    listeners.ForEach([&](const CompletedListener& listener) {
        if (!op->released) {
            Guarded("A completion listener of the asset store", [&] { listener(handle); });
        }
    });
    // Raised once: dropping the listeners also breaks cycles through handles they captured.
    op->completed.Clear();
    op->perAsset = {};
}

// One failing address undoes the whole operation: if A and B are loaded and C fails, the
// references on A and B are dropped before the listeners hear of it.
void Fail(const std::shared_ptr<Operation>& op, std::string error) {
    DropHeld(*op);
    Finish(op, AsyncOperationStatus::Failed, std::move(error));
}

// [SECTION] Stepping

// Delivers the next asset of an Assets or Instantiate operation when its frame has come.
// Returns true when every address has been delivered.
bool DeliverNext(const std::shared_ptr<Operation>& op) {
    // Also covers an empty address list, which succeeds on its first step without results.
    if (op->next >= op->addresses.size()) {
        return true;
    }
    const std::string& address = op->addresses[op->next];
    // With a delay of 2, two steps only count up and the third one loads. The injection is looked
    // up on each step, so clearing it ends the wait.
    if (const Injection* injection = InjectionFor(address);
        injection && op->framesWaited < injection->delayFrames) {
        ++op->framesWaited;
        return false;
    }
    // Each address counts its own delay from zero.
    op->framesWaited = 0;
    AssetPtr asset;
    try {
        asset = AcquireAsset(address);
    } catch (const AssetError& e) {
        Fail(op, e.what());
        // False although nothing more will come: Fail has already finished the operation, and true
        // would make the caller finish it again.
        return false;
    }
    // The bookkeeping is complete before the callback runs, so a callback that releases the
    // operation gives back this reference too.
    op->held.push_back(address);
    op->results.push_back(asset);
    ++op->next;
    if (op->perAsset) {
        // Copy: the callback may release the operation, which drops its own copy.
        const auto perAsset = op->perAsset;
        Guarded("A per-asset callback of the asset store", [&] { perAsset(asset); });
    }
    // A release inside the callback must not be followed by a success, hence the first test.
    return !op->released && op->next >= op->addresses.size();
}

void StepAssets(const std::shared_ptr<Operation>& op) {
    if (DeliverNext(op)) {
        Finish(op, AsyncOperationStatus::Succeeded, {});
    }
}

void StepInstantiate(const std::shared_ptr<Operation>& op) {
    if (!DeliverNext(op)) {
        return;
    }
    const AssetPtr& asset = op->results.front();
    if (asset->kind() != AssetKind::Prefab) {
        // The message is built before Fail runs; Fail empties the results list that the asset
        // reference points into.
        Fail(op, "Asset " + Quoted(asset->address()) + " is not an object description");
        return;
    }
    engine::GameObject* parent = op->parent.get();
    // A null pointer alone is ambiguous: hasParent separates "no parent was asked for" from "the
    // parent is gone by now".
    if (op->hasParent && parent == nullptr) {
        Fail(op, "Cannot instantiate " + Quoted(asset->address()) +
                     ": its parent object was destroyed");
        return;
    }
    try {
        op->instance = asset->prefab().Instantiate(parent);
    } catch (const AssetError& e) {
        Fail(op, e.what());
        return;
    }
    Finish(op, AsyncOperationStatus::Succeeded, {});
}

void StepScene(const std::shared_ptr<Operation>& op) {
    if (op->sceneOperation) {
        return;  // the engine's completion listener finishes it
    }
    const std::string& address = op->sceneAddress;
    // Scenes bypass AcquireAsset, so injections are applied here. The delay is served first, then
    // the failure, both before the engine is asked for the scene.
    if (const Injection* injection = InjectionFor(address)) {
        if (op->framesWaited < injection->delayFrames) {
            ++op->framesWaited;
            return;
        }
        if (injection->fail) {
            Fail(op, "Scene " + Quoted(address) + " failed to load: " + injection->reason);
            return;
        }
    }
    if (!engine::SceneManager::HasBuilder(op->sceneName)) {
        Fail(op, "No scene " + Quoted(op->sceneName) + " for the address " + Quoted(address));
        return;
    }
    op->sceneOperation = engine::SceneManager::LoadSceneAsync(op->sceneName, op->mode);
    if (!op->sceneOperation) {
        Fail(op, "Scene " + Quoted(op->sceneName) + " could not be loaded");
        return;
    }
    op->sceneOperation->SetAllowSceneActivation(op->activateOnLoad);
    // The operation owns sceneOperation, whose listener would own the operation in turn if it
    // captured a shared_ptr; the weak one avoids that cycle.
    const std::weak_ptr<Operation> weak = op;
    op->sceneOperation->OnCompleted([weak](engine::AsyncOperation&) {
        const std::shared_ptr<Operation> strong = weak.lock();
        if (strong && !strong->released && !strong->done) {
            Finish(strong, AsyncOperationStatus::Succeeded, {});
        }
    });
}

// Ticks the store once per frame, in the engine's routine step, while anything runs; it ends
// when the store is idle and the next operation starts it again.
engine::Routine FrameRoutine() {
    // Waits a frame before the first Tick. Begin starts this routine before it adds its operation
    // to the running list, so testing the list first could end the routine at once.
    do {
        co_await engine::NextFrame{};
        AssetStore::Tick();
    } while (!S().running.empty());
    // Zero makes the next Begin start a new routine.
    S().frameRoutine = 0;
}

void EnsureFrameRoutine() {
    State& s = S();
    engine::Engine& engine = engine::Engine::Get();
    // The id alone is not enough: it may belong to a routine that ended without reaching its last
    // line, so the engine is asked too.
    if (s.frameRoutine != 0 && engine.IsRoutineRunning(s.frameRoutine)) {
        return;
    }
    const engine::RoutineHandle handle = engine.StartRoutine(
        nullptr, FrameRoutine(), engine::Engine::RoutineKind::Routine, "AssetStore");
    s.frameRoutine = handle.id();
}

// Queues the operation empty; the caller fills in its fields right after. That works because
// stepping happens in Tick, not here.
std::shared_ptr<Operation> Begin(OperationKind kind, std::string debugName) {
    EnsureFrameRoutine();
    auto op = std::make_shared<Operation>();
    op->kind = kind;
    op->generation = S().generation;
    op->debugName = std::move(debugName);
    S().running.push_back(op);
    return op;
}

}  // namespace

// [SECTION] Addresses

void AssetStore::SetRoot(std::string folder) {
    // An empty folder restores the default. The cache is keyed by address, not path, so assets
    // cached under the earlier root keep being served until their references are gone.
    S().root = folder.empty() ? std::string(kDefaultRoot) : std::move(folder);
}

const std::string& AssetStore::Root() {
    return S().root;
}

// Throws AssetError unless the address is a relative path with '/' separators; the file itself is
// not looked at.
std::string AssetStore::PathOf(std::string_view address) {
    const auto invalid = [&](const char* why) {
        return AssetError("Invalid asset address " + Quoted(address) + ": " + why);
    };
    if (address.empty()) {
        throw invalid("empty");
    }
    // The last test catches drive prefixes such as "C:".
    if (address.front() == '/' || address.find('\\') != std::string_view::npos ||
        address.find('\0') != std::string_view::npos || (address.size() > 1 && address[1] == ':')) {
        throw invalid("only relative paths with '/' are addresses");
    }
    std::size_t start = 0;
    // The <= gives a trailing slash one more round: for "a/" the second pass starts at 2, finds an
    // empty segment and throws. "a/b" ends with start at 4, beyond its size of 3.
    while (start <= address.size()) {
        std::size_t end = address.find('/', start);
        if (end == std::string_view::npos) {
            end = address.size();
        }
        const std::string_view segment = address.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            throw invalid("empty, '.' or '..' path segment");
        }
        start = end + 1;
    }
    return S().root + "/" + std::string(address);
}

// Looks at the file only, so neither the cache nor an injected failure changes the answer, and a
// malformed address counts as absent.
bool AssetStore::Exists(std::string_view address) {
    try {
        return engine::FileSystem::IsFile(PathOf(address));
    } catch (const AssetError&) {
        return false;
    }
}

// [SECTION] Operations

AsyncOperationHandle AssetStore::LoadAssetsAsync(const std::vector<std::string>& addresses,
                                                 AssetCallback perAsset) {
    std::string name = "LoadAssets(";
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        name += (i ? ", " : "") + addresses[i];
    }
    name += ")";
    auto op = Begin(OperationKind::Assets, std::move(name));
    // Duplicates are dropped in first-seen order: a, b, a becomes a, b. The operation thus takes
    // one reference per distinct address, and its results can be fewer than the addresses passed
    // in.
    for (const auto& address : addresses) {
        bool seen = false;
        for (const auto& known : op->addresses) {
            seen = seen || known == address;
        }
        if (!seen) {
            op->addresses.push_back(address);
        }
    }
    op->perAsset = std::move(perAsset);
    return detail::MakeHandle(op);
}

// The address is not checked here; a bad one shows up as a failed operation once Tick reaches it.
AsyncOperationHandle AssetStore::LoadAssetAsync(std::string_view address) {
    auto op = Begin(OperationKind::Assets, "LoadAsset(" + std::string(address) + ")");
    op->addresses.emplace_back(address);
    return detail::MakeHandle(op);
}

AsyncOperationHandle AssetStore::InstantiateAsync(std::string_view address,
                                                  engine::GameObject* parent) {
    auto op = Begin(OperationKind::Instantiate, "Instantiate(" + std::string(address) + ")");
    op->addresses.emplace_back(address);
    // Remembered separately, because the stored parent may read as null by the time the instance
    // is made.
    op->hasParent = parent != nullptr;
    op->parent = parent;
    return detail::MakeHandle(op);
}

AsyncOperationHandle AssetStore::LoadSceneAsync(std::string_view address,
                                                engine::LoadSceneMode mode, bool activateOnLoad,
                                                int /*priority*/) {
    auto op = Begin(OperationKind::Scene, "LoadScene(" + std::string(address) + ")");
    op->sceneAddress = std::string(address);
    // Resolved at the call, so a later RegisterSceneAddress does not affect this operation.
    op->sceneName = SceneNameOf(address);
    op->mode = mode;
    op->activateOnLoad = activateOnLoad;
    return detail::MakeHandle(op);
}

void AssetStore::RegisterSceneAddress(std::string address, std::string sceneName) {
    S().sceneAddresses[std::move(address)] = std::move(sceneName);
}

// A registered address wins. Otherwise the file name without its extension is the scene name:
// "Scenes/Level1.scene" gives "Level1", while a name that starts with its only dot stays whole.
std::string AssetStore::SceneNameOf(std::string_view address) {
    const auto& map = S().sceneAddresses;
    if (const auto found = map.find(address); found != map.end()) {
        return found->second;
    }
    const std::size_t slash = address.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? address : address.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) {
        file = file.substr(0, dot);
    }
    return std::string(file);
}

void AssetStore::Tick() {
    State& s = S();
    const unsigned generation = s.generation;
    // Only the operations that existed when the frame began; new ones start next frame.
    const std::size_t count = s.running.size();
    for (std::size_t i = 0; i < count && i < s.running.size(); ++i) {
        // Hold it: a callback may release it or reset the process.
        const std::shared_ptr<Operation> op = s.running[i];
        // An earlier callback in this same frame may have released or completed it.
        if (op->released || op->done) {
            continue;
        }
        switch (op->kind) {
            case OperationKind::Assets:
                StepAssets(op);
                break;
            case OperationKind::Instantiate:
                StepInstantiate(op);
                break;
            case OperationKind::Scene:
                StepScene(op);
                break;
        }
        // A callback reset the process: the running list now belongs to the new generation, so the
        // count and index taken from the old one no longer apply.
        if (S().generation != generation) {
            return;
        }
    }
    // Removal waits until after the loop, since erasing inside it would shift the indices.
    std::erase_if(s.running,
                  [](const std::shared_ptr<Operation>& op) { return op->released || op->done; });
}

// Marks the operation released first, which stops listeners that are still waiting in Finish and
// keeps Tick from stepping it again.
void AssetStore::ReleaseOperation(detail::Operation& op) {
    op.released = true;
    op.references = 0;
    op.completed.Clear();
    op.perAsset = {};
    if (op.generation != S().generation) {
        return;  // from before a process reset: the store no longer knows it
    }
    DropHeld(op);
    // The created object belongs to the operation and is destroyed with it, unless it is already
    // gone.
    if (engine::GameObject* instance = op.instance.get()) {
        engine::Object::Destroy(instance);
    }
    op.instance.reset();
}

// [SECTION] Failure injection

void AssetStore::InjectFailure(std::string address, std::string reason) {
    // Creates the entry or updates it, so a delay set earlier for the address is kept and served
    // before the failure.
    Injection& injection = S().injections[std::move(address)];
    injection.fail = true;
    injection.reason = reason.empty() ? std::string("injected failure") : std::move(reason);
}

void AssetStore::InjectDelay(std::string address, int frames) {
    // A negative count becomes 0, and a failure already set for the address stays in place.
    S().injections[std::move(address)].delayFrames = frames < 0 ? 0 : frames;
}

// Removes failure and delay together; an address without an entry is left as it is.
void AssetStore::ClearInjection(std::string_view address) {
    auto& injections = S().injections;
    if (const auto found = injections.find(address); found != injections.end()) {
        injections.erase(found);
    }
}

void AssetStore::ClearInjections() {
    S().injections.clear();
}

// [SECTION] Inspection

bool AssetStore::IsCached(std::string_view address) {
    return S().cache.find(address) != S().cache.end();
}

// Zero means not cached, because an entry is erased as its count reaches zero.
int AssetStore::CacheReferenceCount(std::string_view address) {
    const auto found = S().cache.find(address);
    return found == S().cache.end() ? 0 : found->second.references;
}

int AssetStore::CachedCount() {
    return static_cast<int>(S().cache.size());
}

// Finished and released operations stay in the list until a Tick sweeps them out, so they are
// skipped here.
int AssetStore::RunningOperationCount() {
    int count = 0;
    for (const auto& op : S().running) {
        count += (op->released || op->done) ? 0 : 1;
    }
    return count;
}

// Counts successful file reads since the last process reset; loads served from the cache do not
// add to it.
long long AssetStore::ReadCount() {
    return S().reads;
}

}  // namespace platform::assets
