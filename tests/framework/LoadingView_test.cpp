// The loading view: progress arithmetic, show and hide rules, and the held scene load.

#include "ui/framework/LoadingView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/framework/FGUILoadingData.h"
#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/IBannerAds.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/LayerManager.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Text.h"

namespace loading_view_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::SceneManager;
using platform::engine::Time;
using platform::uikit::Component;
using platform::uikit::Root;

// Stands in for the advertising service: a test sets loaded and reads how often the view asked to
// show or hide the banner.
class FakeBanner : public IBannerAds {
public:
    bool IsBannerLoaded() const override { return loaded; }
    void ShowBanner() override { ++shown; }
    void HideBanner() override { ++hidden; }
    bool loaded = false;
    int shown = 0;
    int hidden = 0;
};

// The parent shares ownership of the part, so the returned raw pointer is good only while the part
// stays a child or is held elsewhere.
template <typename T>
T* AddPart(Component& parent, const std::string& name) {
    auto part = std::make_shared<T>();
    part->SetName(name);
    parent.AddChild(part);
    return part.get();
}

// The loading component's named parts, built by hand so each test can leave some out.
class LoadingViewTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::string> ids{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
        GUIManager::InitLayer(Root::inst(), ids);
        component_ = std::make_shared<Component>();
        bar_ = AddPart<platform::uikit::ProgressBar>(*component_, "progressBarLoading");
        // Position and size are fixed because the expected place of the animation is worked out
        // from them.
        bar_->SetXY(200, 600);
        bar_->SetSize(860, 20);
        title_ = AddPart<platform::uikit::Text>(*component_, "Progresstxt");
        tips_ = AddPart<platform::uikit::Text>(*component_, "tips");
        movie_ = AddPart<platform::uikit::MovieClip>(*component_, "MovieClip1");
        // Three pages, 0 to 2; the show rules are checked by which one is selected.
        component_->AddController("c1", {"0", "1", "2"});
        FGUILoadingView::bannerAds = &banner_;
    }
    // The static pointer refers to a member of this fixture, so it is cleared before the fixture
    // goes away.
    void TearDown() override { FGUILoadingView::bannerAds = nullptr; }

    // Call it after removing any parts a test wants to be absent. The hand-built component is put
    // into __view before Init, so that Init works with it.
    FGUILoadingView& Install() {
        view_ = component_->gameObject()->AddComponent<FGUILoadingView>();
        view_->__view = component_;
        LoadingView::SetImpl(view_);
        view_->Init(FGUILoadingData{"Loding", "Loding", "8"});
        return *view_;
    }
    // The cast to a reference throws if the layer is missing its expected type, which fails the
    // test at once.
    Component& Layer8() { return dynamic_cast<Component&>(*LayerManager::GetLayer("8")); }

    std::shared_ptr<Component> component_;
    platform::uikit::ProgressBar* bar_ = nullptr;
    platform::uikit::Text* title_ = nullptr;
    platform::uikit::Text* tips_ = nullptr;
    platform::uikit::MovieClip* movie_ = nullptr;
    FGUILoadingView* view_ = nullptr;
    FakeBanner banner_;
};

TEST_F(LoadingViewTest, ProgressMovesBarTextAndAnimation) {
    // Before a view exists nothing happens and nothing fails.
    LoadingView::Update(0.7, std::string("early"), std::nullopt);
    FGUILoadingView& view = Install();
    EXPECT_EQ(title_->text(), "0%");

    view.UpdateProgress(0.5, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(bar_->value(), 50);
    EXPECT_EQ(title_->text(), "50%");
    // At half progress the animation stands at x = 200 + 8 + 424.5 = 632.5, where 424.5 is half of
    // 849, 11 less than the bar's width of 860.
    EXPECT_FLOAT_EQ(movie_->x(), 200 + 8 + 424.5f);
    EXPECT_FLOAT_EQ(movie_->y(), 610);

    view.UpdateProgress(0.999, std::nullopt, std::nullopt);
    EXPECT_EQ(title_->text(), "99%") << "the percentage is truncated";

    // A negative progress leaves the bar and the percentage as they were and changes the tip
    // alone. The bar still holds 99.9, so the truncation to 99 affects the text only.
    view.UpdateProgress(-1, std::string("Loading map"), std::nullopt);
    EXPECT_EQ(tips_->text(), "Loading map");
    EXPECT_EQ(title_->text(), "99%");
    EXPECT_NEAR(bar_->value(), 99.9, 1e-9);

    view.UpdateProgress(0.25, std::nullopt, std::string("Almost"));
    EXPECT_EQ(title_->text(), "Almost") << "with a bar the title replaces the percentage";
}

TEST_F(LoadingViewTest, WithoutABarTheTitleShowsTheUntruncatedPercentage) {
    // Taken out before Install so that the view starts without a bar. The fixture's pointer is
    // cleared because the component no longer keeps the bar alive.
    component_->RemoveChild(bar_);
    bar_ = nullptr;
    FGUILoadingView& view = Install();
    struct Case {
        double progress;
        const char* text;
    };
    // The shortest decimal that reads back as the single-precision value times 100: no
    // six-digit rounding, no double-precision noise, no padding and no exponent.
    const Case cases[] = {
        {0.555, "55.5%"},
        {0.125, "12.5%"},
        {1.0 / 3.0, "33.333336%"},
        {0.07, "7%"},
        {0.0000125, "0.00125%"},
        {0.0, "0%"},
        {1.0, "100%"},
    };
    // One third shows the rounding: as a float times 100 it lands on the float nearest 33.333334,
    // whose shortest decimal is 33.333336.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Passes a title that must not appear: without a bar the percentage wins, the reverse of
        // the case with a bar.
        view.UpdateProgress(c.progress, std::nullopt, std::string("ignored"));
        EXPECT_EQ(title_->text(), c.text);
    }
}

