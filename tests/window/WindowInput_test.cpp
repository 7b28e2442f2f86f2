/*
 * Plays a person at the window: the tests push SDL events for mouse, keyboard, focus and text, run
 * a few frames, then check which screens are open, what was stored or what a field shows. Elements
 * are found by path and turned into window pixels, so a click lands where the element is laid out.
 * Short scripts run through Play bring up the screen a test needs, and ASSERT around them ends the
 * test if that screen never comes.
 */
#include <algorithm>
#include <cstdio>

#include "WindowGame.h"
#include "hosts/headless/PreferenceText.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Clock.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/TextInput.h"

namespace window_input_test {

namespace {

using WindowInputTest = WindowGameTest;

TEST_F(WindowInputTest, AClickAtAButtonsPixelOpensItsScreen) {
    const SDL_Point battle = CentreOf("0/Hall/Hallmiddle/Btn_Battle");
    PushMouse(SDL_MOUSEBUTTONDOWN, battle);
    PushMouse(SDL_MOUSEBUTTONUP, battle);
    PlayFrames(3);
    EXPECT_TRUE(GUIManager::isOpen(UINames::MAPBIG_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
    // The back key (Escape in the window) goes back to the hall.
    ASSERT_TRUE(Play("until-shown 0/Mapbig/Top/Btn_Back 5\n"));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // A key event names its window, so it carries the id of the host's own window.
    key.key.windowID = host_->window().id();
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter dropped it and a negative
    // number on error, so comparing with 1 catches both failures.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    // The push copied the event, so the same variable can be turned into the release without
    // changing the queued press.
    key.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    PlayFrames(4);
    ASSERT_TRUE(Play("until-open HALL_UI 3\n"));
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
}

TEST_F(WindowInputTest, APressThatLeavesTheButtonBeforeReleaseTapsNothing) {
    const SDL_Point battle = CentreOf("0/Hall/Hallmiddle/Btn_Battle");
    const SDL_Point weapons = CentreOf("0/Hall/Hallmiddle/Btn_Weapons");
    PushMouse(SDL_MOUSEBUTTONDOWN, battle);
    // The press lands on one button and the release on another, so the checks show that neither
    // half alone counts as a tap on its button.
    PushMotion(weapons);
    PushMouse(SDL_MOUSEBUTTONUP, weapons);
    PlayFrames(3);
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPON_UI));
}

TEST_F(WindowInputTest, ClicksDuringAScriptDoNotReachTheGame) {
    // A script or drive session owns the game: the player's clicks would change its trace.
    const SDL_Point battle = CentreOf("0/Hall/Hallmiddle/Btn_Battle");
    PushMouse(SDL_MOUSEBUTTONDOWN, battle);
    PushMouse(SDL_MOUSEBUTTONUP, battle);
    host_->SetLive(false);
    platform::engine::FrameLoop::Step(3);
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::MAPBIG_UI));
}

TEST_F(WindowInputTest, ADragOnTheSensitivitySliderSetsItsValue) {
    ASSERT_TRUE(
        Play("tap 0/Hall/HallBotton/Btn_Setting\n"
             "until-shown 3/GameSetting/Setting/back 5\n"
             "wait 1\n"));
    const platform::uikit::Element& slider =
        headless::ElementPath::Resolve("3/GameSetting/Setting/Slider");
    // Half the height keeps the finger on the bar's middle line while x goes from 0.5 to 0.9 of
    // the width: on a slider 200 wide, from 100 to 180.
    const float y = slider.height() / 2.0f;
    PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint(slider.LocalToGlobal({slider.width() * 0.5f, y})));
    PushMotion(WindowPoint(slider.LocalToGlobal({slider.width() * 0.9f, y})));
    PushMouse(SDL_MOUSEBUTTONUP, WindowPoint(slider.LocalToGlobal({slider.width() * 0.9f, y})));
    PlayFrames(3);
    EXPECT_EQ(GUIManager::isOpen(UINames::GAMESETTING_UI), true);
    // Reads the stored preference, not the slider, so the test covers saving too. The margin of
    // 0.02 leaves room for window points being whole pixels.
    const auto stored = platform::engine::PlayerPrefs::Store().Get("Sensivity");
    ASSERT_TRUE(stored.has_value());
    // The finger ended at nine tenths of the bar.
    EXPECT_NEAR(std::stod(headless::PreferenceText::Format(*stored)), 0.9, 0.02);
}

