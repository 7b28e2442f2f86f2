// The screen manager, its proxies and layers, over the real toolkit and asset store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"
#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIMediator.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/ILoadingView.h"
#include "ui/framework/LayerIDS.h"
#include "ui/framework/LayerManager.h"
#include "ui/framework/LoadingView.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Transition.h"

namespace screen_manager_test {

namespace {

using platform::assets::AssetStore;
using platform::engine::FrameLoop;
using platform::engine::LogCapture;
using platform::uikit::Component;
using platform::uikit::Root;

// What every mediator of the fixture saw, in order.
std::vector<std::string> g_calls;

// Records each callback under the key's name, so tests compare one list to check both what was
// called and in which order across screens.
class RecordingMediator : public FGUIMediator {
public:
    void OnInit() override { g_calls.push_back(info->key + ":init"); }
    void OnShow() override {
        // The backType is added only when the open passed data, so "First:show:1" and "First:show"
        // tell whether an argument reached the mediator.
        g_calls.push_back(info->key + ":show" +
                          (_data ? ":" + std::to_string(_data->backType) : std::string()));
    }
    void OnHide() override { g_calls.push_back(info->key + ":hide"); }
};

// Counts the engine's frame calls it gets.
class PollingMediator : public RecordingMediator {
public:
    void Update() override { ++frames; }
    // Static because the manager creates the mediator from its class. The test that uses it sets
    // it back to zero first.
    static inline int frames = 0;
};

// A data holder that reports ready only when told.
class SlowData : public DataBase {
public:
    // Counts the call without dispatching "event.init", which leaves the holder unready until the
    // test calls Ready.
    void Init() override { ++inits; }
    void Ready() { DispatchEvent("event.init", {}, {}); }
    int inits = 0;
};

// Adds two data holders, so that the tests can see the screen wait for both and not just for the
// first to report.
class GatedMediator : public RecordingMediator {
public:
    void CreateDataBases() override {
        AddDataBase(std::make_shared<SlowData>());
        AddDataBase(std::make_shared<DataBase>());
    }
};

// Plays the item's "show" transition when it opens and its "hide" transition when it closes.
class AnimatedMediator : public RecordingMediator {
public:
    // The names must match the transitions that ScreenItem adds to each item.
    Animations GetShowAnimation() override { return {__view->GetTransition("show")}; }
    Animations GetHideAnimations() override { return {__view->GetTransition("hide")}; }
};

// Looks at the manager from inside its own hide, closes itself again and closes `other`.
class ClosingMediator : public RecordingMediator {
public:
    // Calls back into the manager while the manager is still closing this screen, to check that
    // its state holds up under nested calls.
    void OnHide() override {
        RecordingMediator::OnHide();
        g_calls.push_back(std::string("open while hiding: ") +
                          (GUIManager::isOpen(*info) ? "yes" : "no"));
        GUIManager::Call(*info, false);
        if (other != nullptr) {
            GUIManager::Call(*other, false);
        }
    }
    // Set by the test, since it does not create the mediator itself. It must be reset to null
    // afterwards, because it points to a key owned by the fixture.
    static inline const UIKey* other = nullptr;
};

// Stands in for the loading view and keeps what it was told. Hide counts the call and does not run
// the callback it is given.
class RecordingLoadingView : public ILoadingView {
public:
    void Init(const std::any&) override {}
    void Show(int type) override { shows.push_back(type); }
    void UpdateProgress(double progress, const std::optional<std::string>&,
                        const std::optional<std::string>&) override {
        progress_.push_back(progress);
    }
    void Hide(std::function<void()>) override { ++hides; }
    void LoadScene(const std::string&, std::function<void()>) override {}

