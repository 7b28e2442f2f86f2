// Floating prompts: anchor cells, the frame-counted rise and the element pool.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/framework/FGUINoticeManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/LayerManager.h"
#include "ui/framework/NoticeManager.h"
#include "ui/framework/PromptView.h"
#include "ui/framework/UINames.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"

namespace prompt_test {

namespace {

using platform::engine::FrameLoop;
using platform::uikit::Component;
using platform::uikit::Root;

// Loads the real Common package and creates nine layers. Prompts are looked up as children of
// layer "7", so the number of children there tells how many are still rising.
class PromptTest : public testing::Test {
protected:
    void SetUp() override {
        UINames::BindAll();
        platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
        auto handle = platform::assets::AssetStore::LoadAssetsAsync(
            {"Assets/FGUI/Res/Common_fui.bytes", "Assets/FGUI/Res/Common_atlas0.png"});
        // Loading advances with the frame loop, so frames are run until the handle is done or the
        // limit is reached. If the load failed, the ASSERT below keeps the test body from running.
        FrameLoop::RunUntil([&] { return handle.IsDone(); }, 10);
        ASSERT_EQ(handle.Status(), platform::assets::AsyncOperationStatus::Succeeded);
        platform::uikit::Package::AddPackage("Assets/FGUI/Res/Common", handle.Results());
        const std::vector<std::string> ids{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
        GUIManager::InitLayer(Root::inst(), ids);
    }

    Component& Tips() { return dynamic_cast<Component&>(*LayerManager::GetLayer("7")); }
    // The newest prompt is the last child. Call this while a prompt is showing, since with no
    // children the index would be -1.
    PromptView* Top() {
        return dynamic_cast<PromptView*>(Tips().GetChildAt(Tips().numChildren() - 1));
    }
};

TEST_F(PromptTest, RisesThreeHundredUnitsInNinetyFramesThenReturnsToThePool) {
    NoticeManager::ShowPrompt("+100", 1);
    PromptView* prompt = Top();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->view, nullptr);
    EXPECT_EQ(prompt->view->m_Text->text(), "+100");
    // Cell 1 is the top row's middle; the prompt's corner sits at its centre.
    const float w = Root::inst().width() / 3;
    const float h = Root::inst().height() / 3;
    EXPECT_FLOAT_EQ(prompt->x(), w + w / 2);
    EXPECT_FLOAT_EQ(prompt->y(), h / 2);

    FrameLoop::Step(89);
    EXPECT_EQ(Tips().numChildren(), 1);
    // 300 units over 90 frames is 10/3 units per frame, so after 89 frames the prompt is about
    // 296.67 higher. The 90th frame completes the rise and takes it off the layer.
    EXPECT_NEAR(prompt->y(), h / 2 - 89 * 10.0f / 3, 0.01);
    FrameLoop::Step(1);
    EXPECT_EQ(Tips().numChildren(), 0);
    ASSERT_EQ(FGUINoticeManager::objPool().size(), 1u);
    // The pool owns the element after the rise, so the raw pointer taken earlier still refers to a
    // live object.
    EXPECT_EQ(FGUINoticeManager::objPool()[0].get(), prompt);
}

TEST_F(PromptTest, EndsAtTheFirstFrameThatReachesOrPassesTheEnd) {
    // 300 units at 200/0.7/60 per frame is not a whole number of steps.
    NoticeManager::ShowPrompt(4, "odd", 0.7f, platform::engine::Color::white(), 0);
    // The exact frame is left open: the test asks that the layer empties within the limit and that
    // the element goes back to the pool.
    const int frames = FrameLoop::RunUntil([&] { return Tips().numChildren() == 0; }, 200);
    EXPECT_TRUE(frames);
    EXPECT_EQ(FGUINoticeManager::objPool().size(), 1u);
}

TEST_F(PromptTest, PoolReusesTheFirstReturnedElement) {
    NoticeManager::ShowPrompt("one", 1);
    PromptView* first = Top();
    FrameLoop::Step(10);
    NoticeManager::ShowPrompt("two", 1);
    PromptView* second = Top();
    // The first prompt is only 10 frames into its rise and not in the pool, so the second needs a
    // new element.
    EXPECT_NE(first, second);
    // The first has now had 110 frames and the second 100, both past the 90 they need. The first
    // returned earlier, so it is handed out first, with its text replaced.
    FrameLoop::Step(100);
    ASSERT_EQ(FGUINoticeManager::objPool().size(), 2u);
    NoticeManager::ShowPrompt("three", 1);
    EXPECT_EQ(Top(), first);
    EXPECT_EQ(first->view->m_Text->text(), "three");
}

TEST_F(PromptTest, OutOfRangeTypesCentreOnTheTouch) {
    platform::engine::Input::BeginTouch(0, {400, 500});
    // Thirds of the width and height give nine cells, so 9 and -1 lie just past either end.
    for (int type : {9, -1}) {
        SCOPED_TRACE(type);
        NoticeManager::ShowPrompt(type, "touch", 1, platform::engine::Color::white(), 0);
        PromptView* prompt = Top();
        // Here the prompt's middle is on the touch, so half its size is subtracted; in a cell it
        // is the corner that sits on the centre. The position is read before a frame can move it.
        EXPECT_FLOAT_EQ(prompt->x(), 400 - prompt->width() / 2);
        EXPECT_FLOAT_EQ(prompt->y(), 500 - prompt->height() / 2);
    }
}

}  // namespace

}  // namespace prompt_test
