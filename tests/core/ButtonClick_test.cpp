/*
 * Checks what one press of a UI button sets off through the component beside it: a numbered
 * signal, a log line and an optional sound. The fixture puts both components on one object and
 * records the signals that arrive. Each test then sets the event or the clip, presses the button
 * and compares the records. The component reacts only while it is enabled.
 */
#include "core/events/ButtonClick.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/tween/SignalDispatcher.h"

namespace button_click_test {

namespace {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::ui::Button;
using platform::tween::Signal;
using platform::tween::SignalDispatcher;
using platform::tween::SignalHandler;

class ButtonClickTest : public testing::Test {
protected:
    void SetUp() override {
        object = GameObject::Create("Restart");
        button = object->AddComponent<Button>();
        click = object->AddComponent<ButtonClick>();
        // GAMERESTART raises number 5. Listening on 0 too means that a click which wrongly sent 0
        // would also be recorded.
        for (int number : {0, 5}) {
            SignalDispatcher::Subscribe(
                number, SignalHandler([this](const Signal& s) { raised.push_back(s.number); }));
        }
    }

    GameObject* object = nullptr;
    Button* button = nullptr;
    ButtonClick* click = nullptr;
    std::vector<int> raised;
};

TEST_F(ButtonClickTest, ClickRaisesTheSignalAndLogs) {
    // Must exist before the click, since it is what collects the messages.
    LogCapture log;
    click->EventId = Events::GAMERESTART;
    button->Click();
    EXPECT_EQ(raised, std::vector<int>{5});
    EXPECT_EQ(log.Messages(LogLevel::Log), std::vector<std::string>{"button Clicked"});
    EXPECT_TRUE(platform::engine::AudioRecord::Entries().empty());  // no clip, no sound
}

TEST_F(ButtonClickTest, ClickClipPlaysAsOneShotOnTheObjectsSource) {
    // EventId is left alone here, so the sound is shown not to depend on a signal being chosen.
    click->clickClip = platform::engine::AudioClip::Create("Click", 0.2f);
    button->Click();
    button->Click();
    const auto& played = platform::engine::AudioRecord::Entries();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "Click");
    EXPECT_EQ(played[0].source, "Restart");
    EXPECT_EQ(played[0].kind, platform::engine::SoundKind::OneShot);
    // One source, added on the first click and reused.
    EXPECT_EQ(object->GetComponents<platform::engine::AudioSource>().size(), 1u);
}

TEST_F(ButtonClickTest, NoneRaisesNothingButStillLogs) {
    LogCapture log;
    // EventId keeps its default, so no signal may go out, yet the click is still logged.
    button->Click();
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Log, "button Clicked"));
}

TEST_F(ButtonClickTest, ListensOnlyWhileEnabled) {
    click->EventId = Events::GAMERESTART;
    // Disabling must detach the component from the button, so the next click goes unnoticed.
    click->SetEnabled(false);
    button->Click();
    EXPECT_TRUE(raised.empty());
    click->SetEnabled(true);
    button->Click();
    click->SetEnabled(true);  // no second registration
    button->Click();
    // The second and third clicks give one entry each. Had the repeated SetEnabled(true)
    // registered again, the third click would have added two.
    EXPECT_EQ(raised, (std::vector<int>{5, 5}));
}

}  // namespace

}  // namespace button_click_test