TEST_F(WindowInputTest, LosingFocusPausesTheGameAndTheClockMovesOnMeanwhile) {
    const auto event = [this](Uint8 what) {
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = host_->window().id();
        focus.window.event = what;
        return focus;
    };
    SDL_Event lost = event(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    // Focus comes back from another thread a little later, while the host waits for it.
    static SDL_Event gained;
    // The timer callback has no captures, as SDL takes a plain function pointer, so it can only
    // reach the event through static storage. The event is filled in before the timer starts.
    gained = event(SDL_WINDOWEVENT_FOCUS_GAINED);
    const SDL_TimerID timer = SDL_AddTimer(
        300,
        [](Uint32, void*) -> Uint32 {
            SDL_PushEvent(&gained);
            // Returning 0 stops the timer after one shot; another value would be the next
            // interval.
            return 0;
        },
        nullptr);
    // Without the timer nothing here would bring focus back, so the test must not go on to wait
    // for it.
    ASSERT_NE(timer, 0) << SDL_GetError();
    const std::int64_t before = platform::engine::Clock::UtcNowMilliseconds();
    const long long framesBefore = platform::engine::FrameLoop::framesStepped();
    PlayFrames(1);
    const std::int64_t after = platform::engine::Clock::UtcNowMilliseconds();
    // One frame of 1/60 s ran; the rest is the time away.
    EXPECT_GE(after - before, 300);
    EXPECT_EQ(platform::engine::FrameLoop::framesStepped(), framesBefore + 1);
    const std::vector<std::string> ads = platform::engine::Trace::Details("ads");
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a huge
    // number.
    ASSERT_GE(ads.size(), 2u);
    EXPECT_EQ(ads[ads.size() - 2], "pause");
    EXPECT_EQ(ads.back(), "resume");
}

TEST_F(WindowInputTest, TypingIntoATappedTextInputFillsItThroughTheInputMethod) {
    ASSERT_TRUE(
        Play("tap 0/Hall/Halltop/Btn_Headportrait\n"
             "until-shown 0/Profile/Top/Btn_Back 5\n"
             "wait 1\n"));
    const std::string path = "0/Profile/profileInfo/Name/Name";
    const std::string before = headless::ElementPath::Resolve(path).text();
    const SDL_Point field = CentreOf(path);
    PushMouse(SDL_MOUSEBUTTONDOWN, field);
    PushMouse(SDL_MOUSEBUTTONUP, field);
    PlayFrames(2);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // What an input method commits, then Backspace takes the last character and Return leaves.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = host_->window().id();
    // snprintf keeps the text within the event's fixed array and ends it with a null. The last
    // character takes three bytes in UTF-8, so Backspace has to remove a whole character, not a
    // byte.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zed名");
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = host_->window().id();
    key.key.keysym.sym = SDLK_BACKSPACE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    key.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    PlayFrames(2);
    // With "Player" in the field, the commit gives "PlayerZed名" and Backspace leaves "PlayerZed".
    // Only the length both texts share is compared, which shows that typing added to the old name
    // and did not replace it.
    const std::string after = headless::ElementPath::Resolve(path).text();
    // The field keeps at most 12 characters.
    EXPECT_EQ(after.substr(0, std::min(after.size(), before.size())),
              before.substr(0, std::min(after.size(), before.size())));
    EXPECT_NE(after, before);
    EXPECT_EQ(after.find("名"), std::string::npos);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The screen counted what the player typed.
    EXPECT_EQ(headless::ElementPath::Resolve("0/Profile/profileInfo/Name/Number_Text").text(),
              std::to_string(platform::uikit::TextInput::CodePoints(after)) + "/12");
}

}  // namespace

}  // namespace window_input_test
