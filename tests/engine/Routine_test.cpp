/*
 * Drives coroutine routines and timed invokes through simulated frames and compares what ran with
 * the frame it ran in. Routines write through Host::Note, which stamps each entry with the frame
 * count, so an entry such as next@1 checks order and timing together. StartRoutine runs a routine
 * up to its first wait, and FrameLoop::Step carries it on from there. The timed tests count on
 * frames of a sixtieth of a second: 60 steps make one second at normal time scale.
 */
#include "platform/engine/Routine.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/RoutineFramePool.h"
#include "platform/engine/Time.h"

namespace routine_test {

namespace {

using platform::engine::Behaviour;
using platform::engine::EndOfFrame;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::NextFrame;
using platform::engine::Routine;
using platform::engine::RoutineHandle;
using platform::engine::Time;
using platform::engine::WaitForSeconds;
using platform::engine::WaitForSecondsRealtime;
using platform::engine::WaitUntil;
using platform::engine::WaitWhile;
using testing::ElementsAre;

// A behaviour that notes which frame its routines reached which point.
struct Host : Behaviour {
    std::vector<std::string> log;
    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Time::frameCount()));
    }
    // Marks where LateUpdate falls within a frame, so that end-of-frame entries can be shown to
    // come after it. Off by default, as it would add an entry to the log in each frame.
    void LateUpdate() override {
        if (noteLateUpdate) {
            Note("late");
        }
    }
    bool noteLateUpdate = false;
};

// The host belongs to its game object, so tests keep a plain pointer and don't delete it. The name
// matters where a log message quotes it.
Host* MakeHost(const char* name = "host") {
    return GameObject::Create(name)->AddComponent<Host>();
}

Routine Frames(Host* h) {
    h->Note("begin");
    co_await NextFrame{};
    h->Note("next");
    co_await NextFrame{};
    h->Note("again");
}

TEST(RoutineTest, RunsToFirstWaitAtOnceThenOnceEachFrame) {
    Host* h = MakeHost();
    h->StartRoutine(Frames(h));
    EXPECT_THAT(h->log, ElementsAre("begin@0"));
    FrameLoop::Step(3);
    EXPECT_THAT(h->log, ElementsAre("begin@0", "next@1", "again@2"));
}

// With times at 0 the loop is skipped and the routine ends without waiting.
Routine EndOfFrameLoop(Host* h, int times) {
    for (int i = 0; i < times; ++i) {
        co_await EndOfFrame{};
        h->Note("eof");
    }
}

TEST(RoutineTest, EndOfFrameResumesAfterLateUpdateOncePerFrame) {
    Host* h = MakeHost();
    h->noteLateUpdate = true;
    FrameLoop::Step();
    // Starts the routine from inside Update, before that frame's end-of-frame step. The done flag
    // keeps later frames from starting it again.
    struct Starter : Behaviour {
        Host* h;
        bool done = false;
        explicit Starter(Host* host) : h(host) {}
        void Update() override {
            if (!done) {
                done = true;
                h->StartRoutine(EndOfFrameLoop(h, 2));
            }
        }
    };
    GameObject::Create("s")->AddComponent<Starter>(h);
    FrameLoop::Step(3);
    // Started in frame 2's Update: resumes at the end of frame 2, then of frame 3.
    EXPECT_THAT(h->log, ElementsAre("late@1", "late@2", "eof@2", "late@3", "eof@3", "late@4"));
}

Routine EndOfFrameChild(Host* h) {
    co_await EndOfFrame{};
    h->Note("child eof");
}

// Every kind of wait after every other, so the end-of-frame step and the quick path for
// next-frame waits each see routines come and go.
Routine Alternating(Host* h) {
    co_await EndOfFrame{};
    h->Note("eof");
    co_await NextFrame{};
    h->Note("next");
    co_await EndOfFrame{};
    h->Note("eof");
    // The child begins waiting during the end-of-frame step of frame 3, so its own wait ends in
    // frame 4. The parent then goes on in that same step.
    co_await EndOfFrameChild(h);
    h->Note("after child");
    co_await WaitForSeconds{0.05f};
    h->Note("timed");
    co_await NextFrame{};
    h->Note("next");
}

