/*
 * Drives simulated keys, named buttons and touches, and checks what a game would read in each
 * frame. Input state is static and shared by the tests; Input::EndFrame is the frame boundary that
 * clears down and up edges and moves touches to their next phase. Each test therefore reads the
 * state before ending the frame.
 */
#include "platform/engine/Input.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace input_test {

using namespace platform::engine;

namespace {

// The three answers for one key in one frame, compared as a whole so that a stray edge also fails.
struct KeyFrame {
    bool held, down, up;
    bool operator==(const KeyFrame&) const = default;
};

KeyFrame Escape() {
    return {Input::GetKey(KeyCode::Escape), Input::GetKeyDown(KeyCode::Escape),
            Input::GetKeyUp(KeyCode::Escape)};
}

TEST(Input, KeyEdgesLastOneFrameAndATapSpansTwo) {
    EXPECT_EQ(Escape(), (KeyFrame{false, false, false}));
    Input::PressKey(KeyCode::Escape);
    EXPECT_EQ(Escape(), (KeyFrame{true, true, false}));
    Input::PressKey(KeyCode::Escape);  // already held: no second down
    Input::EndFrame();
    EXPECT_EQ(Escape(), (KeyFrame{true, false, false}));
    Input::ReleaseKey(KeyCode::Escape);
    EXPECT_EQ(Escape(), (KeyFrame{false, false, true}));
    Input::EndFrame();
    EXPECT_EQ(Escape(), (KeyFrame{false, false, false}));

    // Press and release between two frames: down in one frame, up in the next.
    Input::TapKey(KeyCode::Escape);
    EXPECT_EQ(Escape(), (KeyFrame{true, true, false}));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::EndFrame();
    // The tap's release was held back until the frame ended, so the down edge could be seen first.
    EXPECT_EQ(Escape(), (KeyFrame{false, false, true}));
    Input::EndFrame();
    EXPECT_EQ(Escape(), (KeyFrame{false, false, false}));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST(Input, VirtualButtonsByName) {
    EXPECT_FALSE(Input::GetButton("Forward"));
    Input::PressButton("Forward");
    Input::PressButton("Left");
    EXPECT_TRUE(Input::GetButtonDown("Forward"));
    EXPECT_TRUE(Input::GetButton("Left"));
    EXPECT_FALSE(Input::GetButton("Right"));
    Input::EndFrame();
    // Released a frame after the press, so the up edge shows at once; Left, never released, stays
    // held.
    Input::ReleaseButton("Forward");
    EXPECT_TRUE(Input::GetButtonUp("Forward"));
    EXPECT_FALSE(Input::GetButton("Forward"));
    EXPECT_TRUE(Input::GetButton("Left"));
    Process::Reset();
    EXPECT_FALSE(Input::GetButton("Left"));
}

TEST(Input, TouchPhasesFrameByFrame) {
    std::vector<std::string> frames;
    // Writes one line per frame, then ends it. Each touch gives finger id, phase letter, x and x
    // movement: "1M(135,25) " is finger 1 moved by 25 to 135.
    auto snapshot = [&] {
        std::string line;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            // Indexed by the numeric phase, so the letters must keep the order of the TouchPhase
            // values.
            static const char* phases[] = {"B", "M", "S", "E", "C"};
            line += std::to_string(t.fingerId) + phases[static_cast<int>(t.phase)] + "(" +
                    std::to_string(static_cast<int>(t.position.x)) + "," +
                    std::to_string(static_cast<int>(t.deltaPosition.x)) + ") ";
        }
        frames.push_back(line);
        Input::EndFrame();
    };
    Input::BeginTouch(1, {100, 50});
    Input::MoveTouch(1, {110, 50});  // same frame: still Began
    snapshot();
    // Nothing moved since the last frame, so the touch turns stationary with a delta of 0.
    snapshot();
    Input::MoveTouch(1, {130, 50});
    // From 110 to 130 to 135 gives one delta of 20 + 5 = 25.
    Input::MoveTouch(1, {135, 50});  // moves in one frame add up
    Input::BeginTouch(2, {500, 300});
    snapshot();
    Input::EndTouch(1);
    Input::EndTouch(2);  // began last frame: may end now
    snapshot();
    // Ended touches are reported for one frame and then dropped, which leaves an empty line.
    snapshot();
    Input::BeginTouch(3, {10, 10});
    Input::CancelTouch(3);  // began this frame: the cancel shows next frame
    snapshot();
    snapshot();
    snapshot();
    EXPECT_EQ(frames,
              (std::vector<std::string>{"1B(110,10) ", "1S(110,0) ", "1M(135,25) 2B(500,0) ",
                                        "1E(135,0) 2E(500,0) ", "", "3B(10,0) ", "3C(10,0) ", ""}));
    // No touch is left, so index 0 is already out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

}  // namespace

}  // namespace input_test