    std::vector<int> shows;
    std::vector<double> progress_;
    int hides = 0;
};

// Describes one screen: a text part showing the screen's own name, and the "show" and "hide"
// transitions. Those play only if a mediator asks for them, as AnimatedMediator does.
platform::uikit::ItemData ScreenItem(const std::string& id, const std::string& name) {
    platform::uikit::ItemData item;
    item.id = id;
    item.name = name;
    item.width = 1280;
    item.height = 720;
    platform::uikit::PartData title;
    title.id = "n0";
    title.name = "title";
    title.kind = platform::uikit::ElementKind::Text;
    title.text = name;
    item.parts.push_back(title);
    item.transitions.push_back({"show", 0.5f, false, {}});
    item.transitions.push_back({"hide", 0.5f, false, {}});
    return item;
}

// Writes a small package with the screens First, Second and Animated into a temporary asset root,
// so the tests go through real loading, creation and layers. Loading takes frames, so a test steps
// the frame loop after the first open before it looks at the view.
class ScreenManagerTest : public testing::Test {
protected:
    void SetUp() override {
        platform::uikit::PackageData package;
        package.id = "tst00001";
        package.name = "Test";
        package.items.push_back(ScreenItem("a0", "First"));
        package.items.push_back(ScreenItem("a1", "Second"));
        package.items.push_back(ScreenItem("a2", "Animated"));
        // The file names are the key's package path "Assets/FGUI/Res/Test" with "_fui.bytes" and
        // "_atlas0.png" added, so they must change together with Key.
        root_.Write("Assets/FGUI/Res/Test_fui.bytes", package.Serialize());
        root_.Write("Assets/FGUI/Res/Test_atlas0.png", assettest::TempAssetRoot::Png(4, 4));
        LoadingView::SetImpl(&loading_);
        GUIManager::InitLayer(Root::inst(), layerIds_);
        g_calls.clear();
    }

    FGUIManager& Manager() { return dynamic_cast<FGUIManager&>(GUIManager::impl()); }
    Component* LayerComponent(std::string_view id) {
        return dynamic_cast<Component*>(LayerManager::GetLayer(id));
    }
    // The map gets an entry once a screen is requested; for a key without one, at() throws
    // std::out_of_range.
    std::shared_ptr<Component> View(const FGUIKey& key) {
        return Manager().instanceMap.at(key.InstanceKey())->_view;
    }

    // Makes a key for a screen of the Test package on the View layer, which the tests look up as
    // layer "0". The name must be one of the items written in SetUp.
    static FGUIKey Key(const char* name,
                       MediatorClass mediator = MediatorClass::Of<RecordingMediator>("m")) {
        return FGUIKey("Assets/FGUI/Res/Test", name, {"Assets/FGUI/Res/Test_atlas0.png"},
                       std::move(mediator), std::string(LayerIDS::View));
    }

    assettest::TempAssetRoot root_;
    RecordingLoadingView loading_;
    std::vector<std::string> layerIds_{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    // Members, so that a test passes the same key objects throughout: CloseAll tells keys apart by
    // object, not by name.
    FGUIKey first_ = Key("First");
    FGUIKey second_ = Key("Second");
};

TEST_F(ScreenManagerTest, FirstOpenLoadsThenShowsOnItsLayer) {
    GUIManager::Call(first_, true);
    EXPECT_TRUE(GUIManager::isOpen(first_)) << "open from the request on, while loading";
    EXPECT_TRUE(g_calls.empty());

    // Four frames are enough to load the package and show the screen. Init comes before show.
    FrameLoop::Step(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"First:init", "First:show"}));
    Component* layer = LayerComponent("0");
    ASSERT_EQ(layer->numChildren(), 1);
    EXPECT_EQ(layer->GetChildAt(0), View(first_).get());
    EXPECT_EQ(View(first_)->width(), Root::inst().width());
    // Loading the package reports progress in two steps, halfway and done.
    EXPECT_EQ(loading_.progress_, (std::vector<double>{0.5, 1.0}));
    EXPECT_GE(loading_.hides, 1) << "opening a screen takes the loading view away";

    // Opening it again does nothing and drops the argument.
    auto data = std::make_shared<ProxyData>();
    data->backType = 1;
    GUIManager::Call(first_, true, data);
    EXPECT_EQ(g_calls.size(), 2u);