TEST(RoutineTest, WaitsOfEveryKindInTurnResumeOnTheirFrames) {
    Host* h = MakeHost();
    FrameLoop::Step();
    // Started between frames: its end-of-frame wait is the next frame's.
    h->StartRoutine(Alternating(h));
    // The 0.05 s wait starts at the end of frame 4 and takes three frames, to frame 7. The eight
    // steps run to frame 9, one past the last entry, which shows that nothing more follows.
    FrameLoop::Step(8);
    EXPECT_THAT(h->log, ElementsAre("eof@2", "next@3", "eof@3", "child eof@4", "after child@4",
                                    "timed@7", "next@8"));
}

// The waits run one after the other: the realtime wait starts counting when the scaled one has
// ended.
Routine Timed(Host* h, float scaled, float realtime) {
    co_await WaitForSeconds{scaled};
    h->Note("scaled");
    co_await WaitForSecondsRealtime{realtime};
    h->Note("real");
}

TEST(RoutineTest, WaitForSecondsFollowsScaledTimeAndRealtimeDoesNot) {
    Host* h = MakeHost();
    h->StartRoutine(Timed(h, 1.0f, 0.5f));
    // One frame short of the second, so the log must still be empty; the 60th step completes it.
    FrameLoop::Step(59);
    EXPECT_TRUE(h->log.empty());
    FrameLoop::Step();
    EXPECT_THAT(h->log, ElementsAre("scaled@60"));

    Time::SetTimeScale(0.0f);
    FrameLoop::Step(30);  // real time runs while the game is frozen
    EXPECT_THAT(h->log, ElementsAre("scaled@60", "real@90"));

    h->StartRoutine(Timed(h, 0.1f, 0.0f));
    FrameLoop::Step(600);
    EXPECT_EQ(h->log.size(), 2u);  // frozen: scaled wait never ends
    Time::SetTimeScale(2.0f);
    // The frozen stretch ends at frame 690. At double speed a frame adds 1/30 s, so 0.1 s takes
    // three frames, to 693. The realtime wait of zero seconds still costs one frame, giving 694.
    FrameLoop::Step(4);  // 0.1 s of scaled time at double speed, then one more frame
    EXPECT_THAT(h->log, ElementsAre("scaled@60", "real@90", "scaled@693", "real@694"));
}

TEST(RoutineTest, WaitUntilAndWaitWhilePollOncePerFrame) {
    Host* h = MakeHost();
    int polls = 0;
    bool open = false;
    // The pointers are passed as arguments rather than captured: a coroutine keeps its parameters
    // in its own frame, while captures stay in the lambda object and are lost if that goes first.
    auto routine = [](Host* h, int* polls, bool* open) -> Routine {
        auto isOpen = [=] {
            ++*polls;
            return *open;
        };
        co_await WaitUntil{isOpen};
        h->Note("opened");
        auto stillOpen = [=] { return *open; };
        co_await WaitWhile{stillOpen};
        h->Note("closed");
    };
    h->StartRoutine(routine(h, &polls, &open));
    FrameLoop::Step(5);
    // One poll in each of frames 1 to 5 and none at the await itself, or the count would be 6.
    EXPECT_EQ(polls, 5);
    open = true;
    // The condition is met on the first of these frames, the sixth poll, and isn't asked again.
    // The other two frames go to WaitWhile, which holds while open stays true.
    FrameLoop::Step(3);
    EXPECT_EQ(polls, 6);
    open = false;
    FrameLoop::Step();
    EXPECT_THAT(h->log, ElementsAre("opened@6", "closed@9"));
}

struct Loading {
    int framesLeft;
    // Each call uses up one count, so a second poll in the same frame would end the wait early.
    // Starting from 2 it answers true, true, false, which resumes the routine on the third frame.
    bool keepWaiting() { return framesLeft-- > 0; }
};

TEST(RoutineTest, AwaitsAnyObjectWithKeepWaiting) {
    Host* h = MakeHost();
    auto shared = std::make_shared<Loading>(Loading{1});
    auto routine = [](Host* h, std::shared_ptr<Loading> shared) -> Routine {
        // Lives in the coroutine frame, so it is still there when it is polled between
        // suspensions.
        Loading local{2};
        co_await local;
        h->Note("local");
        // With one count left it holds through frame 4 and lets go in frame 5. That leaves
        // framesLeft at -1, so the await on the raw pointer below ends at its first poll.
        co_await shared;
        h->Note("shared");
        co_await shared.get();  // already finished: still waits for the next frame
        h->Note("pointer");
    };
    h->StartRoutine(routine(h, shared));
    shared.reset();  // the routine keeps its own reference
    FrameLoop::Step(6);
    EXPECT_THAT(h->log, ElementsAre("local@3", "shared@5", "pointer@6"));
}

