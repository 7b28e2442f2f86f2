/*
 * Checks the element tree that the other widgets rest on: child order and ownership, stage state
 * and the engine object tied to it, size relations, events, visibility, controllers, hit tests and
 * drags. The tests build small trees by hand and attach them to the shared Root::inst() when they
 * need the stage, touches or the screen size. A touch looks for the topmost reachable element, and
 * the click it causes climbs through the ancestors. The last test shows that a process reset
 * disposes the root's children and makes way for a new root.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/Group.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace tree_test {

namespace {

using namespace platform::uikit;
namespace engine = platform::engine;

std::shared_ptr<Component> Named(const std::string& name) {
    auto c = std::make_shared<Component>();
    c->SetName(name);
    return c;
}

// Children are listed in drawing order, bottom first, so a single comparison checks membership and
// order.
std::vector<std::string> Names(const Component& c) {
    std::vector<std::string> names;
    for (const auto& child : c.children()) {
        names.push_back(child->name());
    }
    return names;
}

TEST(UITree, ChildrenByIndexNameAndPathKeepDrawingOrder) {
    auto parent = Named("p");
    auto a = Named("a");
    auto b = Named("b");
    auto c = Named("c");
    parent->AddChild(a);
    parent->AddChild(b);
    parent->AddChildAt(c, 0);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"c", "a", "b"}));

    // Adding a child again moves it on top; adding it elsewhere moves it out of here.
    parent->AddChild(c);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"a", "b", "c"}));
    parent->SetChildIndex(c.get(), 0);
    EXPECT_EQ(parent->GetChildIndex(c.get()), 0);

    auto inner = std::make_shared<Text>();
    inner->SetName("label");
    b->AddChild(inner);
    EXPECT_EQ(parent->GetChildByPath("b.label"), inner.get());
    EXPECT_EQ(parent->GetChildByPath("b.missing"), nullptr);
    // The path goes on below a text, which holds no children; that gives null like any other
    // missing name.
    EXPECT_EQ(parent->GetChildByPath("b.label.deeper"), nullptr);
    EXPECT_EQ(parent->GetChild("a"), a.get());
    EXPECT_EQ(parent->GetChildById(a->id()), a.get());
    // Three children have indices 0 to 2. A bad index throws, while a lookup by name or path gives
    // null.
    EXPECT_THROW(parent->GetChildAt(3), std::out_of_range);
    EXPECT_THROW(parent->AddChildAt(Named("x"), 5), std::out_of_range);

    auto other = Named("other");
    // No explicit removal is needed: the new parent takes the child out of the old one, so it has
    // one parent at a time.
    other->AddChild(a);
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"c", "b"}));

    // Removal hands the child back to the caller without disposing it, and a second removal finds
    // nothing and returns null.
    const std::shared_ptr<Element> removed = parent->RemoveChild(b.get());
    EXPECT_EQ(removed, b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->isDisposed());
    EXPECT_EQ(parent->RemoveChild(b.get()), nullptr);
}

TEST(UITree, CannotAddToItselfOrADescendant) {
    auto outer = Named("outer");
    auto inner = Named("inner");
    outer->AddChild(inner);
    // This would close a cycle of parents. The check runs before anything is attached, so outer is
    // still without a parent afterwards.
    EXPECT_THROW(inner->AddChild(outer), UIError);
    EXPECT_THROW(outer->AddChild(outer), UIError);
    EXPECT_EQ(outer->parent(), nullptr);
}

TEST(UITree, RemoveChildrenRangeAndDispose) {
    auto parent = Named("p");
    std::vector<std::shared_ptr<Component>> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Named(std::to_string(i)));
        parent->AddChild(kids.back());
    }
    // The end index is exclusive: 1 and 2 leave, 3 stays.
    parent->RemoveChildren(1, 3);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"0", "3", "4"}));
    EXPECT_FALSE(kids[1]->isDisposed());
    // An end of -1 means through the last child, and the final argument disposes what is removed.
    parent->RemoveChildren(0, -1, true);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(kids[0]->isDisposed());
    EXPECT_TRUE(kids[4]->isDisposed());

    auto grandchild = Named("g");
    // This child was removed without disposal above, so it can still take children and listeners.
    kids[1]->AddChild(grandchild);
    kids[1]->onClick().Add([] {});
    // Disposal reaches down to the children and drops the listeners; after it the element cannot
    // be added to a parent again.
    kids[1]->Dispose();
    EXPECT_TRUE(grandchild->isDisposed());
    EXPECT_FALSE(kids[1]->onClick().HasListeners());
    EXPECT_THROW(parent->AddChild(kids[1]), UIError);
}

TEST(UITree, StageStateFollowsTheRootAndDrivesTheEngineObject) {
    auto screen = Named("Screen");
    auto button = Named("Button");
    screen->AddChild(button);
    engine::GameObject* object = screen->gameObject();
    EXPECT_EQ(object->name(), "Screen");
    // The engine object exists as soon as it is asked for but stays inactive until its element is
    // on the stage.
    EXPECT_FALSE(object->activeSelf());

    int added = 0;
    int removed = 0;
    // The listeners sit on the nested button although the screen is what gets added and removed: a
    // change of stage state must reach descendants, once per change.
    button->onAddedToStage().Add([&] { ++added; });
    button->onRemovedFromStage().Add([&] { ++removed; });

    Root::inst().AddChild(screen);
    EXPECT_TRUE(screen->onStage());
    EXPECT_TRUE(button->onStage());
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(added, 1);

    screen->RemoveFromParent();
    EXPECT_FALSE(button->onStage());
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(removed, 1);

    screen->Dispose();
    // The frame step gives the engine object time to go; the test does not ask for it to vanish
    // inside Dispose.
    engine::FrameLoop::Step();
    EXPECT_FALSE(screen->hasGameObject());
}

struct Counter : engine::Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(UITree, BehavioursOnTheEngineObjectUpdateOnlyWhileShown) {
    auto screen = Named("Screen");
    auto* counter = screen->gameObject()->AddComponent<Counter>();
    // The screen is not on the stage yet, so its engine object is inactive and these two frames do
    // not count.
    engine::FrameLoop::Step(2);
    EXPECT_EQ(counter->updates, 0);
    Root::inst().AddChild(screen);
    engine::FrameLoop::Step(3);
    EXPECT_EQ(counter->updates, 3);
    Root::inst().RemoveChild(screen.get());
    engine::FrameLoop::Step(2);
    // Still 3: the two frames after the removal add nothing.
    EXPECT_EQ(counter->updates, 3);
}

TEST(UITree, SizeRelationFollowsTheRootOnce) {
    Root& root = Root::inst();
    EXPECT_EQ(root.width(), 1280.0f);
    EXPECT_EQ(root.height(), 720.0f);

    auto layer = Named("layer");
    root.AddChild(layer);
    layer->MakeFullScreen();
    // The same relation asked again (each time a screen shows) must not double the change.
    layer->MakeFullScreen();
    auto partial = Named("partial");
    partial->SetSize(100, 100);
    // The relation passes on the change in width and does not copy the width, so partial keeps its
    // own size plus the difference.
    partial->AddRelation(root, RelationType::Width);

    // The height stays at 720, so the scale is 1440 / 720 = 2 and the width becomes 2880 / 2 =
    // 1440. That is 160 more than before, which takes partial from 100 to 260.
    root.FitScreen(2880, 1440);
    EXPECT_EQ(root.width(), 1440.0f);
    EXPECT_EQ(root.height(), 720.0f);
    EXPECT_EQ(layer->width(), 1440.0f);
    EXPECT_EQ(layer->height(), 720.0f);
    EXPECT_EQ(partial->width(), 260.0f);
    EXPECT_EQ(partial->height(), 100.0f);

    // With the relation gone, the root's return to 1280 no longer changes partial.
    partial->RemoveRelation(root, RelationType::Width);
    layer->Dispose();
    root.SetSize(1280, 720);
    EXPECT_EQ(partial->width(), 260.0f);
    // A screen without width gives no usable scale and is refused.
    EXPECT_THROW(root.FitScreen(0, 720), UIError);
}

TEST(UITree, ClicksBubbleToAncestorsAndListenersCanBeSetAndCleared) {
    auto outer = Named("outer");
    auto inner = Named("inner");
    outer->AddChild(inner);
    std::vector<std::string> seen;
    // The sender is the element whose listener is running, the initiator is the one that was
    // clicked. The two differ once the click has climbed to outer.
    inner->onClick().Add([&](EventContext& e) {
        seen.push_back("inner:" + e.sender->name() + "<" + e.initiator->name());
    });
    outer->onClick().Add([&](EventContext& e) {
        seen.push_back("outer:" + e.sender->name() + "<" + e.initiator->name());
    });
    inner->FireClick();
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:inner<inner", "outer:outer<inner"}));

    seen.clear();
    int replaced = 0;
    // Set drops the listeners added before, so only the new one runs on inner, and it keeps the
    // click from reaching outer.
    inner->onClick().Set([&](EventContext& e) {
        ++replaced;
        e.StopPropagation();
    });
    inner->FireClick();
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(seen.empty());

    // Clearing also removes the listener that stopped the click, so outer hears it again and adds
    // one entry.
    inner->onClick().Clear();
    inner->FireClick();
    EXPECT_EQ(seen.size(), 1u);
}

struct Listener {
    int calls = 0;
    void OnClick() { ++calls; }
};

TEST(UITree, ListenersAreRemovedByIdentityAndMayRemoveThemselves) {
    auto element = std::make_shared<Element>();
    Listener listener;
    // Binding a member function gives the callback an identity that Remove can match.
    const auto bound = EventListener::Callback0::Bind<&Listener::OnClick>(&listener);
    element->onClick().Add(bound);
    // Added twice on purpose: duplicates are kept, and one Remove takes away one of them, so the
    // next click counts once.
    element->onClick().Add(bound);
    EXPECT_TRUE(element->onClick().Remove(bound));
    element->FireClick();
    EXPECT_EQ(listener.calls, 1);

    int selfRemoving = 0;
    EventListener::Callback0 once;
    // Assigned after its declaration because the lambda refers to the variable itself in order to
    // remove it.
    once = EventListener::Callback0([&] {
        ++selfRemoving;
        element->onClick().Remove(once);
    });
    element->onClick().Add(once);
    element->FireClick();
    element->FireClick();
    EXPECT_EQ(selfRemoving, 1);
    // One click before and two after. The self-removal in the middle of a click must not make the
    // other listener miss its turn.
    EXPECT_EQ(listener.calls, 3);
}

TEST(UITree, GroupsAndDisplayGearsHideMembers) {
    auto panel = Named("panel");
    auto group = std::make_shared<Group>();
    auto member = std::make_shared<Text>();
    panel->AddChild(group);
    panel->AddChild(member);
    Controller* c1 = panel->AddController("c1", {"a", "b", "c"});
    member->SetGroup(group.get());
    // The member shows on pages 1 and 2; the controller starts on page 0, so it begins hidden.
    member->SetDisplayGear(c1, {1, 2});

    EXPECT_FALSE(member->IsVisibleSelf());
    c1->SetSelectedIndex(2);
    EXPECT_TRUE(member->IsVisibleSelf());
    group->SetVisible(false);
    EXPECT_FALSE(member->IsVisibleSelf());
    // The element's own flag is still set. IsVisibleSelf combines that flag with the gear and the
    // group.
    EXPECT_TRUE(member->visible());
    group->SetVisible(true);
    panel->SetVisible(false);
    // A hidden parent does not affect IsVisibleSelf; IsVisibleInHierarchy takes the ancestors into
    // account.
    EXPECT_TRUE(member->IsVisibleSelf());
    EXPECT_FALSE(member->IsVisibleInHierarchy());
}

TEST(UITree, ControllersSelectPagesAndReportChanges) {
    auto panel = Named("panel");
    Controller* c = panel->AddController("c1", {"open", "locked"});
    EXPECT_EQ(c->selectedIndex(), 0);
    std::vector<int> changes;
    c->onChanged().Add([&](EventContext& e) {
        // The sender is the component that owns the controller; the controller itself arrives in a
        // separate field.
        EXPECT_EQ(e.sender, panel.get());
        changes.push_back(e.controller->selectedIndex());
    });
    c->SetSelectedIndex(1);
    // Selecting the current page again is no change, so the record holds two entries for three
    // calls.
    c->SetSelectedIndex(1);
    c->SetSelectedPage("open");
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    EXPECT_EQ(c->previousIndex(), 1);
    EXPECT_EQ(panel->GetController("c1"), c);
    EXPECT_EQ(panel->GetControllerAt(1), nullptr);
    // Pages that do not exist throw and leave the selection where it was, whereas asking for a
    // missing controller gives null.
    EXPECT_THROW(c->SetSelectedIndex(2), UIError);
    EXPECT_THROW(c->SetSelectedPage("nope"), UIError);
    EXPECT_EQ(c->selectedIndex(), 0);
}

// The game's stage: nine full-size layers, a full screen on layer 0 with a button (and its
// title), an image and a group, and a pop-up on layer 3 whose modal shade covers only the
// right half.
TEST(UITree, TouchesGoThroughEmptyLayersAndContainersToWhatAPlayerSees) {
    Root& root = Root::inst();
    std::vector<std::shared_ptr<Component>> layers;
    // Layers added later lie on top, so a touch meant for layer 0 has to pass eight full-size
    // empty ones.
    for (int i = 0; i < 9; ++i) {
        layers.push_back(Named(std::to_string(i)));
        layers.back()->SetSize(root.width(), root.height());
        root.AddChild(layers.back());
    }
    auto hall = Named("Hall");
    hall->SetSize(root.width(), root.height());
    layers[0]->AddChild(hall);
    auto battle = std::make_shared<Button>();
    battle->SetName("Btn_Battle");
    battle->SetXY(100, 100);
    battle->SetSize(200, 80);
    hall->AddChild(battle);
    auto title = std::make_shared<Text>();
    title->SetName("title");
    // Inside the button at 100, 100, this puts the title at 120 to 220 across and 120 to 150 down
    // on the root.
    title->SetXY(20, 20);
    title->SetSize(100, 30);
    battle->AddChild(title);
    auto icon = std::make_shared<Image>();
    icon->SetName("icon");
    icon->SetXY(400, 100);
    icon->SetSize(50, 50);
    hall->AddChild(icon);
    auto group = std::make_shared<Group>();
    group->SetName("group");
    group->SetXY(380, 80);
    group->SetSize(100, 100);
    hall->AddChild(group);
    auto popup = Named("Setting");
    popup->SetXY(640, 0);
    popup->SetSize(640, 720);
    layers[3]->AddChild(popup);
    auto shade = std::make_shared<Graph>();
    shade->SetName("shade");
    shade->SetSize(640, 720);
    popup->AddChild(shade);
    auto hidden = std::make_shared<Image>();
    hidden->SetName("hidden");
    hidden->SetXY(600, 600);
    hidden->SetSize(20, 20);
    hidden->SetVisible(false);
    hall->AddChild(hidden);
    auto ghost = Named("ghost");
    ghost->SetXY(0, 600);
    ghost->SetSize(100, 100);
    ghost->SetTouchable(false);
    // The listener and the image inside would each make this area a target. The miss expected
    // below therefore comes from the touchable flag alone.
    ghost->onClick().Add([] {});
    auto inGhost = std::make_shared<Image>();
    inGhost->SetSize(100, 100);
    ghost->AddChild(inGhost);
    hall->AddChild(ghost);

    struct Case {
        float x, y;
        Element* expected;
    };
    // Points are in root coordinates. The first one, 150, 150, lies on the lower edge of the title
    // and yet belongs to the button, so the far edge of an element is outside it.
    const Case cases[] = {
        {150, 150, battle.get()},  // the button's own area
        {130, 130, title.get()},   // its title, whose click goes up to the button
        {420, 120, icon.get()},    // an image; the group beside it is no target
        {390, 90, nullptr},        // inside the group only: the empty hall
        {50, 400, nullptr},        // the hall's empty area: nothing below stops it
        {700, 100, shade.get()},   // the pop-up's shade covers what lies below
        {610, 610, nullptr},       // hidden elements are not touched
        {50, 650, nullptr},        // nor anything in an untouchable container
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(root.HitTest(c.x, c.y), c.expected);
    }

    // A tap at a point reaches the screen under the empty layers, as a finger does.
    int battles = 0;
    battle->onClick().Add([&] { ++battles; });
    // The point lies on the title, so the button counts the click only because it climbs to the
    // parent.
    UIDriver::Tap(130, 130);
    EXPECT_EQ(battles, 1);
    // A tap that hits nothing throws, so a test cannot pass by tapping empty space.
    EXPECT_THROW(UIDriver::Tap(50, 400), UIError);
    // A container listening for clicks stops the touch on its empty area.
    hall->onClick().Add([] {});
    EXPECT_EQ(root.HitTest(50, 400), hall.get());
}

TEST(UITree, HitTestFindsTheTopmostReachableElementAndDragsMoveIt) {
    auto panel = Named("panel");
    panel->SetXY(100, 50);
    panel->SetSize(400, 300);
    // With the panel at 100, 50 and a scale of 2, a local point x, y lies at 100 + 2x, 50 + 2y on
    // the root. The corner of over at 30, 30 thus lands on 160, 110.
    panel->SetScale(2, 2);
    auto under = std::make_shared<Text>();
    under->SetName("under");
    under->SetXY(10, 10);
    under->SetSize(50, 50);
    auto over = std::make_shared<Text>();
    over->SetName("over");
    over->SetXY(30, 30);
    over->SetSize(50, 50);
    panel->AddChild(under);
    panel->AddChild(over);
    Root::inst().AddChild(panel);

    EXPECT_EQ(over->LocalToGlobal({0, 0}).x, 160.0f);
    EXPECT_EQ(over->GlobalToLocal({160, 110}).y, 0.0f);
    // This point is 32.5, 32.5 inside the panel, which both texts cover. The next one is 12.5,
    // 12.5, which lies in under alone.
    EXPECT_EQ(Root::inst().HitTest(165, 115), over.get());  // both overlap: the later one
    EXPECT_EQ(Root::inst().HitTest(125, 75), under.get());
    // The panel's empty area lets the touch through, until the panel listens for clicks.
    EXPECT_EQ(Root::inst().HitTest(700, 600), nullptr);
    panel->onClick().Add([] {});
    // 700, 600 is 300, 275 inside the panel: within its 400 by 300 area but clear of both texts.
    EXPECT_EQ(Root::inst().HitTest(700, 600), panel.get());
    EXPECT_EQ(Root::inst().HitTest(50, 20), nullptr);
    over->SetTouchable(false);
    // An untouchable element does not block: the touch falls through to the one beneath it.
    EXPECT_EQ(Root::inst().HitTest(165, 115), under.get());

    int clicks = 0;
    under->onClick().Add([&] { ++clicks; });
    UIDriver::Tap(125, 75);
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(UIDriver::Tap(50, 20), UIError);

    int ended = 0;
    under->onDragEnd().Add([&] { ++ended; });
    // The drag in progress is kept in static state of Element, together with the touch id that
    // drives it.
    under->StartDrag(3);
    EXPECT_EQ(Element::draggingElement(), under.get());
    EXPECT_EQ(Element::dragTouchId(), 3);
    // The target is in root coordinates and is converted to the panel's: (300 - 100) / 2 = 100 and
    // (250 - 50) / 2 = 100.
    UIDriver::DragTo(300, 250);
    EXPECT_EQ(under->x(), 100.0f);
    EXPECT_EQ(under->y(), 100.0f);
    UIDriver::EndDrag();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(under->dragging());
    // The drag has already ended, and ending one that does not exist throws.
    EXPECT_THROW(UIDriver::EndDrag(), UIError);
}

TEST(UITree, ProcessResetGivesAFreshRoot) {
    auto kept = Named("kept");
    Root::inst().AddChild(kept);
    Root::inst().SetSize(1000, 500);
    platform::engine::Process::Reset();
    // The test still holds the element, so it can see that the reset disposed it instead of merely
    // letting it go.
    EXPECT_TRUE(kept->isDisposed());
    EXPECT_EQ(Root::inst().numChildren(), 0);
    EXPECT_EQ(Root::inst().width(), 1280.0f);

    // A new root takes the screen's shape at the design height.
    platform::engine::Process::Reset();
    // Set before the root is asked for again, because a new root takes its size from the screen.
    // The second reset is needed as the checks above already created a root. The width is 2400 *
    // 720 / 1080 = 1600, compared with a tolerance because of float rounding.
    platform::engine::Screen::SetResolution(2400, 1080, true);
    EXPECT_NEAR(Root::inst().width(), 1600.0f, 1e-3);
    EXPECT_EQ(Root::inst().height(), 720.0f);
}

}  // namespace

}  // namespace tree_test
