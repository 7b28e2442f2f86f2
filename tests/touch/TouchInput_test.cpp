/*
 * Puts simulated fingers on the touch controls and checks what game code would read from them in
 * each frame. A test begins, moves or ends a touch through Input, then calls FrameLoop::Step, in
 * which the Reader behaviour looks the controls up by name and stores a Frame. The assertions read
 * the latest Frame, or ask a control directly. A touch change needs a step before it shows in a
 * Frame. The last test compares a cached name lookup with the plain one while the buttons change.
 */
#include "platform/touch/TouchInput.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/NamedButton.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchPad.h"

namespace touch_input_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::Vector2;
using platform::touch::Joystick;
using platform::touch::TouchButton;
using platform::touch::TouchInput;
using platform::touch::TouchPad;
using platform::touch::TouchRect;

namespace {

// Reads the controls in Update, as game code does, and keeps what each frame saw.
struct Frame {
    bool held = false, down = false, up = false;
    Vector2 stick, look;
};

// Looks the controls up afresh in every Update instead of keeping pointers. A stick or pad that is
// not found is recorded as a zero vector, the same as one at rest.
class Reader : public platform::engine::Behaviour {
public:
    void Update() override {
        // The values go in by position, so their order must match the fields of Frame: held, down,
        // up, stick, look.
        frames.push_back({TouchInput::GetButton("Fire"), TouchInput::GetButtonDown("Fire"),
                          TouchInput::GetButtonUp("Fire"),
                          TouchInput::FindJoystick("moveJoystick")
                              ? TouchInput::FindJoystick("moveJoystick")->axes()
                              : Vector2{},
                          TouchInput::FindTouchPad("rotatePad")
                              ? TouchInput::FindTouchPad("rotatePad")->axes()
                              : Vector2{}});
    }
    // One entry per Update, oldest first. A later step may move the storage, so a reference from
    // Last() should not be kept across it.
    std::vector<Frame> frames;
};

class TouchInputTest : public testing::Test {
protected:
    // A rectangle is x, y, width, height: the button covers 1100 to 1200 by 100 to 200, wholly
    // inside the pad's 640 to 1280 by 0 to 720. Overlap is what several tests below depend on.
    void SetUp() override {
        // Left half: stick; right half: look pad with the fire button on top of it.
        fire =
            GameObject::Create("Fire")->AddComponent<TouchButton>(TouchRect{1100, 100, 100, 100});
        stick = GameObject::Create("moveJoystick")
                    ->AddComponent<Joystick>(TouchRect{100, 100, 200, 200});
        pad = GameObject::Create("rotatePad")->AddComponent<TouchPad>(TouchRect{640, 0, 640, 720});
        reader = GameObject::Create("Reader")->AddComponent<Reader>();
    }
    // Needs at least one step first, as there is no last frame in an empty list.
    const Frame& Last() const { return reader->frames.back(); }