// With n at 0 it finishes without suspending, so the note is written in the step that started it.
Routine Child(Host* h, int n) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
    }
    h->Note("child" + std::to_string(n));
}

Routine Parent(Host* h) {
    co_await Child(h, 2);
    h->Note("parent");
    co_await Child(h, 0);  // finishes at once, parent continues in the same step
    h->Note("parent-end");
}

TEST(RoutineTest, NestedRoutinesRunToCompletionInsideTheParent) {
    Host* h = MakeHost();
    RoutineHandle handle = h->StartRoutine(Parent(h));
    FrameLoop::Step(2);
    EXPECT_THAT(h->log, ElementsAre("child2@2", "parent@2", "child0@2", "parent-end@2"));
    FrameLoop::Step();
    h->StopRoutine(handle);  // ended routines are harmless to stop
}

// A routine taking an int: the argument must not leak into the promise (GCC 12 pitfall).
Routine CountDown(Host* h, int frames) {
    while (frames > 0) {
        co_await NextFrame{};
        --frames;
    }
    h->Note("zero");
}

TEST(RoutineTest, IntArgumentRoutineWaitsExactlyThatManyFrames) {
    Host* h = MakeHost();
    h->StartRoutine(CountDown(h, 3));
    // Ends inside StartRoutine, which is why zero@0 is logged before any step.
    h->StartRoutine(CountDown(h, 0));
    EXPECT_THAT(h->log, ElementsAre("zero@0"));
    FrameLoop::Step(3);
    EXPECT_THAT(h->log, ElementsAre("zero@0", "zero@3"));
}

// Destructors of a routine's locals run when the routine is stopped.
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

// The loop has no exit, so the flag is set when the suspended coroutine is destroyed from outside,
// not by running to the end.
Routine Forever(Host* h, bool* destroyed) {
    Flag flag{destroyed};
    for (;;) {
        co_await NextFrame{};
        h->Note("tick");
    }
}

TEST(RoutineTest, StopEndsOneRoutineOrAll) {
    Host* h = MakeHost();
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    RoutineHandle first = h->StartRoutine(Forever(h, &firstDestroyed));
    h->StartRoutine(Forever(h, &secondDestroyed));
    FrameLoop::Step();
    // Takes effect during the call: the flag is checked before another step runs. Frame 2 then
    // adds a single tick, from the second routine.
    h->StopRoutine(first);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(secondDestroyed);
    FrameLoop::Step();
    h->StopAllRoutines();
    EXPECT_TRUE(secondDestroyed);
    FrameLoop::Step(2);
    EXPECT_THAT(h->log, ElementsAre("tick@1", "tick@1", "tick@2"));

    // Another behaviour's handle does not stop this one's routine.
    Host* other = MakeHost("other");
    bool otherDestroyed = false;
    RoutineHandle theirs = other->StartRoutine(Forever(other, &otherDestroyed));
    h->StopRoutine(theirs);
    EXPECT_FALSE(otherDestroyed);
    other->StopAllRoutines();  // while the flag it writes on the way out still lives
}

TEST(RoutineTest, OwnerDestroyedOrDeactivatedEndsRoutinesButDisablingDoesNot) {
    bool destroyedA = false, destroyedB = false, destroyedC = false;
    Host* a = MakeHost("a");
    Host* b = MakeHost("b");
    Host* c = MakeHost("c");
    a->StartRoutine(Forever(a, &destroyedA));
    b->StartRoutine(Forever(b, &destroyedB));
    c->StartRoutine(Forever(c, &destroyedC));

    // Destruction is deferred, so the routine is still alive on the next line and gone after the
    // step. Deactivating b, in contrast, ends its routine within the call.
    GameObject::Destroy(&a->gameObject());
    EXPECT_FALSE(destroyedA);
    b->gameObject().SetActive(false);
    EXPECT_TRUE(destroyedB);
    c->SetEnabled(false);
    FrameLoop::Step();
    EXPECT_TRUE(destroyedA);
    EXPECT_FALSE(destroyedC);
    EXPECT_THAT(c->log, ElementsAre("tick@1"));

    // Reactivation does not bring routines back; starting on an inactive object fails.
    platform::engine::LogCapture log;
    bool never = false;
    // The refused start returns an empty handle. The body is never entered, so no Flag is built
    // and none can set never on destruction.
    EXPECT_FALSE(b->StartRoutine(Forever(b, &never)));
    EXPECT_FALSE(never);  // never ran
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error,
                             "cannot start a routine on 'b': the object is inactive"));
    c->StopAllRoutines();  // while the flag it writes on the way out still lives
}

