/*
 * Drives the battle input control with simulated fingers, keyboard buttons and settings events,
 * then steps frames and compares the results. Values are checked on the control itself and, in
 * several places, on the player's input record that it feeds. An input takes effect only once a
 * frame has run, so the order is always to set the input, step, then check. Fingers and buttons
 * are let go between table cases so that one case does not leak into the next.
 */
#include "battle/InputControl.h"

#include <gtest/gtest.h>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "tests/battle/BattleHudTestSupport.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchInput.h"
#include "platform/touch/TouchPad.h"

namespace input_control_test {

using platform::engine::FrameLoop;
using platform::engine::Input;
using platform::touch::TouchInput;

namespace {

class InputControlTest : public battletest::HudFixture {
protected:
    // A finger on the joystick at (x, y) of its range.
    void Stick(float x, float y) {
        platform::touch::Joystick* stick = TouchInput::FindJoystick("moveJoystick");
        // A failed assertion here returns from this helper only; the calling test carries on
        // without a touch.
        ASSERT_NE(stick, nullptr);
        const auto c = stick->area().Center();
        // The finger lands in the centre and then moves by a fraction of the radius, so (1, 0) is
        // a full push to the right. It stays down until the caller ends touch 50.
        Input::BeginTouch(50, c);
        Input::MoveTouch(50, {c.x + x * stick->radius(), c.y + y * stick->radius()});
    }
};

// The stick passes the dead zone first and is then joined by the button and clamped to 3. A push
// of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 and moves at 1.5. A full push down against Forward gives
// -1 + 1 = 0.
TEST_F(InputControlTest, JoystickDeadZoneClampAndKeyboardButtonsReachTheKitRecord) {
    const struct {
        float x, y;
        const char* button;
        float moveX, moveY;
    } cases[] = {
        {0.1f, 0.0f, nullptr, 0.0f, 0.0f},  // inside the dead zone
        {1.0f, 0.0f, nullptr, 3.0f, 0.0f},  // full push
        {1.0f, 0.0f, "Right", 3.0f, 0.0f},  // the button adds up to the clamp
        {0.6f, 0.0f, "Right", 3.0f, 0.0f}, {1.0f, 0.0f, "Left", 0.0f, 0.0f},
        {0.0f, 0.6f, nullptr, 0.0f, 1.5f}, {0.0f, -1.0f, "Forward", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Stick(c.x, c.y);
        if (c.button) {
            Input::PressButton(c.button);
        }
        FrameLoop::Step();
        FrameLoop::Step();  // the kit reads last frame's record
        EXPECT_NEAR(input->moveX, c.moveX, 1e-4)
            << c.x << "," << c.y << " " << (c.button ? c.button : "");
        EXPECT_NEAR(input->moveY, c.moveY, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(player->input.moveX, c.moveX, 1e-4);
        if (c.button) {
            // Button and finger are both released and a frame is run, so the next case starts from
            // rest.
            Input::ReleaseButton(c.button);
        }
        Input::EndTouch(50);
        FrameLoop::Step();
    }
    EXPECT_EQ(input->moveX, 0.0f);
}

// The setting arrives as an event and must apply to the next look movement without a restart. The
// 4.75 is (4.0 - 0.2) / 0.8, so the dead zone's rescaling is not capped at 1 here; the three
// settings then give 2.375, 4.75 and 7.125.
TEST_F(InputControlTest, SensitivityScalesTheLookAxes) {
    auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
    const std::pair<float, float> cases[] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.5f}};
    for (const auto& [sensitivity, factor] : cases) {
        bus.TriggerEvent(EventStringEnum::OnSensitivityValueChanged, sensitivity);
        EXPECT_EQ(input->MouseLookSensitivity, sensitivity);
        Input::BeginTouch(60, {900, 400});
        // This frame registers where the finger landed, so the following move counts as 40 pixels
        // of travel.
        FrameLoop::Step();
        Input::MoveTouch(60, {940, 400});  // 40 px = 4.0 on the pad, 4.75 after the dead zone
        FrameLoop::Step();
        EXPECT_NEAR(input->lookX, 4.75f * factor, 1e-4) << sensitivity;
        EXPECT_NEAR(player->input.lookX, 4.75f * factor, 1e-4);
        Input::EndTouch(60);
        FrameLoop::Step();
    }
}

// A press lasts a single frame while the hold lasts as long as the finger. The release is reported
// in the frame in which the hold ends.
TEST_F(InputControlTest, FireButtonsAutoShootAndPresses) {
    auto* fire = TouchInput::FindButton("Fire");
    ASSERT_NE(fire, nullptr);
    Input::BeginTouch(70, fire->area().Center());
    FrameLoop::Step();
    EXPECT_TRUE(input->fireHold);
    EXPECT_TRUE(input->firePress);
    EXPECT_TRUE(player->input.fireHold);
    FrameLoop::Step();
    EXPECT_FALSE(input->firePress);
    Input::EndTouch(70);
    FrameLoop::Step();
    EXPECT_FALSE(input->fireHold);
    EXPECT_TRUE(input->fireUp);

    // No finger is down any more, so the hold can only come from auto-shoot.
    input->autoShoot = true;
    FrameLoop::Step();
    EXPECT_TRUE(input->fireHold) << "auto-shoot holds fire";
    input->autoShoot = false;

    auto* jump = TouchInput::FindButton("Jump");
    Input::BeginTouch(71, jump->area().Center());
    FrameLoop::Step();
    EXPECT_TRUE(input->jumpPress);
    EXPECT_TRUE(input->jumpHold);
    Input::EndTouch(71);

    // A restarting player gets no input and fire is let go.
    input->autoShoot = true;
    // Auto-shoot alone has just been shown to hold fire, so a false hold proves that restarting
    // overrides it.
    player->restarting = true;
    FrameLoop::Step();
    EXPECT_FALSE(input->fireHold);
    EXPECT_FALSE(player->input.fireHold);
}

// In swipe mode the fire button ignores touches and the pad accepts fingers sliding in. A finger
// put down on the button's centre therefore reaches the look pad and does not fire.
TEST_F(InputControlTest, SwipeModeLetsALookSwipePassOverTheFireButton) {
    auto* fire = TouchInput::FindButton("Fire");
    input->TouchPadSwipe(true);
    EXPECT_TRUE(fire->ignoreTouches());
    EXPECT_TRUE(TouchInput::FindTouchPad("rotatePad")->swipeIn());
    Input::BeginTouch(80, fire->area().Center());
    FrameLoop::Step();
    EXPECT_FALSE(input->fireHold);
    EXPECT_TRUE(TouchInput::FindTouchPad("rotatePad")->IsTouched());
    input->TouchPadSwipe(false);
    // Sliding out of the pad is a setting of its own, switched separately from the swipe mode.
    input->TouchPadSwipeOut(false);
    EXPECT_FALSE(TouchInput::FindTouchPad("rotatePad")->swipeOut());
}

}  // namespace

}  // namespace input_control_test
