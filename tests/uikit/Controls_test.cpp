/*
 * Checks buttons, text inputs and sliders by acting on them through UIDriver, as a player would,
 * and by setting the same state from code. The line between the two runs through most tests:
 * driven input raises change events, while state set by code raises none. Controls are put on the
 * shared Root first, because the driver refuses what is not on stage. Sound is observed through
 * AudioRecord, which lists what was played, and refusals through the text of the UIError thrown.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRecord.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIConfig.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace controls_test {

namespace {

using namespace platform::uikit;
namespace engine = platform::engine;

// Creates a named element directly under the root, so that UIDriver accepts it and can find it by
// a path that begins with that name.
template <typename T>
std::shared_ptr<T> OnStage(const std::string& name) {
    auto element = std::make_shared<T>();
    element->SetName(name);
    Root::inst().AddChild(element);
    return element;
}

TEST(UIButton, ClickChangesStateByModeAndReportsOnlyRealChanges) {
    struct Case {
        ButtonMode mode;
        std::vector<bool> statesAfterClicks;
        int changes;
    };
    // Two clicks tell the modes apart: Common keeps no state, Check goes on and off again, and
    // Radio goes on and stays on, so its second click changes nothing and reports nothing.
    const std::vector<Case> cases = {
        {ButtonMode::Common, {false, false}, 0},
        {ButtonMode::Check, {true, false}, 2},
        {ButtonMode::Radio, {true, true}, 1},
    };
    for (const Case& c : cases) {
        auto button = OnStage<Button>("b");
        button->SetMode(c.mode);
        int changes = 0;
        int clicks = 0;
        button->onChanged().Add([&] { ++changes; });
        button->onClick().Add([&] { ++clicks; });
        std::vector<bool> states;
        for (std::size_t i = 0; i < c.statesAfterClicks.size(); ++i) {
            UIDriver::Click(*button);
            states.push_back(button->selected());
        }
        EXPECT_EQ(states, c.statesAfterClicks) << static_cast<int>(c.mode);
        EXPECT_EQ(changes, c.changes) << static_cast<int>(c.mode);
        EXPECT_EQ(clicks, 2);
        // State set by code raises nothing.
        button->SetSelected(!button->selected());
        EXPECT_EQ(changes, c.changes);
    }
}

// The link between button and controller works both ways. Relating a button to the current page
// selects it, clicking the other one switches the page and thereby deselects the first, and
// changing the page by code moves the selection back.
TEST(UIButton, StateControllerTitlePartAndRelatedPage) {
    auto panel = OnStage<Component>("panel");
    Controller* tabs = panel->AddController("tabs", {"kills", "headshots"});
    auto kills = std::make_shared<Button>();
    auto heads = std::make_shared<Button>();
    for (auto* b : {kills.get(), heads.get()}) {
        b->SetMode(ButtonMode::Radio);
        b->AddController("button", {"up", "down"});
        panel->AddChild(*b);
    }
    kills->SetRelatedController(tabs, 0);
    heads->SetRelatedController(tabs, 1);
    EXPECT_TRUE(kills->selected());
    EXPECT_FALSE(heads->selected());

    UIDriver::Click(*heads);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(heads->selected());
    EXPECT_FALSE(kills->selected());
    // A controller named "button" follows the selected state, showing "down" when selected and
    // "up" when not.
    EXPECT_EQ(heads->GetController("button")->selectedPage(), "down");
    EXPECT_EQ(kills->GetController("button")->selectedPage(), "up");

    tabs->SetSelectedIndex(0);
    EXPECT_TRUE(kills->selected());
    EXPECT_FALSE(heads->selected());

    auto title = std::make_shared<Text>();
    // SetTitle finds its target by this name among the button's children.
    title->SetName("title");
    kills->AddChild(title);
    kills->SetTitle("KILLS");
    EXPECT_EQ(title->text(), "KILLS");
    EXPECT_EQ(kills->text(), "KILLS");

    // A button taken out of its panel lets go of the panel's controller.
    panel->RemoveChild(heads.get());
    EXPECT_EQ(heads->relatedController(), nullptr);
}

// The inner scope destroys the panel and its controller while the button lives on. The button must
// drop both its links, or FireClick and Dispose would work with a dead controller. It must also be
// visible, as the gear that tied it to page 1 no longer has a page to follow.
TEST(UIButton, AButtonThatOutlivesItsPanelForgetsThePanelsController) {
    std::shared_ptr<Button> survivor = std::make_shared<Button>();
    {
        auto panel = std::make_shared<Component>();
        Controller* tabs = panel->AddController("tabs", {"a", "b"});
        panel->AddChild(survivor);
        survivor->SetRelatedController(tabs, 1);
        survivor->SetDisplayGear(tabs, {1});
    }
    EXPECT_EQ(survivor->relatedController(), nullptr);
    EXPECT_TRUE(survivor->IsVisibleSelf());
    survivor->FireClick();
    survivor->Dispose();
}

// The first click comes before UI sound is enabled and must leave no record. After that a touch
// records one shot at the configured scale of 0.5, and the count stays at 1 through the two cases
// that make no sound.
TEST(UIButton, ClickSoundPlaysOnlyWithUISoundOn) {
    auto button = OnStage<Button>("b");
    UIConfig::SetButtonSound(engine::AudioClip::Create("Common_bh9b8c", 0.2f));
    UIDriver::Click(*button);
    EXPECT_TRUE(engine::AudioRecord::Entries().empty());

    UIConfig::SetUISoundEnabled(true);
    UIConfig::SetButtonSoundVolumeScale(0.5f);
    UIDriver::Click(*button);
    ASSERT_EQ(engine::AudioRecord::Entries().size(), 1u);
    EXPECT_EQ(engine::AudioRecord::Entries()[0].clip, "Common_bh9b8c");
    EXPECT_EQ(engine::AudioRecord::Entries()[0].kind, engine::SoundKind::OneShot);
    EXPECT_FLOAT_EQ(engine::AudioRecord::Entries()[0].volume, 0.5f);

    // A click made by code is no touch: no sound.
    button->FireClick();
    EXPECT_EQ(engine::AudioRecord::Entries().size(), 1u);

    // A plain element is not a button: no sound.
    auto plain = OnStage<Component>("plain");
    UIDriver::Click(*plain);
    EXPECT_EQ(engine::AudioRecord::Entries().size(), 1u);

    EXPECT_FALSE(UIConfig::enhancedTextOutline());
    UIConfig::SetEnhancedTextOutline(true);
    EXPECT_TRUE(UIConfig::enhancedTextOutline());
}

TEST(UITextInput, TypingIsCutToMaxLengthInCharactersAndLeavingReportsFocusOut) {
    auto input = OnStage<TextInput>("name");
    input->SetMaxLength(4);
    std::vector<std::string> changes;
    int focusIn = 0;
    int focusOut = 0;
    input->onChanged().Add([&] { changes.push_back(input->text()); });
    input->onFocusIn().Add([&] { ++focusIn; });
    input->onFocusOut().Add([&] { ++focusOut; });

    // Six characters are cut to four. The limit counts characters, not bytes: each of these takes
    // three bytes in UTF-8, so a byte limit of 4 would break the second one.
    UIDriver::Type(*input, "玩家一号五六");
    EXPECT_EQ(input->text(), "玩家一号");
    EXPECT_EQ(input->length(), 4);
    // Typing the text that is already there reports no change, which is why two changes come from
    // three inputs. Focus is likewise gained once, as the input keeps it between them.
    UIDriver::Type(*input, "玩家一号");
    UIDriver::Type(*input, "Bob");
    EXPECT_EQ(changes, (std::vector<std::string>{"玩家一号", "Bob"}));
    EXPECT_EQ(focusIn, 1);
    EXPECT_TRUE(input->focused());

    UIDriver::Leave(*input);
    // The second Leave finds the input without focus and must not report again.
    UIDriver::Leave(*input);
    EXPECT_EQ(focusOut, 1);
    EXPECT_FALSE(input->focused());

    // Code may set any text, raising nothing.
    input->SetText("Longer than four");
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(input->length(), 16);
}

TEST(UISlider, DragsClampAndReportWhileCodeIsSilent) {
    auto slider = OnStage<Slider>("s");
    int changes = 0;
    slider->onChanged().Add([&] { ++changes; });
    slider->SetValue(30);
    EXPECT_EQ(changes, 0);
    // 150 is clamped to 100 and counts as a change, the following 100 is no change, and -5 is
    // clamped to 0 and counts again: two reports for three drags.
    UIDriver::ChangeSlider(*slider, 150);
    EXPECT_EQ(slider->value(), 100);
    UIDriver::ChangeSlider(*slider, 100);
    UIDriver::ChangeSlider(*slider, -5);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(changes, 2);
    slider->SetWholeNumbers(true);
    // Whole numbers round to the nearest, so 42.6 becomes 43 and is not cut to 42.
    slider->SetValue(42.6);
    EXPECT_EQ(slider->value(), 43);
    // A range whose ends are equal is refused.
    EXPECT_THROW(slider->SetRange(5, 5), UIError);
}

TEST(UIDriverRules, RefusesWhatAPlayerCannotReach) {
    auto panel = OnStage<Component>("panel");
    auto button = std::make_shared<Button>();
    button->SetName("ok");
    panel->AddChild(button);
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* reason;
    };
    // Each row breaks one condition for a click and then restores it, so the rows don't affect
    // each other. The reason must name what stands in the way, the button itself or the ancestor.
    const std::vector<Case> cases = {
        {"hidden", [&] { button->SetVisible(false); }, [&] { button->SetVisible(true); },
         "it is hidden"},
        {"hidden parent", [&] { panel->SetVisible(false); }, [&] { panel->SetVisible(true); },
         "its ancestor \"panel\" is hidden"},
        {"untouchable", [&] { panel->SetTouchable(false); }, [&] { panel->SetTouchable(true); },
         "its ancestor \"panel\" is not touchable"},
        {"off stage", [&] { panel->RemoveFromParent(); }, [&] { Root::inst().AddChild(panel); },
         "it is not on stage"},
    };
    for (const Case& c : cases) {
        c.arrange();
        try {
            UIDriver::Click(*button);
            // Reached only if the click went through; the click counter below confirms that no
            // refused click got as far as the handler.
            ADD_FAILURE() << c.name << ": clicked";
        } catch (const UIError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("panel.ok"), std::string::npos) << e.what();
        }
        c.undo();
    }
    EXPECT_EQ(clicks, 0);
    // With everything undone the same button can be clicked by its path, which shows that the
    // refusals came from the arranged states.
    UIDriver::Click("panel.ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(UIDriver::Find("panel.nothing"), UIError);
}

// Select asks for a state instead of clicking blindly. Asking twice for true changes the button
// once, and asking for false turns it off even in Radio mode, where a second click leaves it on.
// That makes two changes in each mode, Common included, where clicks change nothing.
TEST(UIDriverRules, SelectActsAsATapWouldOnEveryKindOfButton) {
    for (const ButtonMode mode : {ButtonMode::Common, ButtonMode::Check, ButtonMode::Radio}) {
        auto button = OnStage<Button>("b");
        button->SetMode(mode);
        int changes = 0;
        button->onChanged().Add([&] { ++changes; });
        UIDriver::Select(*button, true);
        UIDriver::Select(*button, true);
        EXPECT_TRUE(button->selected());
        UIDriver::Select(*button, false);
        EXPECT_FALSE(button->selected());
        EXPECT_EQ(changes, 2) << static_cast<int>(mode);
    }
}

}  // namespace

}  // namespace controls_test