    TouchButton* fire = nullptr;
    Joystick* stick = nullptr;
    TouchPad* pad = nullptr;
    Reader* reader = nullptr;
};

TEST_F(TouchInputTest, ButtonHeldWithDownAndUpEdgesInTheirFramesOnly) {
    Input::BeginTouch(1, {1150, 150});
    FrameLoop::Step();
    EXPECT_TRUE(Last().held);
    EXPECT_TRUE(Last().down);
    // The finger has not moved or lifted: held stays on while the down edge is gone after one
    // frame.
    FrameLoop::Step();
    EXPECT_TRUE(Last().held);
    EXPECT_FALSE(Last().down);
    Input::EndTouch(1);
    FrameLoop::Step();
    EXPECT_FALSE(Last().held);
    EXPECT_TRUE(Last().up);
    FrameLoop::Step();
    EXPECT_FALSE(Last().up);
    // The button took the finger before the look pad it lies on.
    EXPECT_FALSE(pad->IsTouched());
}

// Axes are the finger's distance from the centre divided by the radius, so 10 to the right gives
// 0.1 with no dead zone. Beyond the circle the direction is kept and the length cut to 1: (400,
// 400) is 200 off on both axes, 283 away, and gives 0.7071 on each.
TEST_F(TouchInputTest, JoystickAxesFollowTheFingerWithinTheUnitCircleAndCentreOnRelease) {
    struct Case {
        Vector2 at;
        Vector2 axes;
    };
    // Centre (200, 200), radius 100.
    const Case cases[] = {{{200, 200}, {0, 0}}, {{210, 200}, {0.1f, 0}},
                          {{300, 200}, {1, 0}}, {{200, 150}, {0, -0.5f}},
                          {{200, 500}, {0, 1}}, {{400, 400}, {0.7071f, 0.7071f}}};
    Input::BeginTouch(3, {200, 200});
    for (const Case& c : cases) {
        Input::MoveTouch(3, c.at);
        FrameLoop::Step();
        EXPECT_NEAR(Last().stick.x, c.axes.x, 1e-3) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(Last().stick.y, c.axes.y, 1e-3) << c.at.x << "," << c.at.y;
    }
    // Still the last case's position, read from the control itself; the finger is outside the
    // stick's square but remains its own.
    EXPECT_FLOAT_EQ(stick->GetAxis("Horizontal"), 0.7071068f);
    Input::EndTouch(3);
    FrameLoop::Step();
    EXPECT_EQ(stick->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(stick->GetAxis("Vertical"), 0.0f);
}

// With sensitivity 0.5 a move of (10, -4) reads as (5, -2). The frame in which the finger lands
// counts as no movement, and so does one in which it rests.
TEST_F(TouchInputTest, PadGivesThisFramesMovementOnlyAndKeepsAFingerThatLeavesByDefault) {
    pad->SetSensitivity(0.5f);
    Input::BeginTouch(2, {800, 400});
    FrameLoop::Step();
    EXPECT_EQ(Last().look.x, 0.0f);
    Input::MoveTouch(2, {810, 396});
    FrameLoop::Step();
    EXPECT_FLOAT_EQ(Last().look.x, 5.0f);
    EXPECT_FLOAT_EQ(Last().look.y, -2.0f);
    FrameLoop::Step();  // resting finger
    EXPECT_EQ(Last().look.x, 0.0f);
    // Out of the pad onto the stick's side: swipe-out keeps it on the pad.
    Input::MoveTouch(2, {200, 396});
    FrameLoop::Step();
    EXPECT_TRUE(pad->IsTouched());
    EXPECT_FALSE(stick->IsTouched());
    // From x 810 to 200 is -610, halved by the sensitivity.
    EXPECT_FLOAT_EQ(Last().look.x, -305.0f);
}

TEST_F(TouchInputTest, SwipeOutOffReleasesAndAButtonTakesAFreeFingerSlidingOntoIt) {
    pad->SetSwipeOut(false);
    Input::BeginTouch(4, {1000, 150});
    FrameLoop::Step();
    ASSERT_TRUE(pad->IsTouched());
    Input::MoveTouch(4, {1150, 150});  // still on the pad, under the button
    FrameLoop::Step();
    EXPECT_TRUE(pad->IsTouched());
    EXPECT_FALSE(Last().held) << "a finger held by the pad is not the button's";

    // The new area starts at y 300 and the finger is at 150, so with swipe-out off the pad has to
    // let go. The button picks the finger up in the same step, with a down edge although the touch
    // itself began long before.
    pad->SetArea(TouchRect{640, 300, 640, 420});  // the button is now outside the pad
    Input::MoveTouch(4, {1160, 150});
    FrameLoop::Step();
    EXPECT_FALSE(pad->IsTouched());
    EXPECT_TRUE(Last().held) << "the released finger slid onto the button";
    EXPECT_TRUE(Last().down);
}

TEST_F(TouchInputTest, IgnoringTouchesTurnsNewFingersAwayButKeepsAHeldOne) {
    Input::BeginTouch(5, {1150, 150});
    FrameLoop::Step();
    // The flag is set while finger 5 is already held, so that finger keeps the button until it
    // lifts.
    fire->SetIgnoreTouches(true);
    FrameLoop::Step();
    EXPECT_TRUE(Last().held);
    Input::EndTouch(5);
    FrameLoop::Step();
    // Same spot as before, but a new finger: it passes through the button to whatever lies
    // beneath.
    Input::BeginTouch(6, {1150, 150});
    FrameLoop::Step();
    EXPECT_FALSE(Last().held);
    EXPECT_TRUE(pad->IsTouched()) << "the finger went to the pad below";
}

TEST_F(TouchInputTest, SwipeInPadTakesAFingerThatStartedOnNothing) {
    Input::BeginTouch(7, {500, 600});  // between stick and pad
    FrameLoop::Step();
    // Swipe-in is off by default, so sliding onto the pad is not enough.
    Input::MoveTouch(7, {700, 600});
    FrameLoop::Step();
    EXPECT_FALSE(pad->IsTouched());
    pad->SetSwipeIn(true);
    // The finger was already inside the pad when swipe-in was turned on, and is still taken at the
    // next step.
    Input::MoveTouch(7, {720, 600});
    FrameLoop::Step();
    EXPECT_TRUE(pad->IsTouched());
}

TEST_F(TouchInputTest, DisabledControlsAreNotFoundAndLetGo) {
    Input::BeginTouch(8, {250, 200});
    FrameLoop::Step();
    EXPECT_GT(Last().stick.x, 0.0f);
    // No step follows before the two checks, so the lookup and the axis must change at once, not
    // in the next frame.
    stick->gameObject().SetActive(false);
    EXPECT_EQ(TouchInput::FindJoystick("moveJoystick"), nullptr);
    EXPECT_EQ(stick->GetAxis("Horizontal"), 0.0f);
    stick->gameObject().SetActive(true);
    FrameLoop::Step();
    EXPECT_FALSE(stick->IsTouched()) << "a finger already down does not land on a control";
    EXPECT_FALSE(TouchInput::GetButton("NoSuchButton"));
}

// Each control follows its own finger id, so lifting finger 9 centres the stick and leaves finger
// 10 on the button.
TEST_F(TouchInputTest, TwoFingersDriveTwoControlsAtOnce) {
    Input::BeginTouch(9, {300, 200});
    Input::BeginTouch(10, {1150, 150});
    FrameLoop::Step();
    EXPECT_FLOAT_EQ(Last().stick.x, 1.0f);
    EXPECT_TRUE(Last().held);
    Input::EndTouch(9);
    FrameLoop::Step();
    EXPECT_EQ(Last().stick.x, 0.0f);
    EXPECT_TRUE(Last().held);
}

}  // namespace

// A name looked up once must keep reading as the lookup by name does while buttons of that
// name are added, disabled, renamed and destroyed.
TEST_F(TouchInputTest, NamedButtonReadsAsTheLookupByNameThroughControlChanges) {
    // Made once and kept through all the changes below, so whatever it remembers from the first
    // lookup has to be refreshed as they happen.
    platform::touch::NamedButton named("Fire");
    // Compares all three reads with the lookup by name at this moment. Agreement alone would also
    // pass if both were wrong, which is why the held state is asserted separately before each
    // call.
    const auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(named.held(), TouchInput::GetButton("Fire"));
        EXPECT_EQ(named.down(), TouchInput::GetButtonDown("Fire"));
        EXPECT_EQ(named.up(), TouchInput::GetButtonUp("Fire"));
    };
    Input::BeginTouch(1, {1150, 150});
    FrameLoop::Step();
    EXPECT_TRUE(named.held());
    EXPECT_TRUE(named.down());
    agree("pressed");

