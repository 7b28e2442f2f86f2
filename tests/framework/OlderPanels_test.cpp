// The older panel-based prompt, window stack, resource paths and drag and drop.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"
#include "ui/framework/FGUIDragDropManager.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIBaseWindow.h"
#include "ui/framework/UIResourceDefines.h"
#include "ui/framework/UIWindowController.h"
#include "ui/framework/UIWindowPanel.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/UIDriver.h"

namespace older_panels_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::GameObject;

// Pins the prefab path table: a type maps to a path under "UIInterface/" that ends in the type's
// name.
TEST(UIResourceDefines, PathsOfTheWindowTypes) {
    EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::Setting), "UIInterface/Setting");
    EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::LuckDrawPlane),
              "UIInterface/LuckDrawPlane");
    EXPECT_EQ(UIResourceDefines::windowPrefabPathDic.size(), 10u);
    // UnKnown is not one of the ten entries, so the lookup throws std::out_of_range instead of
    // returning an empty path.
    EXPECT_THROW(UIResourceDefines::GetUIPrefabPath(UIType::UnKnown), std::out_of_range);
}

TEST(TipsPanel, ShowsItsTextThenGoesAwayAndSitsUnderTheUIRoot) {
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    Tips::RegisterComponentTypes();
    // The root object has to exist before Show, because the tip is expected to become its child.
    GameObject* uiRoot = GameObject::Create("UIRoot");
    uiRoot->SetTag("UIRoot");
    Tips* tips = Tips::Show("Not Enough Money", 2);
    ASSERT_NE(tips->stringContent, nullptr);
    EXPECT_EQ(tips->stringContent->text(), "Not Enough Money");
    EXPECT_EQ(tips->transform().parent(), &uiRoot->transform());
    // The second argument of Show is the lifetime in seconds of game time. At 1.9 the tip is still
    // there, and at 1.9 + 0.2 = 2.1 it has passed 2 and its object is gone.
    FrameLoop::RunForGameTime(1.9, 1000);
    EXPECT_NE(GameObject::Find("Tips"), nullptr);
    FrameLoop::RunForGameTime(0.2, 1000);
    EXPECT_EQ(GameObject::Find("Tips"), nullptr);
}

// Writes each window callback to one log as "<object name>:<callback>", so a test can check the
// order of calls across several windows with a single comparison.
class TestWindow : public UIBaseWindow {
public:
    void OnWindowEnter() override { log.push_back(std::string(name()) + ":enter"); }
    void OnWindowExit() override { log.push_back(std::string(name()) + ":exit"); }
    void OnWindwoDisable() override { log.push_back(std::string(name()) + ":disable"); }
    // Static because the windows are created by the registered factory, not by the test. It
    // therefore outlives a single test, and SetUp clears it.
    static inline std::vector<std::string> log;
};

// Builds a small window system: prefabs in a temporary asset root, three named root objects and a
// controller on their host. The prefabs name component types as strings, and the registry turns
// those names into real components when a prefab is loaded.
class WindowStackTest : public testing::Test {
protected:
    void SetUp() override {
        TestWindow::log.clear();
        Tips::RegisterComponentTypes();
        // The name must match the "type" in the window prefabs below, since the factory is found
        // by that string.
        platform::assets::ComponentRegistry::Register(
            "TestWindow",
            [](GameObject& object, const nlohmann::json&) { object.AddComponent<TestWindow>(); });
        root_.Write("Resources/UIInterface/Common/UIWindowPanel.prefab",
                    R"({"components": [{"type": "UIWindowPanel"}]})");
        // These three window types have a prefab here. A test that opens another type must add its
        // name to this list.
        for (const char* window : {"Setting", "ShopPlane", "MoreGame"}) {
            root_.Write(std::string("Resources/UIInterface/") + window + ".prefab",
                        R"({"components": [{"type": "TestWindow"}]})");
        }
        // The three children are created before the controller is added, so they are already in
        // place when it needs them as roots.
        GameObject* host = GameObject::Create("UIRoot");
        for (const char* name : {"UIRootBack", "UIRootFront", "UIRootHelp"}) {
            GameObject::Create(name, host);
        }
        controller_ = host->AddComponent<UIWindowController>();
    }

