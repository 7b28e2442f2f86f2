/*
 * Checks three awaitable results: a single AsyncResult, a queue that runs operations one after
 * another, and a wait that watches operations run by others. No real work is done: the tests set
 * an operation's state themselves and then poll keepWaiting, directly or through a routine that
 * awaits the result. Polling is what moves the queue and the wait forward, so the number and order
 * of these calls matter. The log of starts and cancels shows when the queue touches an operation.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AsyncResult.h"
#include "app/QueueAsyncResult.h"
#include "app/WaitAsyncResult.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace async_results_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::Routine;

namespace {

// A result whose worker is the test: it records every start and cancel.
struct Op {
    // Both callbacks keep the raw log pointer, so the log has to outlive the result; the name is
    // copied into them.
    explicit Op(std::string name, std::vector<std::string>* log) {
        result->message = name;
        result->onCancel = [log, name](AsyncResult&) { log->push_back("cancel " + name); };
        result->onStart = [log, name](AsyncResult&) { log->push_back("start " + name); };
    }
    std::shared_ptr<AsyncResult> result = std::make_shared<AsyncResult>();
};

// Waits on a condition in a routine, as game code does, and notes when it resumed.
template <typename Condition>
class Waiter : public platform::engine::Behaviour {
public:
    explicit Waiter(std::shared_ptr<Condition> condition) : condition_(std::move(condition)) {}
    void Start() override { StartRoutine(Wait()); }
    bool resumed = false;

private:
    // The flag is set only after the co_await lets go, so the tests can read it as the end of the
    // wait.
    Routine Wait() {
        co_await *condition_;
        resumed = true;
    }
    // Shares ownership so that the condition stays alive while the routine is suspended on it.
    std::shared_ptr<Condition> condition_;
};

template <typename Condition>
Waiter<Condition>* WaitOn(std::shared_ptr<Condition> condition) {
    return GameObject::Create("Waiter")->AddComponent<Waiter<Condition>>(std::move(condition));
}

// [SECTION] AsyncResult

TEST(AsyncResultTest, StartCancelsFirstThenRunsWithClearedFields) {
    std::vector<std::string> log;
    Op op("a", &log);
    AsyncResult& r = *op.result;
    // Values other than the defaults, so that the clearing done by Start can be seen.
    r.progress = 0.7f;
    r.speed = 3.0f;
    r.errorCode = 9;
    r.error = "old";
    r.Start();
    // Even an operation that has never run is cancelled before it starts, so each start in the
    // queue tests below logs this same pair.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel a", "start a"}));
    EXPECT_EQ(r.state, AsyncState::Running);
    EXPECT_EQ(r.progress, 0.0f);
    EXPECT_EQ(r.speed, 0.0f);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.error, "");

    r.Cancel();
    EXPECT_EQ(r.state, AsyncState::Cancel);
    EXPECT_EQ(log.back(), "cancel a");
}

TEST(AsyncResultTest, KeepsWaitingOnlyWhileWaitingOrRunning) {
    // Freeze does not keep a plain result waiting, whereas a frozen queue does go on waiting, as
    // the queue's callback test shows.
    const struct {
        AsyncState state;
        bool waiting;
    } cases[] = {
        {AsyncState::Waiting, true}, {AsyncState::Running, true},  {AsyncState::Success, false},
        {AsyncState::Failed, false}, {AsyncState::TimeOut, false}, {AsyncState::Cancel, false},
        {AsyncState::Freeze, false},
    };
    for (const auto& c : cases) {
        AsyncResult r;
        r.state = c.state;
        EXPECT_EQ(r.keepWaiting(), c.waiting) << ToString(c.state);
    }
}

TEST(AsyncResultTest, TextNamesStateProgressTextsAndUserData) {
    AsyncResult r;
    EXPECT_EQ(r.ToString(), "[AsyncResult: state=Waiting progress=0 message= error= userdata=]");
    r.state = AsyncState::TimeOut;
    // 0.25 is exact in binary, so the printed text carries no rounding digits.
    r.progress = 0.25f;
    r.message = "loading";
    r.error = "too slow";
    r.userData = std::string("level 3");
    EXPECT_EQ(r.ToString(),
              "[AsyncResult: state=TimeOut progress=0.25 message=loading error=too slow "
              "userdata=level 3]");
    // User data of another type, here an int after a string, is printed as text too.
    r.userData = 42;
    EXPECT_NE(r.ToString().find("userdata=42]"), std::string::npos);
}

// [SECTION] QueueAsyncResult

TEST(QueueAsyncResultTest, PolledBeforeStartSucceedsAtOnce) {
    std::vector<std::string> log;
    Op a("a", &log);
    QueueAsyncResult queue(a.result);
    // Start is what fills the queue, so without it there is nothing to run: the first poll ends in
    // Success and a is never touched.
    EXPECT_FALSE(queue.keepWaiting());
    EXPECT_EQ(queue.state, AsyncState::Success);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.ToString(), "[QueueAsyncResult: state=Success err=]");
}

TEST(QueueAsyncResultTest, RunsOperationsOneAfterAnotherInARoutine) {
    std::vector<std::string> log;
    Op a("a", &log), b("b", &log);
    auto queue = std::make_shared<QueueAsyncResult>(
        std::vector<std::shared_ptr<AsyncResult>>{a.result, b.result});
    queue->Start();
    auto* waiter = WaitOn(queue);

    // Several frames poll the queue more than once; the single start in the log shows that a
    // running operation is not started again.
    FrameLoop::Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel a", "start a"}));
    a.result->state = AsyncState::Success;
    FrameLoop::Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel a", "start a", "cancel b", "start b"}));
    // b is already running and still counted, so an operation leaves waits when it ends, not when
    // it starts: two at first, one here, none at the end.
    EXPECT_EQ(queue->waits.size(), 1u);
    EXPECT_FALSE(waiter->resumed);

    b.result->state = AsyncState::Success;
    FrameLoop::Step(3);
    EXPECT_TRUE(waiter->resumed);
    EXPECT_EQ(queue->state, AsyncState::Success);
    EXPECT_TRUE(queue->waits.empty());
    EXPECT_EQ(queue->all.size(), 2u);
}

TEST(QueueAsyncResultTest, FailureWithoutCallbackFailsTheQueueAndLogsTheOperation) {
    // A timed out operation counts as a failure as well, and the queue itself ends in Failed in
    // both cases.
    for (AsyncState failure : {AsyncState::Failed, AsyncState::TimeOut}) {
        std::vector<std::string> log;
        Op a("a", &log), b("b", &log);
        QueueAsyncResult queue({a.result, b.result});
        queue.Start();
        LogCapture capture;
        EXPECT_TRUE(queue.keepWaiting());
        // The queue learns of the change only at the next poll, which is also the one that logs,
        // so the capture above is in place in time.
        a.result->state = failure;
        a.result->error = "broken";
        EXPECT_FALSE(queue.keepWaiting());
        EXPECT_EQ(queue.state, AsyncState::Failed);
        // The expected text is built from the operation's final fields, so the logged line has to
        // contain the state and the error set above.
        EXPECT_TRUE(capture.Contains(LogLevel::Log, a.result->ToString()));
        EXPECT_EQ(log, (std::vector<std::string>{"cancel a", "start a"}));  // b never started
    }
}

TEST(QueueAsyncResultTest, FailureWithCallbackFreezesUntilRetryOrFail) {
    std::vector<std::string> log;
    Op a("a", &log), b("b", &log);
    std::vector<std::string> failedOps;
    QueueAsyncResult queue({a.result, b.result}, [&](QueueAsyncResult& q, AsyncResult& failed) {
        // The queue freezes before it calls back, so a decision made inside the callback is not
        // overwritten by the freeze.
        EXPECT_EQ(q.state, AsyncState::Freeze);
        failedOps.push_back(failed.message);
    });
    queue.Start();
    queue.keepWaiting();
    a.result->state = AsyncState::Failed;
    EXPECT_TRUE(queue.keepWaiting());  // frozen
    EXPECT_EQ(queue.state, AsyncState::Freeze);
    EXPECT_TRUE(queue.keepWaiting());  // stays frozen while nobody decides
    // Two polls while frozen, but one entry: a failure is reported once, not at each poll.
    EXPECT_EQ(failedOps, std::vector<std::string>{"a"});

    queue.Retry();  // cancels a; the next poll starts it again
    EXPECT_EQ(queue.currOp, nullptr);
    EXPECT_TRUE(queue.keepWaiting());
    // The first pair comes from the first poll, the third entry from Retry, and the last pair from
    // the poll after it, because starting an operation cancels it first.
    EXPECT_EQ(log,
              (std::vector<std::string>{"cancel a", "start a", "cancel a", "cancel a", "start a"}));
    a.result->state = AsyncState::Success;
    // This poll only retires a, and the next one starts b. Setting b's state before that would be
    // lost, since a start puts it back to Running.
    EXPECT_TRUE(queue.keepWaiting());
    EXPECT_TRUE(queue.keepWaiting());  // b started
    b.result->state = AsyncState::TimeOut;
    EXPECT_TRUE(queue.keepWaiting());
    EXPECT_EQ(failedOps, (std::vector<std::string>{"a", "b"}));
    queue.Fail();
    EXPECT_FALSE(queue.keepWaiting());
    EXPECT_EQ(queue.state, AsyncState::Failed);
}

TEST(QueueAsyncResultTest, CallbackCanDecideAtOnceAndCancelStopsTheQueue) {
    std::vector<std::string> log;
    Op a("a", &log);
    QueueAsyncResult failing(a.result, [](QueueAsyncResult& q, AsyncResult&) { q.Fail(); });
    failing.Start();
    failing.keepWaiting();
    a.result->state = AsyncState::Failed;
    // The callback has already called Fail during this poll, so the same poll ends the queue
    // without a frozen round in between.
    EXPECT_FALSE(failing.keepWaiting());
    EXPECT_EQ(failing.state, AsyncState::Failed);

    Op b("b", &log);
    QueueAsyncResult cancelled(b.result);
    cancelled.Start();
    cancelled.keepWaiting();
    cancelled.Cancel();
    // The state set by Cancel holds: the next poll ends the wait instead of going on with b.
    EXPECT_FALSE(cancelled.keepWaiting());
    EXPECT_EQ(cancelled.ToString(), "[QueueAsyncResult: state=Cancel err=]");
}

TEST(QueueAsyncResultTest, StartRefillsFromAllSoTheQueueCanRunAgain) {
    std::vector<std::string> log;
    Op a("a", &log);
    QueueAsyncResult queue(a.result);
    queue.Start();
    queue.keepWaiting();
    a.result->state = AsyncState::Success;
    // The result is ignored because the queue may need one poll to retire a and another to see
    // that nothing is left.
    queue.keepWaiting();
    EXPECT_FALSE(queue.keepWaiting());
    EXPECT_EQ(queue.state, AsyncState::Success);

    queue.Start();
    EXPECT_EQ(queue.waits.size(), 1u);
    // a still holds Success from the first run. Starting it sets it back to Running, which is why
    // the queue waits again instead of passing over it.
    EXPECT_TRUE(queue.keepWaiting());
    EXPECT_EQ(log.back(), "start a");
}

TEST(QueueAsyncResultTest, NullOperationIsRefused) {
    // The typed null picks the single-operation constructor, which throws itself, so a null never
    // gets as far as a poll.
    EXPECT_THROW(QueueAsyncResult(std::shared_ptr<AsyncResult>{}), std::invalid_argument);
}

// [SECTION] WaitAsyncResult

std::shared_ptr<AsyncResult> InState(AsyncState state, std::string name = "m") {
    // Sets the state without calling Start, so each member is exactly where the test puts it.
    auto r = std::make_shared<AsyncResult>();
    r->state = state;
    r->message = std::move(name);
    return r;
}

TEST(WaitAsyncResultTest, MembersThatSucceedUnseenStillEndWithSuccess) {
    auto a = InState(AsyncState::Waiting), b = InState(AsyncState::Waiting);
    auto wait = std::make_shared<WaitAsyncResult>(std::vector<std::shared_ptr<AsyncResult>>{a, b});
    auto* waiter = WaitOn(wait);
    FrameLoop::Step(3);
    EXPECT_FALSE(waiter->resumed);
    // Both members go straight from Waiting to Success, so the wait never finds one running and
    // has to judge by their final states.
    a->state = AsyncState::Success;
    b->state = AsyncState::Success;
    FrameLoop::Step(2);
    EXPECT_TRUE(waiter->resumed);
    EXPECT_EQ(wait->state, AsyncState::Success);
    EXPECT_EQ(wait->error, nullptr);
}

TEST(WaitAsyncResultTest, EmptyWaitSucceedsAtFirstPoll) {
    WaitAsyncResult wait({});
    // With no members, all of them count as done even before the first poll; the poll then sets
    // the state.
    EXPECT_TRUE(wait.isAllDone());
    EXPECT_FALSE(wait.keepWaiting());
    EXPECT_EQ(wait.state, AsyncState::Success);
}

TEST(WaitAsyncResultTest, FirstRunningMemberIsReportedAndItsFailureFailsTheWait) {
    auto a = InState(AsyncState::Success, "a"), b = InState(AsyncState::Running, "b"),
         c = InState(AsyncState::Running, "c");
    std::vector<std::string> reported;
    WaitAsyncResult wait({a, b, c}, [&](AsyncResult& r) { reported.push_back(r.message); });
    // The list order decides: a has ended, and b stands before c although both run. Each poll
    // reports b again, hence two entries for two polls.
    EXPECT_EQ(wait.findRunning(), b);
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_EQ(reported, (std::vector<std::string>{"b", "b"}));

    // The callback sees the member still running and may itself end it.
    WaitAsyncResult timing({c}, [](AsyncResult& r) { r.state = AsyncState::TimeOut; });
    // The member is judged after the callback returns, so the TimeOut set there ends the wait in
    // the same poll.
    EXPECT_FALSE(timing.keepWaiting());
    EXPECT_EQ(timing.state, AsyncState::Failed);
    EXPECT_EQ(timing.error, c);
    EXPECT_NE(timing.ToString().find("err=[AsyncResult: state=TimeOut"), std::string::npos);
}

TEST(WaitAsyncResultTest, MemberEndingUnsuccessfullyUnseenFailsTheWait) {
    for (AsyncState end : {AsyncState::Failed, AsyncState::TimeOut, AsyncState::Cancel}) {
        auto a = InState(AsyncState::Success, "a"), b = InState(AsyncState::Waiting, "b"),
             c = InState(AsyncState::Running, "c");
        WaitAsyncResult wait({a, b, c});
        // Set before the first poll, so the wait never sees b running and its callback path cannot
        // catch the failure.
        b->state = end;
        // A failed member does not end the wait early: the verdict comes once c has finished too,
        // and then names b as the error.
        EXPECT_TRUE(wait.keepWaiting()) << "c still runs";
        c->state = AsyncState::Success;
        EXPECT_FALSE(wait.keepWaiting()) << ToString(end);
        // A cancelled member also makes the wait Failed; the wait does not take over the member's
        // own state.
        EXPECT_EQ(wait.state, AsyncState::Failed);
        EXPECT_EQ(wait.error, b);
    }
}

TEST(WaitAsyncResultTest, MemberNotYetStartedKeepsTheWaitPending) {
    auto a = InState(AsyncState::Success), b = InState(AsyncState::Waiting);
    WaitAsyncResult wait({a, b});
    // No member is running, yet b has not ended. Taking "nothing runs" for "all done" would end
    // the wait too early.
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_EQ(wait.state, AsyncState::Running);
    EXPECT_EQ(wait.ToString(), "[WaitAsyncResult: state=Running err=]");
}

}  // namespace

}  // namespace async_results_test