    // The second screen of the package needs no load: it is there in the same call.
    GUIManager::Call(second_, true);
    EXPECT_EQ(g_calls.back(), "Second:show");
    // No operation is left running, which confirms that the second screen did not start a load of
    // its own.
    EXPECT_EQ(AssetStore::RunningOperationCount(), 0);
}

TEST_F(ScreenManagerTest, CloseBeforeLoadedCreatesButDoesNotShow) {
    GUIManager::Call(first_, true);
    GUIManager::Call(first_, false);
    // The close withdraws the request at once, but the load goes on. When it finishes, the screen
    // is created and initialised without being shown or put on its layer.
    EXPECT_FALSE(GUIManager::isOpen(first_));
    FrameLoop::Step(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"First:init"}));
    EXPECT_EQ(LayerComponent("0")->numChildren(), 0);

    // Taken before reopening, so that an equal count afterwards proves nothing was read again.
    const long long reads = AssetStore::ReadCount();
    GUIManager::Call(first_, true);
    EXPECT_EQ(g_calls.back(), "First:show") << "shown at once, without a load";
    EXPECT_EQ(AssetStore::ReadCount(), reads);
}

TEST_F(ScreenManagerTest, ReopenGoesOnTopWithTheNewArgument) {
    auto data = std::make_shared<ProxyData>();
    data->backType = 1;
    GUIManager::Call(first_, true, data);
    FrameLoop::Step(4);
    GUIManager::Call(second_, true);
    GUIManager::Call(first_, false);
    GUIManager::Call(first_, false);  // closing a closed screen does nothing
    GUIManager::Call(first_, true);
    // First has one init, because its instance is reused. Its second show has no ":1", because the
    // old argument is not kept when a reopen passes none.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"First:init", "First:show:1", "Second:init",
                                                 "Second:show", "First:hide", "First:show"}));
    Component* layer = LayerComponent("0");
    ASSERT_EQ(layer->numChildren(), 2);
    // The last child is drawn on top. First was opened before Second, so it would be at index 0 if
    // reopening did not move it.
    EXPECT_EQ(layer->GetChildAt(1), View(first_).get());
    EXPECT_EQ(platform::engine::Trace::Details("screen.open"),
              (std::vector<std::string>{"First", "Second", "First"}));
    // One entry although close was called twice: closing a closed screen leaves no trace either.
    EXPECT_EQ(platform::engine::Trace::Details("screen.close"), std::vector<std::string>{"First"});

    FGUIKey never = Key("Animated");
    GUIManager::Call(never, false);  // never opened
    // Closing a screen that was never opened must not create an instance for it.
    EXPECT_FALSE(Manager().instanceMap.contains(never.InstanceKey()));
}

TEST_F(ScreenManagerTest, AScreenIsStillOpenWhileItHidesThenLeavesTheShownList) {
    FGUIKey closing = Key("First", MediatorClass::Of<ClosingMediator>("closing"));
    ClosingMediator::other = &second_;
    GUIManager::Call(closing, true);
    GUIManager::Call(second_, true);
    FrameLoop::Step(4);
    g_calls.clear();

    // Closing itself again from its hide neither recurses nor disturbs closing another screen.
    GUIManager::Call(closing, false);
    // First hides once although it closes itself again from inside its hide. It still counts as
    // open at that moment, and the nested close of Second finishes before the outer one returns.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"First:hide", "open while hiding: yes", "Second:hide"}));
    EXPECT_FALSE(GUIManager::isOpen(closing));
    EXPECT_FALSE(GUIManager::isOpen(second_));
    EXPECT_TRUE(Manager().showedMap.empty());
    // The pointer is static and second_ goes away with the fixture, so it is cleared here. This
    // also keeps the reopened screen from closing another one later.
    ClosingMediator::other = nullptr;

    // Closed, it opens again as usual.
    GUIManager::Call(closing, true);
    EXPECT_EQ(g_calls.back(), "First:show");
}