TEST(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    Host* h = MakeHost();
    bool destroyed = false;
    auto routine = [](Host* h, bool* destroyed) -> Routine {
        Flag flag{destroyed};
        co_await NextFrame{};
        h->gameObject().SetActive(false);
        h->Note("after-deactivate");  // runs on: the routine ends at its next wait
        co_await NextFrame{};
        h->Note("never");
    };
    h->StartRoutine(routine(h, &destroyed));
    FrameLoop::Step(3);
    EXPECT_TRUE(destroyed);
    EXPECT_THAT(h->log, ElementsAre("after-deactivate@1"));
}

Routine Failing(Host* h, bool fail) {
    // Waiting first makes the throw happen inside a later step instead of inside StartRoutine.
    co_await NextFrame{};
    if (fail) {
        throw std::runtime_error("routine failed");
    }
    h->Note("unreachable");
}

Routine OuterOfFailing(Host* h) {
    co_await Failing(h, true);
    h->Note("outer continued");
}

// The exception from the inner routine ends the outer one too, so its note is missing. The exact
// match on the messages shows that the failure is logged once, not once for each nesting level.
TEST(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    platform::engine::LogCapture log;
    Host* h = MakeHost();
    h->StartRoutine(OuterOfFailing(h));
    FrameLoop::Step(3);
    EXPECT_TRUE(h->log.empty());
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error),
              std::vector<std::string>{"routine failed"});
}

TEST(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    Host* h = MakeHost();
    // Started before the waiter on purpose: the order within a step decides whether the waiter can
    // go on in frame 3. Unlike a nested routine, this one runs on its own, and the waiter merely
    // watches its handle.
    RoutineHandle child = h->StartRoutine(Child(h, 3));
    auto waiter = [](Host* h, RoutineHandle child) -> Routine {
        co_await child;
        h->Note("after child");
    };
    h->StartRoutine(waiter(h, child));
    FrameLoop::Step(5);
    // The child ends earlier in the same routine step, so the waiter sees it at once.
    EXPECT_THAT(h->log, ElementsAre("child3@3", "after child@3"));
}

TEST(RoutineTest, FramesOfEndedRoutinesAreReusedAndResetReturnsThem) {
    if (!platform::engine::RoutineFramePool::Enabled()) {
        GTEST_SKIP() << "frames come from the heap in sanitizer builds";
    }
    using platform::engine::RoutineFramePool;
    Host* h = MakeHost();
    // Later counts are compared with this one, so blocks already cached don't upset them.
    const std::size_t before = RoutineFramePool::CachedBlocks();
    h->StartRoutine(CountDown(h, 1));
    // Parent's second child reuses the frame its first child gave back.
    h->StartRoutine(Parent(h));
    FrameLoop::Step(3);
    const std::size_t cached = RoutineFramePool::CachedBlocks();
    // Three blocks come back: one from CountDown, one from Parent and one that served both
    // children in turn. Without reuse it would be four.
    EXPECT_EQ(cached, before + 3);

    // The same routine needs a frame of the same size, so a cached block fits and the count drops
    // by one until the routine ends.
    h->StartRoutine(CountDown(h, 1));
    EXPECT_EQ(RoutineFramePool::CachedBlocks(), cached - 1);  // taken from the cache
    FrameLoop::Step(2);
    EXPECT_EQ(RoutineFramePool::CachedBlocks(), cached);

    platform::engine::Process::Reset();
    EXPECT_EQ(RoutineFramePool::CachedBlocks(), 0u);
}

