/*
 * Checks the list in its two modes. A plain list holds one element for each item, while a virtual
 * list holds the rows in view plus one line and renders rows as they scroll in. Elements come from
 * a pool keyed by item url and go back to it when the count shrinks. The fixture puts a 200 by 120
 * list of 50-pixel rows on the root, and its renderer stores the index in the element, so a test
 * can read which item an element stands for and which indices were drawn.
 */
#include "platform/uikit/List.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/uikit/UikitTestSupport.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace list_test {

namespace {

using namespace platform::uikit;

constexpr const char* kRow = "ui://demo0001row1";  // 200 x 50
constexpr const char* kTab = "ui://demo0001tab1";  // 80 x 30 radio button

class UIList : public testing::Test {
public:
    void SetUp() override {
        Package::AddPackage("Assets/FGUI/Res/Demo", uitest::DemoPackage());
        list = std::make_shared<List>();
        list->SetName("list");
        list->SetSize(200, 120);
        list->SetDefaultItem(kRow);
        Root::inst().AddChild(list);
    }

    // The item renderer writes the index into each item's data and counts its calls.
    void Render(int index, Element& item) {
        item.SetData(index);
        rendered.push_back(index);
    }

    // Returns the stored indices in child order. A child that was never rendered shows up as -1
    // instead of being left out, so the positions still match.
    std::vector<int> ChildData() const {
        std::vector<int> out;
        for (const auto& child : list->children()) {
            out.push_back(child->DataAs<int>() ? *child->DataAs<int>() : -1);
        }
        return out;
    }

    std::shared_ptr<List> list;
    std::vector<int> rendered;
};

TEST_F(UIList, PoolRecyclesItemsByUrl) {
    Element* first = list->AddItemFromPool();
    Element* tab = list->AddItemFromPool(kTab);
    list->AddItemFromPool("ui://Demo/Row");
    EXPECT_EQ(list->numChildren(), 3);
    EXPECT_EQ(tab->kind(), ElementKind::Button);
    // A 50-pixel row and a 30-pixel tab lie above the third item, so it starts at 50 + 30 = 80.
    EXPECT_EQ(list->GetChildAt(2)->y(), 80.0f);

    list->RemoveChildrenToPool();
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(list->poolCount(), 3);
    // Pooled items stay alive, which is why the raw pointers taken above can still be compared
    // below.
    EXPECT_FALSE(first->isDisposed());

    // Reused, not rebuilt: by id and by name the url is the same item.
    std::vector<Element*> again = {list->AddItemFromPool("ui://Demo/Row"), list->AddItemFromPool(),
                                   list->AddItemFromPool(kTab)};
    EXPECT_EQ(list->poolCount(), 0);
    // Two rows were pooled under the same url, and the test leaves open which one comes back
    // first.
    EXPECT_TRUE(again[0] == first || again[1] == first);
    EXPECT_EQ(again[2], tab);

    // Both an unknown item and a missing default item throw; no null is returned.
    EXPECT_THROW(list->AddItemFromPool("ui://Demo/Nothing"), UIError);
    list->SetDefaultItem("");
    EXPECT_THROW(list->AddItemFromPool(), UIError);
}

TEST_F(UIList, PlainListRendersEveryItemEachTimeTheCountIsSet) {
    list->SetItemRenderer(List::ItemRenderer::Bind<&UIList::Render>(this));
    list->SetNumItems(4);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ChildData(), (std::vector<int>{0, 1, 2, 3}));
    list->SetNumItems(4);  // the same count draws again
    list->SetNumItems(2);
    // Three calls draw 4 + 4 + 2 = 10 items. The two elements above the new count go to the pool.
    EXPECT_EQ(rendered.size(), 10u);
    EXPECT_EQ(list->numChildren(), 2);
    EXPECT_EQ(list->poolCount(), 2);

    list->SetGaps(10, 0);
    // The first gap lies between lines: 50 + 10 = 60. The second lies between columns.
    EXPECT_EQ(list->GetChildAt(1)->y(), 60.0f);
}