TEST_F(ScreenManagerTest, CloseAllKeepsExactlyTheExcludedKeyObjects) {
    FGUIKey third = Key("Animated");
    // Goes over pointers, since a copy of a key would be a different object to CloseAll.
    for (const FGUIKey* key : {&first_, &second_, &third}) {
        GUIManager::Call(*key, true);
    }
    FrameLoop::Step(4);
    // A different object with the same names is not the same key.
    FGUIKey lookalike = Key("Second");
    // Only first_ is protected. The lookalike has Second's names but is another object, so second_
    // is closed, as is third, which is not listed.
    GUIManager::CloseAll({&first_, &lookalike});
    EXPECT_TRUE(GUIManager::isOpen(first_));
    EXPECT_FALSE(GUIManager::isOpen(second_));
    EXPECT_FALSE(GUIManager::isOpen(third));
}

TEST_F(ScreenManagerTest, ModalBackgroundClosesOnlyWhenAsked) {
    for (bool modalClose : {false, true}) {
        SCOPED_TRACE(modalClose);
        // Each round uses another screen, so the second does not reuse an instance that was
        // created with the first round's settings.
        FGUIKey key = Key(modalClose ? "First" : "Second");
        key.modal = true;
        key.modalClose = modalClose;
        key.modalAlpha = 0.5f;
        GUIManager::Call(key, true);
        FrameLoop::Step(4);
        // Child 0 is drawn first and so lies behind the title. The cast gives null if the
        // background was not put there.
        auto* modal = dynamic_cast<platform::uikit::Graph*>(View(key)->GetChildAt(0));
        ASSERT_NE(modal, nullptr) << "the background sits behind the screen's own parts";
        EXPECT_FLOAT_EQ(modal->alpha(), 0.5f);
        EXPECT_EQ(modal->width(), Root::inst().width());
        modal->FireClick();
        // With modalClose false the click leaves the screen open; with true it closes it.
        EXPECT_EQ(GUIManager::isOpen(key), !modalClose);
    }
}

TEST_F(ScreenManagerTest, AnimationsShowAtOnceAndHideWhenDone) {
    FGUIKey key = Key("Animated", MediatorClass::Of<AnimatedMediator>("a"));
    GUIManager::Call(key, true);
    FrameLoop::Step(4);
    EXPECT_EQ(g_calls.back(), "Animated:show") << "does not wait for the show animation";
    EXPECT_TRUE(View(key)->GetTransition("show")->playing());

    // The close starts the hide transition and returns. Until that ends, the view stays on the
    // layer and OnHide is not called.
    GUIManager::Call(key, false);
    EXPECT_EQ(g_calls.back(), "Animated:show") << "hidden only once the hide animation ends";
    EXPECT_EQ(LayerComponent("0")->numChildren(), 1);
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(g_calls.back(), "Animated:hide");
    EXPECT_EQ(LayerComponent("0")->numChildren(), 0);

    // Reopened while hiding: the pending hide is dropped and the screen stays.
    GUIManager::Call(key, true);
    GUIManager::Call(key, false);
    GUIManager::Call(key, true);
    // Runs well past the end of the hide transition. If the dropped hide were still pending, the
    // last call would be "Animated:hide" and the layer would be empty.
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(g_calls.back(), "Animated:show");
    EXPECT_EQ(LayerComponent("0")->numChildren(), 1);
}

TEST_F(ScreenManagerTest, MediatorsGetFrameUpdatesWhileTheirScreenShows) {
    PollingMediator::frames = 0;
    FGUIKey key = Key("First", MediatorClass::Of<PollingMediator>("p"));
    GUIManager::Call(key, true);
    FrameLoop::Step(4);
    // Used as a baseline, since some of the four frames go to loading. After that the count must
    // grow by exactly one per frame, so ten frames add ten.
    const int shown = PollingMediator::frames;
    EXPECT_GT(shown, 0);
    FrameLoop::Step(10);
    EXPECT_EQ(PollingMediator::frames, shown + 10);
    GUIManager::Call(key, false);
    FrameLoop::Step(10);
    EXPECT_EQ(PollingMediator::frames, shown + 10) << "a closed screen is not polled";
}