TEST(InvokeTest, InvokeAndInvokeRepeatingCallOnScaledTime) {
    Host* h = MakeHost();
    h->Invoke("Once", 0.5f, [h] { h->Note("once"); });
    h->InvokeRepeating("CheckRewardVideoState", 0.1f, 0.5f, [h] { h->Note("check"); });
    EXPECT_TRUE(h->IsInvoking("Once"));
    EXPECT_TRUE(h->IsInvoking("CheckRewardVideoState"));
    EXPECT_FALSE(h->IsInvoking("Other"));
    // At 60 frames a second the repeating call is due at 0.1 s, 0.6 s and 1.1 s, which are frames
    // 6, 36 and 66. The single call at 0.5 s lands on frame 30.
    FrameLoop::Step(66);  // 1.1 s
    EXPECT_THAT(h->log, ElementsAre("check@6", "once@30", "check@36", "check@66"));
    EXPECT_FALSE(h->IsInvoking("Once"));

    h->CancelInvoke("CheckRewardVideoState");
    // Without a name it asks whether anything is still scheduled. The single call has already
    // dropped out after running.
    EXPECT_FALSE(h->IsInvoking());
    FrameLoop::Step(60);
    EXPECT_EQ(h->log.size(), 4u);
}

TEST(InvokeTest, InvokesSurviveDisableAndDeactivationAndEndWithOwner) {
    Host* h = MakeHost();
    int calls = 0;
    h->InvokeRepeating("tick", 0.0f, 0.1f, [&calls] { ++calls; });
    h->SetEnabled(false);
    // Disabling and deactivating are both applied, and neither holds the calls back; destroying
    // the object does end them.
    h->gameObject().SetActive(false);
    h->StopAllRoutines();  // does not cancel invokes
    FrameLoop::Step(60);
    EXPECT_EQ(calls, 11);  // 0.0, 0.1, ... 1.0
    GameObject::Destroy(&h->gameObject());
    FrameLoop::Step(60);
    EXPECT_EQ(calls, 11);
}

TEST(InvokeTest, CancelByNameLeavesTheOthersAndScaledTimeZeroFreezesThem) {
    Host* h = MakeHost();
    h->InvokeRepeating("CheckRewardVideoState", 0.0f, 0.5f, [h] { h->Note("check"); });
    h->InvokeRepeating("Blink", 0.0f, 0.5f, [h] { h->Note("blink"); });
    h->Invoke("Later", 1.5f, [h] { h->Note("later"); });
    FrameLoop::Step(30);
    h->CancelInvoke("Blink");
    // Cancelling a name that isn't scheduled changes nothing.
    h->CancelInvoke("NotThere");
    EXPECT_TRUE(h->IsInvoking("CheckRewardVideoState"));
    EXPECT_FALSE(h->IsInvoking("Blink"));

    Time::SetTimeScale(0.0f);
    FrameLoop::Step(300);  // frozen: nothing comes due
    Time::SetTimeScale(1.0f);
    FrameLoop::Step(60);
    // A delay of zero comes due in frame 1, yet the next call is in frame 30, not 31: due times
    // count from the schedule, not from the last call. The freeze covers frames 31 to 330, so 1.0
    // s of scaled time falls on frame 360 and 1.5 s on frame 390.
    EXPECT_THAT(h->log, ElementsAre("check@1", "blink@1", "check@30", "blink@30", "check@360",
                                    "check@390", "later@390"));
    h->CancelInvoke();
    EXPECT_FALSE(h->IsInvoking());
}

TEST(InvokeTest, CancelInsideTheCallAndBadRate) {
    Host* h = MakeHost();
    int calls = 0;
    // The third call cancels the very invoke that is running it. The remaining frames must add no
    // calls, where an uncancelled one would reach 11 in 60 frames.
    h->InvokeRepeating("self", 0.0f, 0.1f, [h, &calls] {
        if (++calls == 3) {
            h->CancelInvoke();
        }
    });
    FrameLoop::Step(60);
    EXPECT_EQ(calls, 3);

    platform::engine::LogCapture log;
    // A repeat interval of zero is refused: nothing is scheduled and one error is logged. The
    // capture is created first so that it sees the message.
    h->InvokeRepeating("bad", 0.0f, 0.0f, [&calls] { ++calls; });
    EXPECT_FALSE(h->IsInvoking("bad"));
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error).size(), 1u);
}

}  // namespace

}  // namespace routine_test