    assettest::TempAssetRoot root_;
    UIWindowController* controller_ = nullptr;
};

TEST_F(WindowStackTest, PushPopAndReturnToAnOpenType) {
    UIBaseWindow* setting = controller_->OpenWindow(UIType::Setting);
    EXPECT_EQ(setting->UIType(), UIType::Setting);
    // The panel that holds a window is named after the window's type, with "Panel" added.
    EXPECT_EQ(setting->uiWindowPanel->gameObject().name(), "SettingPanel");
    controller_->OpenWindow(UIType::ShopPlane);
    controller_->OpenWindow(UIType::MoreGame);
    // Setting has been covered by two later windows, so its panel now hangs under the back root.
    // Returning to it must move the panel to the front root.
    EXPECT_EQ(setting->uiWindowPanel->transform().parent(), controller_->rootBack);

    // Opening a type already on the stack pops back to it.
    EXPECT_EQ(controller_->OpenWindow(UIType::Setting), setting);
    // ShopPlane and MoreGame were popped on the way back, and Setting was not pushed a second
    // time.
    EXPECT_EQ(controller_->stack, std::vector<UIType>{UIType::Setting});
    EXPECT_EQ(setting->uiWindowPanel->transform().parent(), controller_->rootFront);
    // Opening a window first sends exit to the one it covers, then enter to the new one. Popping
    // sends disable to the top window, then enter to the one uncovered. The return to Setting pops
    // one window at a time, so ShopPlane is entered and disabled again on the way down.
    EXPECT_EQ(TestWindow::log,
              (std::vector<std::string>{"Setting:enter", "Setting:exit", "ShopPlane:enter",
                                        "ShopPlane:exit", "MoreGame:enter", "MoreGame:disable",
                                        "ShopPlane:enter", "ShopPlane:disable", "Setting:enter"}));
    controller_->CloseTopWindow();
    // Closing hides the panel and keeps the object, which is why the pointer can still be read
    // here. With the stack empty, TopWindow answers UnKnown.
    EXPECT_FALSE(setting->uiWindowPanel->gameObject().activeSelf());
    EXPECT_EQ(controller_->TopWindow(), UIType::UnKnown);
}

// The element shown while an int is dragged. StartDrag hands it the dragged data through
// UpdateData, and any_cast throws std::bad_any_cast if the data is not an int.
class Card : public platform::uikit::Component, public IFGUIDragDropView {
public:
    void UpdateData(const std::any& data) override { value = std::any_cast<int>(data); }
    int value = 0;
};

TEST(DragDrop, DropsTheDataOnTheFirstListenerUnderTheTouch) {
    auto& root = platform::uikit::Root::inst();
    auto target = std::make_shared<platform::uikit::Component>();
    // The target covers x 600 to 800 and y 300 to 500. The inner element sits in its top left
    // corner and covers 600 to 650 by 300 to 350.
    target->SetSize(200, 200);
    target->SetXY(600, 300);
    auto inner = std::make_shared<platform::uikit::Component>();
    inner->SetSize(50, 50);
    target->AddChild(inner);
    root.AddChild(target);
    int dropped = 0;
    // The event carries a pointer to the std::any given to StartDrag, so the listener dereferences
    // it before casting to the exact type.
    target->onDrop().Add([&](platform::uikit::EventContext& context) {
        dropped = std::any_cast<int>(*context.data);
    });
    auto source = std::make_shared<platform::uikit::Component>();
    root.AddChild(source);

    FGUIDragDropManager& manager = FGUIDragDropManager::inst();
    // No view is registered for std::string or double in this test, so both drags are refused with
    // an exception.
    EXPECT_THROW(manager.StartDrag(*source, std::string("text"), 0), std::runtime_error);
    try {
        manager.StartDrag(*source, 1.5, 0);
        ADD_FAILURE() << "a drag of an unregistered type started";
    } catch (const std::runtime_error& error) {
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("未注册的类型：", 0), 0u);
    }
    EXPECT_FALSE(manager.dragging());

    // Pairs the data type with the view class. From here on, a drag of an int creates a Card to
    // follow the touch.
    manager.RegisterClass<int, Card>();
    manager.StartDrag(*source, 42, 0);
    ASSERT_TRUE(manager.dragging());
    EXPECT_EQ(dynamic_cast<Card*>(manager.dragAgent())->value, 42);
    // The point 610, 310 lies inside the inner element, which has no drop listener, so the event
    // has to climb to its parent.
    platform::uikit::UIDriver::DragTo(610, 310);
    platform::uikit::UIDriver::EndDrag();
    EXPECT_FALSE(manager.dragging());
    EXPECT_EQ(dropped, 42) << "the drop walks up from the inner element to the listener";

    manager.StartDrag(*source, 7, 0);
    // Cancel ends the drag without a drop: the value stays 42 and does not become 7.
    manager.Cancel();
    EXPECT_FALSE(manager.dragging());
    EXPECT_EQ(dropped, 42);
}