    // A second button of the name, elsewhere, counts too.
    GameObject* other = GameObject::Create("Other");
    // The button answers to its object's name, "Other" for now, and lies well away from the first,
    // so a finger here can press only this one.
    auto* second = other->AddComponent<TouchButton>(TouchRect{0, 600, 100, 100});
    Input::EndTouch(1);
    Input::BeginTouch(2, {50, 650});
    FrameLoop::Step();
    EXPECT_FALSE(named.held()) << "the second button is not named Fire yet";
    agree("other name");
    other->SetName("Fire");
    // Lifting and pressing again gives the renamed button a touch that began under its new name.
    Input::EndTouch(2);
    FrameLoop::Step();
    Input::BeginTouch(3, {50, 650});
    FrameLoop::Step();
    EXPECT_TRUE(named.held());
    agree("renamed");

    // Both go off while finger 3 is still down, so no enabled button named Fire remains to hold
    // it.
    fire->SetEnabled(false);
    second->SetEnabled(false);
    FrameLoop::Step();
    EXPECT_FALSE(named.held());
    agree("disabled");
    second->SetEnabled(true);
    // A finger already down does not land on a control that comes back, so a new one is needed to
    // press it.
    Input::EndTouch(3);
    FrameLoop::Step();
    Input::BeginTouch(4, {50, 650});
    FrameLoop::Step();
    EXPECT_TRUE(named.held());
    agree("enabled again");
    // Destroyed with finger 4 still pressing and the first button still disabled. After the step
    // the cached name must read as not held, without relying on the button that is gone.
    platform::engine::Behaviour::Destroy(other);
    FrameLoop::Step();
    EXPECT_FALSE(named.held());
    agree("destroyed");
}

}  // namespace touch_input_test
