#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/RoutineFramePool.h"

namespace platform::engine {

// Frame-stepped routines as C++20 coroutines. A function returning Routine can co_await:
//   WaitForSeconds{s}          scaled game time (frozen while Time::timeScale() is 0)
//   WaitForSecondsRealtime{s}  unscaled time
//   NextFrame{}                the next frame's routine step
//   EndOfFrame{}               after every LateUpdate of this frame
//   WaitUntil{pred} / WaitWhile{pred}   polled once per frame
//   any object with `bool keepWaiting()` (by reference, pointer or shared_ptr), polled once
//     per frame until it answers false
//   another Routine (runs it to completion inside this one)
//   a RoutineHandle (waits until that routine has ended)
// Every wait lasts at least until the next frame's routine step, except EndOfFrame, which
// resumes at the end of the current frame when asked before that point. Routines run on the
// main thread, after Update and before LateUpdate.
//
// Warning (GCC 12): keep awaited expressions simple. Bind a capturing lambda to a local
// before awaiting it: `auto ready = [this] { return loaded; }; co_await WaitUntil{ready};`.

struct WaitForSeconds {
    float seconds;
};

struct WaitForSecondsRealtime {
    float seconds;
};

struct NextFrame {};

struct EndOfFrame {};

template <typename Predicate = std::function<bool()>>
struct WaitUntil {
    Predicate predicate;
};
template <typename Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

template <typename Predicate = std::function<bool()>>
struct WaitWhile {
    Predicate predicate;
};
template <typename Predicate>
WaitWhile(Predicate) -> WaitWhile<Predicate>;

// Names a started routine; empty when starting failed. Stays valid (and harmless to stop)
// after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;
    std::uint64_t id() const { return id_; }

private:
    friend class Engine;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

namespace detail {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    ScaledUntil,
    RealtimeUntil,
    EndOfFrame,
    Poll
};

// What a suspended routine waits for; read by the engine's scheduler.
struct WaitState {
    WaitKind kind = WaitKind::None;
    int frame = 0;       // earliest frame on which the routine may resume
    double until = 0.0;  // for the timed kinds
    void* target = nullptr;
    bool (*ready)(void*) = nullptr;  // for Poll: true when the wait is over
};

// The frame the engine is on and whether this frame's end step has begun (or it is between
// frames). The engine keeps it current, so an await reads it without a call into the engine.
struct RoutineClock {
    int frame = 0;
    bool pastEndOfFrame = true;
};
inline RoutineClock routineClock;

inline int RoutineFrame() {
    return routineClock.frame;
}
// An EndOfFrame wait resumes at the end of this frame, or of the next once that has begun.
inline int EndOfFrameReadyFrame() {
    return routineClock.frame + (routineClock.pastEndOfFrame ? 1 : 0);
}

// The clock the timed waits are measured on; implemented by the engine.
double ScaledNow();
double RealtimeNow();
bool IsRoutineRunning(std::uint64_t id);
void ReportRoutineException();

// An absolute point of scaled time; what Invoke waits on.
struct ScaledDeadline {
    double until;
};

template <typename T>
concept KeepWaiting = requires(T& t) {
    { t.keepWaiting() } -> std::convertible_to<bool>;
};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True for an empty routine and for one that ran to its end.
    bool done() const { return !handle_ || handle_.done(); }

private:
    friend class Engine;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle Release() { return std::exchange(handle_, {}); }
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

struct Routine::promise_type {
    // User-declared so GCC 12 never initialises the promise from the coroutine's arguments.
    promise_type() {}

    // Frames are recycled, so starting routines in steady play allocates nothing.
    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        RoutineFramePool::Free(frame, size);
    }

    detail::WaitState wait;
    Handle parent;
    Handle child;
    bool failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            promise_type& p = self.promise();
            if (p.parent && !p.failed) {
                p.parent.promise().child = {};
                return p.parent;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
        failed = true;
        detail::ReportRoutineException();
    }

