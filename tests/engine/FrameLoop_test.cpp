/*
 * Tests how the frame loop feeds input, clocks and hooks to behaviours, one frame at a time. A
 * test changes input or time settings between calls, steps a known number of frames, and compares
 * what a behaviour saw in Update with a list written frame by frame. The run functions stop on
 * elapsed time, a condition or a frame limit, and may not be entered again from inside a frame.
 * Exceptions from the frame end hook, in contrast, pass out to whoever is stepping.
 */
#include "platform/engine/FrameLoop.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace frame_loop_test {

namespace {

using platform::engine::Behaviour;
using platform::engine::Clock;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::KeyCode;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::Time;
using testing::ElementsAre;

// Notes what the back key looked like to Update, frame by frame.
struct BackKeyWatcher : Behaviour {
    // One entry per Update, so the position in the list is the frame.
    std::vector<std::string> seen;
    void Update() override {
        std::string state;
        if (Input::GetKeyDown(KeyCode::Escape)) {
            state += "down ";
        }
        if (Input::GetKey(KeyCode::Escape)) {
            state += "held ";
        }
        if (Input::GetKeyUp(KeyCode::Escape)) {
            state += "up ";
        }
        if (Input::touchCount() > 0) {
            // The phase is written as its number, so these strings depend on the order of the
            // enum's values: 0 in the frame a touch begins, 2 while it stays put, 3 when it ends.
            state += "touch" + std::to_string(static_cast<int>(Input::GetTouch(0).phase)) + " ";
        }
        // Each part is added with a trailing space, which is cut here; a frame with no input gives
        // a dash, so quiet frames still take a place in the list.
        seen.push_back(state.empty() ? "-" : state.substr(0, state.size() - 1));
    }
};

TEST(FrameLoopInputTest, EdgesFedBetweenFramesLastExactlyOneFrame) {
    auto* watcher = GameObject::Create("w")->AddComponent<BackKeyWatcher>();
    FrameLoop::Step();  // Start
    Input::PressKey(KeyCode::Escape);
    FrameLoop::Step(2);
    Input::ReleaseKey(KeyCode::Escape);
    FrameLoop::Step(2);
    // Both edges arrive before the next frame, yet the tap is spread over two: down and held in
    // the first, up in the second. Were it applied at once, Update would miss the key ever being
    // down.
    Input::TapKey(KeyCode::Escape);  // press and release between two frames
    FrameLoop::Step(3);
    // The steps of 1, 2, 2 and 3 frames give these eight entries: one quiet, two for the press,
    // two for the release, three for the tap.
    EXPECT_THAT(watcher->seen,
                ElementsAre("-", "down held", "held", "up", "-", "down held", "up", "-"));

    // A touch begins, stays, ends and is gone, one frame each.
    watcher->seen.clear();
    // The 3 is the touch's own id and is needed again to end it; the watcher reads the same touch
    // by its position in the list, 0.
    Input::BeginTouch(3, {10, 20});
    FrameLoop::Step(2);
    Input::EndTouch(3);
    FrameLoop::Step(2);
    EXPECT_THAT(watcher->seen, ElementsAre("touch0", "touch2", "touch3", "-"));
}

TEST(FrameLoopClockTest, DeviceClockMovesWithFramesNotWithTheMachine) {
    const auto start = Clock::UtcNowMilliseconds();
    FrameLoop::Step(60);
    // Sixty frames of 1/60 second are exactly 1000 milliseconds, however long the test took to run
    // them.
    EXPECT_EQ(Clock::UtcNowMilliseconds() - start, 1000);
    // Real frame time, so a frozen game still sees the day go by.
    Time::SetTimeScale(0.0f);
    // Four frames of 0.25 add one more second to the 1000 already passed, and the zero scale takes
    // nothing away.
    FrameLoop::SetFrameDelta(0.25);
    FrameLoop::Step(4);
    EXPECT_EQ(Clock::UtcNowMilliseconds() - start, 2000);
}

TEST(FrameLoopTest, RunForGameTimeFollowsTheTimeScaleAndStopsAtTheFrameLimit) {
    struct Case {
        // Each frame adds the scale times 1/60 second of game time. At 0.5 one second takes 120
        // frames, at 2.0 it takes 30, and at 0 it is never reached.
        float scale;
        double seconds;
        int maxFrames;
        int frames;
    };
    const Case cases[] = {
        {1.0f, 2.0, 1000, 120}, {0.5f, 1.0, 1000, 120},
        {2.0f, 1.0, 1000, 30},  {0.0f, 1.0, 50, 50},  // frozen: only the limit ends it
        {1.0f, 1.0, 10, 10},    {1.0f, 0.0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " seconds " << c.seconds);
        Time::SetTimeScale(c.scale);
        // Game time carries on from case to case, so each one measures its own difference.
        const double before = Time::timeAsDouble();
        EXPECT_EQ(FrameLoop::RunForGameTime(c.seconds, c.maxFrames), c.frames);
        // A run cut short by the limit has not reached its time, so the elapsed time is checked
        // only for runs that ended by themselves.
        if (c.frames < c.maxFrames) {
            EXPECT_NEAR(Time::timeAsDouble() - before, c.seconds, 1e-6);
        }
    }
}

TEST(FrameLoopTest, SteppingFromInsideAFrameIsRefused) {
    struct Nested : Behaviour {
        int updates = 0;
        // Starts at a value RunFor is not expected to return, as held starts at true: the checks
        // then prove that the refused calls came back with 0 and false. Had the first Step thrown,
        // both would keep these values.
        int ran = -1;
        bool held = true;
        void Update() override {
            ++updates;
            FrameLoop::Step();
            ran = FrameLoop::RunFor(1.0);
            held = FrameLoop::RunUntil([] { return false; }, 5);
        }
    };
    LogCapture log;
    auto* nested = GameObject::Create("n")->AddComponent<Nested>();
    FrameLoop::Step(2);
    // Two, not more: the nested calls ran no extra Update, and the refusal in the first frame did
    // not stop the behaviour from running in the second.
    EXPECT_EQ(nested->updates, 2);
    EXPECT_EQ(nested->ran, 0);
    EXPECT_FALSE(nested->held);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot step a frame from inside a frame"));
}

TEST(FrameLoopTest, FrameEndHookRunsBetweenFramesAndItsExceptionLeavesTheLoop) {
    struct Counter : Behaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto* counter = GameObject::Create("c")->AddComponent<Counter>();
    std::vector<int> seen;
    // The hook captures locals of this test by reference, so it has to be removed before they go
    // out of scope.
    FrameLoop::SetFrameEndHook([&] {
        // Between frames: this frame's Update has run, the next frame may be stepped later.
        seen.push_back(counter->updates);
        if (seen.size() == 3) {
            throw std::runtime_error("window closed");
        }
    });
    FrameLoop::Step(2);
    // The third frame completes and then its hook throws, which ends RunFor long before its ten
    // seconds are up. The caller can so use the hook to leave a running loop.
    EXPECT_THROW(FrameLoop::RunFor(10.0), std::runtime_error);
    // An empty function takes the hook away. The frame after it raises updates to 4, but seen
    // stays at three entries.
    FrameLoop::SetFrameEndHook({});
    FrameLoop::Step();
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_EQ(counter->updates, 4);
}

}  // namespace

}  // namespace frame_loop_test
