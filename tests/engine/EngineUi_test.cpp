/*
 * Tests the UI components without drawing anything: objects are created, components added, and
 * clicks made by calling Click directly. Button and Toggle share the same gating, where a refused
 * click returns false and raises no event, and a CanvasGroup on a parent can block its children.
 * Listeners run through the components' events, where an exception from one is logged and does not
 * stop the next. The last test checks how out-of-range values are clamped when set.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace engine_ui_test {

namespace {

using platform::engine::GameObject;
using namespace platform::engine::ui;

TEST(EngineUiTest, ButtonClicksOnlyWhenInteractableActiveAndUnblocked) {
    GameObject* panel = GameObject::Create("Panel");
    GameObject* buttonObject = GameObject::Create("Ok", panel);
    auto* button = buttonObject->AddComponent<Button>();
    int clicks = 0;
    auto onClick = [&clicks] { ++clicks; };
    // Kept in a named Delegate so that the same listener can be handed to Remove later.
    platform::engine::Delegate<void()> listener(onClick);
    button->onClick().Add(listener);

    struct Case {
        const char* what;
        std::function<void()> setUp;
        // Expected result of the case, used twice: as the return value of Click and as whether the
        // listener ran exactly once.
        bool clicks;
    };
    auto* group = panel->AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"plain", [] {}, true},
        {"not interactable", [&] { button->SetInteractable(false); }, false},
        {"disabled", [&] { button->SetEnabled(false); }, false},
        {"inactive parent", [&] { panel->SetActive(false); }, false},
        {"group not interactable", [&] { group->SetInteractable(false); }, false},
        {"group disabled",
         [&] {
             // A disabled group stops having a say, so its non-interactable flag no longer blocks
             // the button and the click goes through.
             group->SetInteractable(false);
             group->SetEnabled(false);
         },
         true},
    };
    // Every switch is put back before each case, so a case differs from the plain one only by its
    // own setUp and the order of the table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetInteractable(true);
        button->SetEnabled(true);
        panel->SetActive(true);
        group->SetEnabled(true);
        group->SetInteractable(true);
        c.setUp();
        // Cleared after setUp, so the count covers the click alone.
        clicks = 0;
        EXPECT_EQ(button->Click(), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
    // The last case leaves the group disabled and not interactable, so the state is restored once
    // more before the removal check.
    button->SetInteractable(true);
    button->SetEnabled(true);
    panel->SetActive(true);
    group->SetEnabled(true);
    group->SetInteractable(true);
    EXPECT_TRUE(button->onClick().Remove(listener));
    clicks = 0;
    // Click reports whether the button accepted the click, not whether anybody listened: it is
    // still true with no listener left.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 0);
}

TEST(EngineUiTest, ToggleRaisesOnlyOnChange) {
    // The toggle starts on, which makes the first SetIsOn(true) a change to the same value and
    // therefore silent.
    auto* toggle = GameObject::Create("Sound")->AddComponent<Toggle>(true);
    std::vector<bool> seen;
    toggle->onValueChanged().Add([&seen](bool on) { seen.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    // Turns it back on without an event, so the click that follows switches it off and raises a
    // second false. The events seen are false from SetIsOn and false from Click; the silent true
    // between them is missing.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->Click());
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(toggle->isOn());
    toggle->SetInteractable(false);
    // A refused click must leave the value alone as well as return false.
    EXPECT_FALSE(toggle->Click());
    EXPECT_FALSE(toggle->isOn());
}

TEST(EngineUiTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    platform::engine::LogCapture log;
    auto* button = GameObject::Create("Buy")->AddComponent<Button>();
    auto* toggle = GameObject::Create("Music")->AddComponent<Toggle>();
    std::vector<std::string> heard;
    // The throwing listener is added first on purpose: the second one is heard only if the event
    // carries on past the exception.
    button->onClick().Add([] { throw std::runtime_error("click failed"); });
    button->onClick().Add([&heard] { heard.push_back("click"); });
    toggle->onValueChanged().Add([](bool) { throw std::runtime_error("toggle failed"); });
    toggle->onValueChanged().Add([&heard](bool on) { heard.push_back(on ? "on" : "off"); });

    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(toggle->Click());
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "on"}));
    // The new value stands although a listener threw while being told of it.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error),
              (std::vector<std::string>{"click failed", "toggle failed"}));
}

TEST(EngineUiTest, TextImageGroupAndRectValues) {
    GameObject* hud = GameObject::Create("Hud");
    auto* outer = hud->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    GameObject* bar = GameObject::Create("Bar", hud);
    bar->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Alphas multiply up the hierarchy: 0.5 on the bar times 0.5 on the hud gives 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*bar), 0.25f);
    // Alpha is clamped to at most 1, so 3.0 reads back as 1.0; the fill amount below is held
    // between 0 and 1 in the same way.
    outer->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(outer->alpha(), 1.0f);

    auto* image = bar->AddComponent<Image>("hp_bar");
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    image->SetColor(platform::engine::Color::red());
    EXPECT_EQ(image->color(), platform::engine::Color::red());
    EXPECT_EQ(image->sprite(), "hp_bar");

    auto* text = bar->AddComponent<Text>("100");
    // A font size of zero is raised to 1, the smallest size accepted here.
    text->SetFontSize(0);
    EXPECT_EQ(text->fontSize(), 1);
    text->SetText("99");
    EXPECT_EQ(text->text(), "99");

    auto* rect = bar->AddComponent<RectTransform>(platform::engine::Vector2{10, 20},
                                                  platform::engine::Vector2{300, 40});
    EXPECT_EQ(rect->anchoredPosition(), (platform::engine::Vector2{10, 20}));
    EXPECT_EQ(rect->sizeDelta(), (platform::engine::Vector2{300, 40}));
}

}  // namespace

}  // namespace engine_ui_test