    // [SECTION] Awaitables
    struct StateAwaiter {
        detail::WaitState state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self) noexcept { self.promise().wait = state; }
        void await_resume() const noexcept {}
    };

    // A wait that needs only its kind and frame (NextFrame, EndOfFrame): the rest of the state
    // is read by no one for these kinds, so it is left as it is.
    struct FrameAwaiter {
        detail::WaitKind kind;
        int frame;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self) noexcept {
            detail::WaitState& w = self.promise().wait;
            w.kind = kind;
            w.frame = frame;
        }
        void await_resume() const noexcept {}
    };

    template <typename Object, typename Poll>
    struct PollAwaiter {
        Object object;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self) noexcept {
            detail::WaitState& w = self.promise().wait;
            w = {};
            w.kind = detail::WaitKind::Poll;
            w.frame = detail::RoutineFrame() + 1;
            w.target = const_cast<void*>(static_cast<const void*>(&object));
            w.ready = [](void* target) { return Poll{}(*static_cast<Object*>(target)); };
        }
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            child.promise().parent = self;
            self.promise().child = child;
            self.promise().wait = {};
            return child;
        }
        void await_resume() const noexcept {}
    };

    StateAwaiter await_transform(WaitForSeconds w) const {
        return {{detail::WaitKind::ScaledUntil, detail::RoutineFrame() + 1,
                 detail::ScaledNow() + static_cast<double>(w.seconds), nullptr, nullptr}};
    }
    StateAwaiter await_transform(WaitForSecondsRealtime w) const {
        return {{detail::WaitKind::RealtimeUntil, detail::RoutineFrame() + 1,
                 detail::RealtimeNow() + static_cast<double>(w.seconds), nullptr, nullptr}};
    }
    StateAwaiter await_transform(detail::ScaledDeadline d) const {
        return {
            {detail::WaitKind::ScaledUntil, detail::RoutineFrame() + 1, d.until, nullptr, nullptr}};
    }
    FrameAwaiter await_transform(NextFrame) const {
        return {detail::WaitKind::NextFrame, detail::RoutineFrame() + 1};
    }
    FrameAwaiter await_transform(EndOfFrame) const {
        return {detail::WaitKind::EndOfFrame, detail::EndOfFrameReadyFrame()};
    }

    struct PredicateTrue {
        template <typename P>
        bool operator()(P& predicate) const {
            return static_cast<bool>(predicate());
        }
    };
    struct PredicateFalse {
        template <typename P>
        bool operator()(P& predicate) const {
            return !static_cast<bool>(predicate());
        }
    };
    struct DoneWaiting {
        template <typename T>
        bool operator()(T& object) const {
            return !static_cast<bool>(object.keepWaiting());
        }
        template <typename T>
        bool operator()(T* object) const {
            return object == nullptr || !static_cast<bool>(object->keepWaiting());
        }
        template <typename T>
        bool operator()(std::shared_ptr<T>& object) const {
            return object == nullptr || !static_cast<bool>(object->keepWaiting());
        }
    };
    struct RoutineEnded {
        bool operator()(RoutineHandle& handle) const {
            return !detail::IsRoutineRunning(handle.id());
        }
    };

    template <typename P>
    PollAwaiter<P, PredicateTrue> await_transform(WaitUntil<P> w) const {
        return {std::move(w.predicate)};
    }
    template <typename P>
    PollAwaiter<P, PredicateFalse> await_transform(WaitWhile<P> w) const {
        return {std::move(w.predicate)};
    }
    template <detail::KeepWaiting T>
    PollAwaiter<T*, DoneWaiting> await_transform(T& object) const {
        return {&object};
    }
    template <detail::KeepWaiting T>
    PollAwaiter<T*, DoneWaiting> await_transform(T* object) const {
        return {object};
    }
    template <detail::KeepWaiting T>
    PollAwaiter<std::shared_ptr<T>, DoneWaiting> await_transform(std::shared_ptr<T> object) const {
        return {std::move(object)};
    }
    PollAwaiter<RoutineHandle, RoutineEnded> await_transform(RoutineHandle handle) const {
        return {handle};
    }
    ChildAwaiter await_transform(Routine&& routine) const { return {routine.handle_}; }
    ChildAwaiter await_transform(Routine& routine) const { return {routine.handle_}; }
};

}  // namespace platform::engine