TEST(DragDrop, TheDropLandsOnTheElementUnderTheTouchThroughTheEmptyLayers) {
    auto& root = platform::uikit::Root::inst();
    // Both targets are 100 by 100 at y 300, so left covers x 100 to 200, right covers x 800 to
    // 900, and the space between them belongs to the screen alone.
    auto makeTarget = [&](float x) {
        auto target = std::make_shared<platform::uikit::Component>();
        target->SetSize(100, 100);
        target->SetXY(x, 300);
        return target;
    };
    auto left = makeTarget(100);
    auto right = makeTarget(800);
    auto screen = std::make_shared<platform::uikit::Component>();
    screen->SetSize(root.width(), root.height());
    screen->AddChild(left);
    screen->AddChild(right);
    root.AddChild(screen);
    // The screen layers above, full size and empty, as the game puts them on the root.
    for (int i = 0; i < 9; ++i) {
        // Added after the screen, each layer lies above it and covers both targets. A hit test
        // that stopped at the topmost full-size element would find no listener.
        auto layer = std::make_shared<platform::uikit::Component>();
        layer->SetSize(root.width(), root.height());
        root.AddChild(layer);
    }
    std::vector<std::string> drops;
    left->onDrop().Add([&](platform::uikit::EventContext& c) {
        drops.push_back("left " + std::to_string(std::any_cast<int>(*c.data)));
    });
    right->onDrop().Add([&](platform::uikit::EventContext& c) {
        drops.push_back("right " + std::to_string(std::any_cast<int>(*c.data)));
    });
    auto source = std::make_shared<platform::uikit::Component>();
    root.AddChild(source);
    FGUIDragDropManager& manager = FGUIDragDropManager::inst();
    // Registered here as well, so the test does not depend on another one having run first.
    manager.RegisterClass<int, Card>();

    // Driven as the automation driver does: the agent's corner follows the finger.
    manager.StartDrag(*source, 1, 0);
    // This test has begun no touch yet, so the agent's position decides, and 150, 350 is inside
    // left.
    platform::uikit::UIDriver::DragTo(150, 350);
    platform::uikit::UIDriver::EndDrag();

    // A finger the device still reports decides, wherever the agent was left.
    platform::engine::Input::BeginTouch(5, {850, 350});
    // Touch 5 is at 850, 350, inside right, while the agent is dragged over left. The expected
    // "right 2" shows that the touch wins.
    manager.StartDrag(*source, 2, 5);
    platform::uikit::UIDriver::DragTo(150, 350);
    platform::uikit::UIDriver::EndDrag();
    // Ended before the next drag, so that the agent's position decides again.
    platform::engine::Input::EndTouch(5);

    // Nothing listens on the empty area between them.
    manager.StartDrag(*source, 3, 0);
    platform::uikit::UIDriver::DragTo(500, 350);
    platform::uikit::UIDriver::EndDrag();
    EXPECT_EQ(drops, (std::vector<std::string>{"left 1", "right 2"}));
}

}  // namespace

}  // namespace older_panels_test
