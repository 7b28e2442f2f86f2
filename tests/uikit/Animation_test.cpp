/*
 * Checks timed UI playback, transitions and movie clips, by stepping the frame loop and reading
 * positions, alpha values and completion counts. The transition tests share a fixture that builds
 * a small panel with a fade, and they start it by hand, by putting the panel on stage or from a
 * behaviour's Update. Whatever plays is advanced by the frame loop, and several tests end by
 * checking that Ticker's count is back to 0, so that nothing finished or disposed is still being
 * ticked.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Ticker.h"

namespace animation_test {

namespace {

using namespace platform::uikit;
using platform::engine::FrameLoop;

// The headless host runs 60 frames a second: 0.5 s is 30 frames.
class UITransition : public testing::Test {
protected:
    // Builds a panel whose child fades from alpha 0 to 1 in 30 frames. The transition comes from
    // the panel as a raw pointer, so it may be used only while the panel lives.
    void SetUp() override {
        panel = std::make_shared<Component>();
        panel->SetName("panel");
        caption = std::make_shared<Element>();
        panel->AddChild(caption);
        fade = panel->AddTransition("t0", 0.5f);
        fade->AddItem({0, TransitionProperty::Alpha, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f}, caption);
    }

    std::shared_ptr<Component> panel;
    std::shared_ptr<Element> caption;
    Transition* fade = nullptr;
};

// Play applies the start value at once but leaves the completion to a later frame. The steps 15 +
// 14 + 1 pin that completion to frame 30 exactly, and the 60 frames after it show that it fires
// once.
TEST_F(UITransition, PlayCompletesAfterItsDurationOfFrameTime) {
    int completions = 0;
    fade->Play([&] { ++completions; });
    EXPECT_TRUE(fade->playing());
    EXPECT_EQ(caption->alpha(), 0.0f);
    EXPECT_EQ(completions, 0);  // never inside Play

    FrameLoop::Step(15);
    EXPECT_NEAR(caption->alpha(), 0.5f, 1e-3);
    FrameLoop::Step(14);
    EXPECT_EQ(completions, 0);
    FrameLoop::Step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(fade->playing());
    EXPECT_EQ(caption->alpha(), 1.0f);
    FrameLoop::Step(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Ticker::Count(), 0u);
}

TEST_F(UITransition, RunsWhileTheGameIsFrozen) {
    platform::engine::Time::SetTimeScale(0.0f);
    bool done = false;
    fade->Play([&] { done = true; });
    FrameLoop::Step(30);
    EXPECT_TRUE(done);
}

TEST_F(UITransition, ReverseStopAndRestart) {
    int completions = 0;
    // Reverse playback begins at the end value, 1, and is back at 0 after the same 30 frames.
    fade->PlayReverse([&] { ++completions; });
    EXPECT_EQ(caption->alpha(), 1.0f);
    FrameLoop::Step(15);
    EXPECT_NEAR(caption->alpha(), 0.5f, 1e-3);
    FrameLoop::Step(15);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(caption->alpha(), 0.0f);

    // Stop: no completion, ever.
    fade->Play([&] { ++completions; });
    FrameLoop::Step(10);
    fade->Stop();
    FrameLoop::Step(60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(fade->playing());

    // Playing again while it plays restarts it and drops the first completion.
    int first = 0;
    int second = 0;
    fade->Play([&] { ++first; });
    FrameLoop::Step(20);
    fade->Play([&] { ++second; });
    // 40 frames have passed since the first Play, enough for its 30, yet only 20 since the
    // restart. Hence neither completion has fired, and 10 more frames bring the second one alone.
    FrameLoop::Step(20);
    EXPECT_EQ(first + second, 0);
    FrameLoop::Step(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UITransition, RepeatsDelaysAndCompletionMayPlayAgain) {
    int completions = 0;
    // Two runs after a delay of 0.25 s: 15 + 30 + 30 = 75 frames. The delay applies once, before
    // the first run; repeating it before the second would take 90.
    fade->Play([&] { ++completions; }, 2, 0.25f);
    FrameLoop::Step(15 + 30);
    EXPECT_EQ(completions, 0);
    FrameLoop::Step(30);
    EXPECT_EQ(completions, 1);

    // A completion that starts the next play (show animations chained by a screen).
    int chained = 0;
    Transition::Callback again;
    // The callback captures the variable that holds it, so it has to be declared first and must
    // stay in scope until the last play is over.
    again = [&] {
        if (++chained < 3) {
            fade->Play(again);
        }
    };
    fade->Play(again);
    // Three chained plays need 90 frames; 100 leave a little room and are too few for a fourth.
    FrameLoop::Step(100);
    EXPECT_EQ(chained, 3);
}

TEST_F(UITransition, DisposingTheOwnerStopsWithoutCompletion) {
    bool done = false;
    fade->Play([&] { done = true; });
    FrameLoop::Step(5);
    panel->Dispose();
    FrameLoop::Step(60);
    EXPECT_FALSE(done);
    EXPECT_EQ(Ticker::Count(), 0u);
}

// Turning auto-play on starts nothing while the panel is off stage; entering the stage does, and
// leaving it stops the transition. 200 frames are more than three times its 1 s length, so it must
// be repeating.
TEST_F(UITransition, AutoPlayRunsOnlyWhileOnStage) {
    Transition* loop = panel->AddTransition("t1", 1.0f);
    loop->SetAutoPlay(true);
    EXPECT_FALSE(loop->playing());
    Root::inst().AddChild(panel);
    EXPECT_TRUE(loop->playing());
    FrameLoop::Step(200);
    EXPECT_TRUE(loop->playing());
    panel->RemoveFromParent();
    EXPECT_FALSE(loop->playing());
}

// The transition pointer must be set before the next frame, since Update uses it without a check.
// The flag limits it to a single Play.
struct PlaysOnFirstUpdate : platform::engine::Behaviour {
    Transition* transition = nullptr;
    bool played = false;
    void Update() override {
        if (!played) {
            played = true;
            transition->Play();
        }
    }
};

TEST_F(UITransition, APlayStartedDuringAFrameFirstMovesInTheNextFrame) {
    // Keeps UI playback busy for the whole test, so the new play joins an update that is already
    // running instead of starting it.
    Transition* other = panel->AddTransition("long", 10.0f);
    other->Play();
    FrameLoop::Step(2);
    auto* starter =
        platform::engine::GameObject::Create("starter")->AddComponent<PlaysOnFirstUpdate>();
    starter->transition = fade;
    FrameLoop::Step(1);  // its Update plays it; the UI step of this frame leaves it alone
    ASSERT_TRUE(starter->played);
    EXPECT_EQ(fade->position(), 0.0f);
    FrameLoop::Step(1);
    EXPECT_NEAR(fade->position(), 1.0f / 60.0f, 1e-4);
}

// With 4 frames of 0.1 s each the clip changes every 6 loop frames. Played once from 0, it stands
// on frame 1 after 6 and on frame 3 after 18, and it ends after 24, because the last frame is
// shown for its full interval too. An end of -1 runs to the last frame, and a play count of 0
// repeats without end.
TEST(UIMovieClip, PlaysARangeOnceOrEndlesslyWhileOnStage) {
    auto clip = std::make_shared<MovieClip>();
    clip->SetFrameCount(4);
    clip->SetInterval(0.1f);  // 6 frames of the loop
    int ends = 0;
    clip->onPlayEnd().Add([&] { ++ends; });

    clip->SetPlaySettings(0, -1, 1, -1);
    FrameLoop::Step(30);
    EXPECT_EQ(clip->frame(), 0) << "off stage it stands still";

    Root::inst().AddChild(clip);
    FrameLoop::Step(6);
    EXPECT_EQ(clip->frame(), 1);
    FrameLoop::Step(12);
    EXPECT_EQ(clip->frame(), 3);
    EXPECT_EQ(ends, 0);
    FrameLoop::Step(6);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(clip->ended());
    EXPECT_EQ(clip->frame(), 3);
    FrameLoop::Step(60);
    EXPECT_EQ(ends, 1);

    // Endless loop over frames 1..2.
    clip->SetPlaySettings(1, 2, 0, -1);
    // The new range starts on frame 1, so the first sample, taken 6 loop frames later, is already
    // 2, and the endless range raises no further end event.
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        FrameLoop::Step(6);
        frames.push_back(clip->frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(ends, 1);

    clip->SetPlaying(false);
    // Two intervals long, enough for a clip that was still playing to move.
    FrameLoop::Step(12);
    EXPECT_EQ(clip->frame(), 1);
    clip->Dispose();
    EXPECT_EQ(Ticker::Count(), 0u);
}

}  // namespace

}  // namespace animation_test