TEST_F(ScreenManagerTest, DataHoldersGateShowingUntilEachIsReady) {
    FGUIKey key = Key("First", MediatorClass::Of<GatedMediator>("g"));
    GUIManager::Call(key, true);
    FrameLoop::Step(4);
    auto* mediator =
        dynamic_cast<FGUIMediator*>(Manager().instanceMap.at(key.InstanceKey())->mediator);
    // The holder was initialised once, but it has not reported ready, so the mediator has had its
    // init and no show.
    SlowData& slow = mediator->GetDataBase<SlowData>();
    EXPECT_EQ(slow.inits, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"First:init"});
    // An event with another name does not count as ready; the mediator waits for "event.init".
    slow.DispatchEvent("other", {}, {});
    slow.Ready();
    EXPECT_EQ(g_calls.size(), 1u) << "one of two holders is ready";
    // This has to find the plain holder and not the SlowData that derives from it, or the second
    // report would not arrive and the screen would stay hidden.
    mediator->GetDataBase<DataBase>().DispatchEvent("event.init", {}, {});
    EXPECT_EQ(g_calls.back(), "First:show");
    // The calls so far are init and show. A repeated report must not add a second show.
    slow.Ready();
    EXPECT_EQ(g_calls.size(), 2u) << "the ready handler detached itself";
    // Asking for a sub view that the mediator does not have throws instead of returning null.
    EXPECT_THROW(mediator->GetSubLogicView<SubLogicView>(), std::runtime_error);
}

TEST_F(ScreenManagerTest, FailuresCarryTheirTexts) {
    // A package that does not load: logged from the completion, the screen stays "open" with no
    // view, and a close only clears it.
    AssetStore::InjectFailure("Assets/FGUI/Res/Test_fui.bytes");
    // Created before the first open, so that it catches messages logged while the frames run.
    LogCapture log;
    GUIManager::Call(first_, true);
    FrameLoop::Step(4);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "加载Assets/FGUI/Res/Test出错"));
    EXPECT_TRUE(GUIManager::isOpen(first_));
    // The failed screen still counts as open, so this second open does nothing. The close then
    // clears the state without calling a mediator.
    GUIManager::Call(first_, true);
    GUIManager::Call(first_, false);
    EXPECT_FALSE(GUIManager::isOpen(first_));
    EXPECT_TRUE(g_calls.empty());
    // Lifted here because the last case below needs the Test package to load.
    AssetStore::ClearInjections();

    FGUIKey missing("Assets/FGUI/Res/Other", "Nothing", {}, MediatorClass::Of<FGUIMediator>("m"),
                    "0");
    // A valid package with no items: it loads, but the screen "Nothing" cannot be created from it,
    // so the error comes from creation and not from loading.
    root_.Write("Assets/FGUI/Res/Other_fui.bytes", [] {
        platform::uikit::PackageData other;
        other.id = "oth00001";
        other.name = "Other";
        return other.Serialize();
    }());
    GUIManager::Call(missing, true);
    FrameLoop::Step(3);
    EXPECT_TRUE(
        log.Contains(platform::engine::LogLevel::Error, "创建UI失败：Assets/FGUI/Res/Other"));

    // "Second" does exist in the Test package, so the failure comes from the layer alone: SetUp
    // creates layers "0" to "8", and "42" is not one of them.
    FGUIKey noLayer("Assets/FGUI/Res/Test", "Second", {}, MediatorClass::Of<FGUIMediator>("m"),
                    "42");
    GUIManager::Call(noLayer, true);
    FrameLoop::Step(3);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "不存在：42层"));
}

}  // namespace

}  // namespace screen_manager_test
