/*
 * Starts tweens through TweenManager, steps the engine's frame loop a known number of frames and
 * compares what the setter lambdas and callbacks recorded with hand-computed values. Setters and
 * callbacks write into locals captured by reference, while the returned Tween handle is used to
 * pause, kill or query a running tween. Clock, frame counter and tween list are process-wide, so
 * the checks on absolute frame numbers and on an active count of 0 need a process that starts at
 * frame 0 with no tweens. The easing curves are checked directly, without frames, and the last
 * test feeds time to the manager by hand.
 */
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenManager.h"

namespace tween_test {

namespace {

using platform::engine::Color;
using platform::engine::FrameLoop;
using platform::engine::Time;
using platform::engine::Vector3;
using platform::tween::Ease;
using platform::tween::Easing;
using platform::tween::LoopType;
using platform::tween::Tween;
using platform::tween::TweenManager;

// The engine's fixed step of 1/60 s: 60 frames are one second.
constexpr int kFramesPerSecond = 60;

// Half way, after 30 frames, the value is 10 + (20 - 10) * 0.5 = 15. The completion frame is
// compared with the absolute number 60, which holds because the frame counter starts at 0 for this
// test.
TEST(TweenTest, LinearTweenReachesItsEndInTheFrameItsDurationHasPassed) {
    std::vector<float> values;
    int completions = 0;
    int completedAt = -1;
    Tween tween =
        TweenManager::To(10.0f, 20.0f, 1.0f, [&](float v) { values.push_back(v); }).OnComplete([&] {
            ++completions;
            completedAt = Time::frameCount();
        });
    EXPECT_TRUE(values.empty());  // nothing is set before the first frame

    FrameLoop::Step(kFramesPerSecond / 2);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_NEAR(values.back(), 15.0f, 1e-3f);
    EXPECT_TRUE(tween.IsActive());

    // Steps 60 frames although 30 are left. The surplus would show up as more than 60 values or a
    // second completion if a finished tween kept running.
    FrameLoop::Step(kFramesPerSecond);
    EXPECT_EQ(values.size(), 60u);
    EXPECT_FLOAT_EQ(values.back(), 20.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAt, 60);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

// Runs `action` in its Update of the given frame.
class FrameAction : public platform::engine::Behaviour {
public:
    FrameAction(int frame, std::function<void()> action)
        : frame_(frame), action_(std::move(action)) {}
    // Compares for equality with the absolute frame counter, so the action runs in that one frame
    // and is skipped if the component is added after it.
    void Update() override {
        if (Time::frameCount() == frame_) {
            action_();
        }
    }

private:
    int frame_;
    std::function<void()> action_;
};

// A tween of 2/60 s needs two advances. Made in frame 3, it must report frames 4 and 5; advancing
// in the frame of its creation would give 3 and 4. The sixth frame shows that nothing follows the
// end.
TEST(TweenTest, TweenMadeDuringAFrameFirstAdvancesInTheNextOne) {
    // Another tween keeps the frame routine running, which must not change the rule.
    TweenManager::To(0.0f, 1.0f, 10.0f, [](float) {});
    std::vector<int> frames;
    platform::engine::GameObject::Create("Maker")->AddComponent<FrameAction>(3, [&] {
        TweenManager::To(0.0f, 1.0f, 2.0f / kFramesPerSecond,
                         [&](float) { frames.push_back(Time::frameCount()); });
    });
    FrameLoop::Step(6);
    EXPECT_EQ(frames, (std::vector<int>{4, 5}));
}

TEST(TweenTest, EasingCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values come from the curve formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
    // OutCubic at 0.5 is 1 - 0.5^3 = 0.875, and InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. The
    // last two rows pass a t outside 0..1 and expect it to be clamped: -1 gives the start value, 2
    // gives the end value.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::Linear, -1.0f, 0.0f},        {Ease::OutQuad, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // Back overshoots: below 0 early for In, above 1 late for Out.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.0f);
    // Every curve starts at 0, ends at 1 and round-trips its name.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        // The cast relies on the enumerators running without gaps from 0 to InOutBounce. A curve
        // added after InOutBounce is not covered until the loop bound is moved.
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        // Just short of the end the curve must already be close to 1. This catches a wrong formula
        // hidden behind a special case for t = 1.
        EXPECT_NEAR(Easing::Evaluate(ease, 0.9999f), 1.0f, 0.01f);
        // For Linear itself the comparison below would pass even if nothing were written, so the
        // returned bool is what proves that row.
        Ease parsed = Ease::Linear;
        EXPECT_TRUE(Easing::Parse(Easing::Name(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    // Starts from OutBack so that a failed parse that overwrote its output with Linear would be
    // noticed.
    Ease unchanged = Ease::OutBack;
    EXPECT_FALSE(Easing::Parse("Wobbly", unchanged));
    EXPECT_EQ(unchanged, Ease::OutBack);
}

// OutQuad at half time is 1 - 0.5^2 = 0.75, hence 75; a linear tween would stand at 50. Setting
// the ease after To works because no value is computed before the first frame.
TEST(TweenTest, EasedTweenFollowsItsCurve) {
    float value = -1.0f;
    TweenManager::To(0.0f, 100.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::OutQuad);
    FrameLoop::Step(kFramesPerSecond / 2);
    EXPECT_NEAR(value, 75.0f, 0.01f);
}

TEST(TweenTest, DelayWaitsThenCarriesTheRestOfTheFrameOver) {
    std::vector<float> values;
    int started = 0;
    TweenManager::To(0.0f, 1.0f, 1.0f, [&](float v) { values.push_back(v); })
        .SetDelay(0.5f)
        .OnStart([&] { ++started; });
    // 29 frames are 0.483 s, one frame short of the 0.5 s delay, so neither the setter nor OnStart
    // may have run.
    FrameLoop::Step(kFramesPerSecond / 2 - 1);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(started, 0);
    FrameLoop::Step();  // the delay ends exactly here: the start value is set
    EXPECT_EQ(started, 1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.0f, 1e-5f);
    // The start value from the delay's last frame plus 60 frames of movement make 61 values, one
    // more than the same tween has without a delay.
    FrameLoop::Step(kFramesPerSecond);
    EXPECT_EQ(values.size(), 61u);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

// One cycle of 0.5 s is 30 frames. After 45 frames both loop types stand at 5, so the value alone
// can't tell them apart and the test also compares two earlier samples for direction. Values 40
// and 44 belong to frames 41 and 45: Restart climbs from about 3.67 to 5, Yoyo falls from about
// 6.33 to 5.
TEST(TweenTest, RepeatsRestartOrPingPong) {
    struct Case {
        LoopType type;
        int loops;
        float atMiddleOfSecondCycle;
        float end;
    };
    // A Yoyo with an even number of loops finishes on a backward leg and so ends at the start
    // value, 0; with an odd number it ends at 10.
    const std::vector<Case> cases = {
        {LoopType::Restart, 3, 5.0f, 10.0f},
        {LoopType::Yoyo, 2, 5.0f, 0.0f},
        {LoopType::Yoyo, 3, 5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        // Drops whatever an earlier row left running and gives each row its own start.
        platform::engine::Process::Reset();
        std::vector<float> values;
        int steps = 0;
        int completions = 0;
        TweenManager::To(0.0f, 10.0f, 0.5f, [&](float v) { values.push_back(v); })
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        FrameLoop::Step(45);  // 0.75 s: the middle of the second cycle
        EXPECT_NEAR(values.back(), c.atMiddleOfSecondCycle, 1e-3f);
        if (c.type == LoopType::Yoyo) {
            EXPECT_GT(values[40], values[44]);  // going back down
        } else {
            EXPECT_LT(values[40], values[44]);  // climbing again after the restart
        }
        FrameLoop::Step(kFramesPerSecond * 3);
        EXPECT_FLOAT_EQ(values.back(), c.end);
        // OnStepComplete fires between cycles and the last cycle reports through OnComplete
        // instead: 3 loops give 2 steps and 1 completion.
        EXPECT_EQ(steps, c.loops - 1);
        EXPECT_EQ(completions, 1);
        // One setter call per frame holds across cycle boundaries too, so 3 loops of 30 frames
        // give 90 values.
        EXPECT_EQ(values.size(), static_cast<std::size_t>(30 * c.loops));
    }
}

TEST(TweenTest, EndlessPingPongRunsUntilKilledByTarget) {
    // Its address alone serves as the key under which the tween is later found and killed; the
    // value is not read.
    const int element = 0;
    Color colour;
    int completions = 0;
    Tween pulse = TweenManager::To(Color::white(), Color::red(), 0.5f, [&](Color c) { colour = c; })
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetTarget(&element)
                      .OnComplete([&] { ++completions; });
    // 10.25 s divided by 0.5 s per leg is 20.5, so 20 legs are done and the 21st is half way. An
    // even number of finished legs means it runs from white to red again: green falls from 1 to 0
    // and stands at 0.5, while red is 1 at both ends.
    FrameLoop::Step(kFramesPerSecond * 10 + 15);  // 10.25 s: a quarter into an up leg
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_EQ(pulse.CompletedLoops(), 20);
    EXPECT_NEAR(colour.g, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_TRUE(TweenManager::IsTweening(&element));

    EXPECT_EQ(TweenManager::KillTarget(&element), 1);
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_FALSE(TweenManager::IsTweening(&element));
    // Remembers the colour at the moment of the kill, since a killed target must keep its last
    // value rather than jump to an end.
    const Color last = colour;
    FrameLoop::Step(10);
    EXPECT_EQ(colour, last);
    EXPECT_EQ(completions, 0);
}

// Kill(true) first sets the end value and fires OnComplete, while a kill by id leaves the value
// where it was, 0.8 after 6 of 60 frames, and fires nothing. The bool tells whether a tween with
// that id was still there, so killing it twice gives true, then false.
TEST(TweenTest, KillWithOrWithoutCompletion) {
    float a = 0.0f;
    float b = 0.0f;
    int completions = 0;
    Tween first = TweenManager::To(0.0f, 8.0f, 1.0f, [&](float v) { a = v; }).OnComplete([&] {
        ++completions;
    });
    Tween second = TweenManager::To(0.0f, 8.0f, 1.0f, [&](float v) { b = v; }).OnComplete([&] {
        ++completions;
    });
    FrameLoop::Step(6);
    first.Kill(true);
    EXPECT_FLOAT_EQ(a, 8.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(TweenManager::Kill(second.Id()));
    EXPECT_LT(b, 8.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(TweenManager::Kill(second.Id()));
    first.Kill(true);  // already gone: nothing
    EXPECT_EQ(completions, 1);
}

// The scaled tween gains 0.25 in the first 15 frames, nothing while the scale is 0, and 0.5 in 15
// frames at double speed, 0.75 in all. The unscaled one reaches 0.5 after 30 frames whatever the
// scale. It is not compared at the end, because 45 / 60 is 0.75 as well and would prove nothing.
TEST(TweenTest, ScaledTweensFreezeWithTheGameUnscaledOnesDoNot) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    TweenManager::To(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; });
    TweenManager::To(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetUnscaled();
    FrameLoop::Step(15);
    Time::SetTimeScale(0.0f);
    FrameLoop::Step(15);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    Time::SetTimeScale(2.0f);
    FrameLoop::Step(15);
    EXPECT_NEAR(scaled, 0.75f, 1e-4f);
}

TEST(TweenTest, PauseAndPlay) {
    float value = 0.0f;
    Tween tween = TweenManager::To(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    FrameLoop::Step(15);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    FrameLoop::Step(30);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    tween.Play();
    FrameLoop::Step(15);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

// Counting up covers 500 numbers in 120 frames, so numbers are skipped, but none may repeat.
// Counting down covers 3 steps in 60 frames, so most frames round to the number already shown and
// must not call the setter again.
TEST(TweenTest, CountUpShowsEachWholeNumberOnceAndEndsOnTheTarget) {
    std::vector<int> shown;
    TweenManager::CountUp(120, 620, 2.0f, [&](int v) { shown.push_back(v); });
    FrameLoop::Step(kFramesPerSecond * 3);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 620);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GT(shown[i], shown[i - 1]);
    }
    EXPECT_LE(shown.size(), 120u);  // at most one value per frame

    std::vector<int> down;
    TweenManager::CountUp(3, 0, 1.0f, [&](int v) { down.push_back(v); });
    FrameLoop::Step(kFramesPerSecond * 2);
    EXPECT_EQ(down, (std::vector<int>{3, 2, 1, 0}));
}

TEST(TweenTest, VectorTweensMoveEveryComponent) {
    Vector3 position;
    TweenManager::To(Vector3{0, 10, -4}, Vector3{100, 20, 4}, 1.0f,
                     [&](Vector3 v) { position = v; });
    // A quarter of the way each axis has its own result: 0 + 25, 10 + 2.5 and -4 + 2.
    FrameLoop::Step(kFramesPerSecond / 4);
    EXPECT_NEAR(position.x, 25.0f, 1e-3f);
    EXPECT_NEAR(position.y, 12.5f, 1e-3f);
    EXPECT_NEAR(position.z, -2.0f, 1e-3f);
}

// Destroy is deferred to the end of the frame, so the linked tween still advances in the sixth
// frame: 5 calls before the request and 1 after it.
TEST(TweenTest, LinkedTweenStopsWhenItsObjectIsDestroyed) {
    auto* object = platform::engine::GameObject::Create("Crosshair");
    int calls = 0;
    Tween tween = TweenManager::To(1.0f, 1.2f, 1.0f, [&](float) { ++calls; }).SetLink(object);
    FrameLoop::Step(5);
    platform::engine::Object::Destroy(object);
    FrameLoop::Step(5);  // the destroy happens at the end of the first of these frames
    EXPECT_EQ(calls, 6);
    EXPECT_FALSE(tween.IsActive());
}

// The failing tween is made first, so an exception that escaped from its setter would keep the
// good one from running. Three calls in three frames show that the update carries on past the
// failure.
TEST(TweenTest, FailingSetterIsLoggedAndOnlyItsTweenStops) {
    platform::engine::LogCapture log;
    int good = 0;
    Tween bad = TweenManager::To(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("nope"); });
    TweenManager::To(0.0f, 1.0f, 1.0f, [&](float) { ++good; });
    FrameLoop::Step(3);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(good, 3);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "nope"));
}

TEST(TweenTest, CallbacksMayKillOrStartTweens) {
    std::vector<std::string> events;
    Tween victim = TweenManager::To(0.0f, 1.0f, 1.0f, [&](float) { events.push_back("victim"); });
    // Lasts a single frame, so its completion kills one tween and adds another while the manager
    // is still working through that frame. The new tween waits for the next frame, which gives
    // "next" in frames 2 and 3 only.
    TweenManager::To(0.0f, 1.0f, 1.0f / kFramesPerSecond, [](float) {}).OnComplete([&] {
        victim.Kill();
        TweenManager::To(0.0f, 1.0f, 1.0f, [&](float) { events.push_back("next"); });
    });
    // The victim was made first, so it runs once before the other completes.
    FrameLoop::Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"victim", "next", "next"}));
}

TEST(TweenTest, ProcessResetDropsTweensWithoutCallbacks) {
    int calls = 0;
    Tween tween =
        TweenManager::To(0.0f, 1.0f, 1.0f, [&](float) { ++calls; }).OnComplete([&] { ++calls; });
    platform::engine::Process::Reset();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    // Twice the duration, so a tween that had survived the reset would have called both its setter
    // and its completion by now.
    FrameLoop::Step(kFramesPerSecond * 2);
    EXPECT_EQ(calls, 0);
    tween.Kill(true);  // an old handle stays harmless
    EXPECT_EQ(calls, 0);
}

TEST(TweenTest, ManualUpdateAdvancesWithoutFrames) {
    float value = 0.0f;
    TweenManager::To(0.0f, 4.0f, 2.0f, [&](float v) { value = v; });
    // Both arguments carry the same amount of time, so the result does not depend on which of them
    // the tween reads. 0.5 s of 2 s gives 4 * 0.25 = 1; the later 5 s overshoot the remaining 1.5
    // s, and the value is held at 4 while the tween is dropped.
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    TweenManager::Update(5.0f, 5.0f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

}  // namespace

}  // namespace tween_test