TEST_F(UIList, VirtualListHoldsOnlyTheItemsInViewAndRendersAsItScrolls) {
    list->SetVirtual();
    list->SetItemRenderer(List::ItemRenderer::Bind<&UIList::Render>(this));
    list->SetNumItems(100);
    // 120 pixels of 50-pixel rows: 3 in view plus one line.
    EXPECT_EQ(list->numItems(), 100);
    // The count reports 100 items although only four elements exist.
    EXPECT_EQ(ChildData(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list->GetFirstChildInView(), 0);

    rendered.clear();
    // Row 50 starts at 50 * 50 = 2500, and the scroll puts it at the top of the view.
    list->ScrollToView(50);
    EXPECT_EQ(list->GetFirstChildInView(), 50);
    EXPECT_EQ(ChildData(), (std::vector<int>{50, 51, 52, 53}));
    // Child indices count the elements held, item indices count the data. With row 50 first, item
    // 51 is child 1 and item 53 is child 3; item 10 has no element, so it gives -1.
    EXPECT_EQ(list->ChildIndexToItemIndex(1), 51);
    EXPECT_EQ(list->ItemIndexToChildIndex(53), 3);
    EXPECT_EQ(list->ItemIndexToChildIndex(10), -1);

    // Already in view: no scroll.
    list->ScrollToView(51);
    EXPECT_EQ(list->GetFirstChildInView(), 50);

    // The end clamps: the last rows fill the view.
    list->ScrollToView(99);
    // 100 rows are 5000 pixels high, so the scroll stops at 5000 - 120 = 4880, inside row 97. No
    // row follows 99, so there is no extra line and three elements are left.
    EXPECT_EQ(ChildData(), (std::vector<int>{97, 98, 99}));

    // Two rows are 100 pixels high and fit in the view, so the old scroll position cannot stand
    // and the list returns to row 0.
    list->SetNumItems(2);
    EXPECT_EQ(ChildData(), (std::vector<int>{0, 1}));
    list->SetNumItems(0);
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(list->GetFirstChildInView(), -1);
}

TEST_F(UIList, AVirtualListKeepsTheRowsThatStayInViewAndRendersOnlyTheOnesScrollingIn) {
    list->SetVirtual();
    list->SetItemRenderer(List::ItemRenderer::Bind<&UIList::Render>(this));
    list->SetNumItems(100);
    // Kept to compare element identity after scrolling: the indices alone would not show whether a
    // row was kept or built again.
    const std::vector<Element*> before = {list->GetChildAt(0), list->GetChildAt(1),
                                          list->GetChildAt(2), list->GetChildAt(3)};

    // One line down: rows 1..3 keep their elements, the one that left shows row 4.
    rendered.clear();
    // The view now covers pixels 50 to 170, which is rows 1 to 3, with row 4 as the extra line.
    list->SetScrollPosition(50.0f);
    EXPECT_EQ(ChildData(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(rendered, (std::vector<int>{4}));
    EXPECT_EQ(list->GetChildAt(0), before[1]);
    EXPECT_EQ(list->GetChildAt(3), before[0]);

    // Back up: the bottom element comes to the top for row 0.
    rendered.clear();
    list->SetScrollPosition(0.0f);
    EXPECT_EQ(ChildData(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rendered, (std::vector<int>{0}));
    EXPECT_EQ(list->GetChildAt(1), before[1]);

    // A jump further than the window renders every row in view.
    rendered.clear();
    // 2000 / 50 = 40, so none of the rows held before is still in the window.
    list->SetScrollPosition(2000.0f);
    EXPECT_EQ(ChildData(), (std::vector<int>{40, 41, 42, 43}));
    EXPECT_EQ(rendered, (std::vector<int>{40, 41, 42, 43}));
}

TEST_F(UIList, PagesInARowScrollToThePageOfAnIndex) {
    list->SetLayout(ListLayout::SingleRow);
    // The list is now as wide as one row item, so each item fills a page and item 3 starts at 3 *
    // 200 = 600.
    list->SetSize(200, 50);
    list->SetNumItems(4);
    list->ScrollToView(2);
    EXPECT_EQ(list->GetFirstChildInView(), 2);
    EXPECT_EQ(list->GetChildAt(3)->x(), 600.0f);
    list->ScrollToView(0);
    EXPECT_EQ(list->GetFirstChildInView(), 0);
}

TEST_F(UIList, FlowLayoutWrapsAtTheListWidth) {
    list->SetSize(200, 120);
    list->SetLayout(ListLayout::FlowHorizontal);
    list->SetGaps(5, 10);
    for (int i = 0; i < 5; ++i) {
        list->AddItemFromPool(kTab);
    }
    // 80 + 10 + 80 fits 200; the third wraps.
    EXPECT_EQ(list->GetChildAt(1)->x(), 90.0f);
    // A third tab would end at 80 + 10 + 80 + 10 + 80 = 260. Its new line starts below the tab
    // height and the line gap, 30 + 5 = 35.
    EXPECT_EQ(list->GetChildAt(2)->x(), 0.0f);
    EXPECT_EQ(list->GetChildAt(2)->y(), 35.0f);
}

TEST_F(UIList, ClickingAnItemOrAPartOfItReportsTheItem) {
    list->SetVirtual();
    list->SetItemRenderer(List::ItemRenderer::Bind<&UIList::Render>(this));
    list->SetNumItems(100);
    std::vector<int> clicked;
    // The event carries the list item even when the touch hit a part inside it, and the data that
    // Render stored tells its index.
    list->onClickItem().Add([&](EventContext& e) { clicked.push_back(*e.item->DataAs<int>()); });

    // Row 60 is outside the four rows held at first. The click on it has to come before the lookup
    // of row 61, which would otherwise give -1.
    UIDriver::ClickItem(*list, 60);
    auto* item = dynamic_cast<Component*>(list->GetChildAt(list->ItemIndexToChildIndex(61)));
    UIDriver::Click(*item->GetChild("label"));
    EXPECT_EQ(clicked, (std::vector<int>{60, 61}));
    // Valid indices run from 0 to 99, so the count itself is out of range.
    EXPECT_THROW(UIDriver::ClickItem(*list, 100), UIError);
}

TEST_F(UIList, ClickedButtonItemsBecomeTheSelection) {
    for (int i = 0; i < 3; ++i) {
        list->AddItemFromPool(kTab);
    }
    UIDriver::Click(*list->GetChildAt(1));
    EXPECT_EQ(list->selectedIndex(), 1);
    UIDriver::Click(*list->GetChildAt(2));
    // The list keeps one selected item here: choosing the second tab releases the first.
    EXPECT_FALSE(dynamic_cast<Button*>(list->GetChildAt(1))->selected());
    EXPECT_TRUE(dynamic_cast<Button*>(list->GetChildAt(2))->selected());
    // Clearing the selection also resets the button's own selected state.
    list->ClearSelection();
    EXPECT_FALSE(dynamic_cast<Button*>(list->GetChildAt(2))->selected());
}

}  // namespace

}  // namespace list_test