TEST_F(LoadingViewTest, AShowBeforeInitIsCarriedOutByInit) {
    platform::uikit::PackageData package;
    package.id = "lod00001";
    package.name = "Loding";
    // The package describes a component with a single text part, so the view also has to manage
    // without bar, tips and animation.
    platform::uikit::ItemData item;
    item.id = "a0";
    item.name = "Loding";
    platform::uikit::PartData text;
    text.id = "n0";
    text.name = "Progresstxt";
    text.kind = platform::uikit::ElementKind::Text;
    item.parts.push_back(text);
    package.items.push_back(item);
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Loding", package);

    // No view exists yet. The request has to be remembered, and the Init below must build the
    // component, put it on layer 8 and set the text to 0%.
    LoadingView::Show(0);
    LoadingView::Init(FGUILoadingData{"Loding", "Loding", "8"});
    ASSERT_EQ(Layer8().numChildren(), 1);
    auto& view = dynamic_cast<FGUILoadingView&>(*LoadingView::impl());
    EXPECT_TRUE(view.IsOnLayer());
    EXPECT_EQ(view.__titleView->text(), "0%");
}

TEST_F(LoadingViewTest, ShowAndHideRules) {
    int callbacks = 0;
    FGUILoadingView& view = Install();
    view.Show(0);
    EXPECT_TRUE(view.IsOnLayer());
    view.Hide([&] { ++callbacks; });
    // The first hide already took the view off its layer, so this callback is dropped and the
    // count stays at 1.
    view.Hide([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 1) << "hiding a hidden view does not call back";

    // With no banner loaded, type 1 selects page 1 and asks for no banner. Once one is loaded, the
    // same call selects page 2 and shows it.
    view.Show(1);
    EXPECT_EQ(component_->GetController("c1")->selectedIndex(), 1);
    EXPECT_EQ(banner_.shown, 0);
    // Hiding without a callback is allowed.
    view.Hide(nullptr);
    banner_.loaded = true;
    view.Show(1);
    EXPECT_EQ(component_->GetController("c1")->selectedIndex(), 2);
    EXPECT_EQ(banner_.shown, 1);
    // After being shown three times, the component is on the layer once, not once per call.
    ASSERT_EQ(Layer8().numChildren(), 1);
    EXPECT_EQ(Layer8().GetChildAt(0), component_.get());
}

TEST_F(LoadingViewTest, AQuickSceneLoadStillTakesFiveSecondsAndFillsLinearly) {
    // The builder does nothing, so the time measured below comes from the view and not from the
    // scene.
    SceneManager::RegisterBuilder("Battle", [] {});
    FGUILoadingView& view = Install();
    view.Show(0);
    bool done = false;
    const float start = Time::time();
    view.LoadScene("Battle", [&] { done = true; });

    FrameLoop::RunForGameTime(2.5, 1000);
    EXPECT_FALSE(done);
    // The real load is at 0.9 already; the bar follows time, not the load.
    EXPECT_NEAR(bar_->value(), 0.9 * 100 * (Time::time() - start) / 5.0, 2.0);
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Battle") << "activation is held back";

    FrameLoop::RunUntil([&] { return done; }, 1000);
    // The callback comes no sooner than 5.1 seconds after the start, a tenth after the five
    // seconds of filling; the small allowance is for float rounding.
    EXPECT_GE(Time::time() - start, 5.1f - 1e-3f);
    EXPECT_DOUBLE_EQ(bar_->value(), 100);
    // The scene is checked two frames after the callback, so a caller should not count on it being
    // active inside the callback.
    FrameLoop::Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
    EXPECT_TRUE(view.IsOnLayer()) << "the caller's callback decides when it hides";
}

}  // namespace

}  // namespace loading_view_test
