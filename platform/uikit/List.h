#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/PackageData.h"

namespace platform::uikit {

// A scrolling list of items, laid out by ListLayout: one column or rows that wrap at the
// list's width scroll vertically; one row or columns that wrap at its height scroll
// horizontally. Items created from package items ("ui://" URLs, the default item unless
// told otherwise) and recycled through a pool.
//
// Filling: either add and remove items (AddItemFromPool, RemoveChildrenToPool), or set an item
// renderer and numItems: a plain list then holds exactly numItems children and renders each;
// a virtual list holds only the items in view (plus one line) and renders an item as it scrolls
// into view (a child keeps its item while that item stays in view), so its children are a
// window onto the item indices (ChildIndexToItemIndex).
// Clicking an item raises onClickItem with the item in the context.
class List : public Component {
public:
    using ItemRenderer = engine::Delegate<void(int, Element&)>;

    List();
    ~List() override;

    const std::string& defaultItem() const { return defaultItem_; }
    void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
    ListLayout layout() const { return layout_; }
    void SetLayout(ListLayout layout);
    float lineGap() const { return lineGap_; }
    float columnGap() const { return columnGap_; }
    void SetGaps(float lineGap, float columnGap);

    // [SECTION] Pool
    // An item for `url` (the default item when empty): a pooled one, or a new one from its
    // package. UIError when no item can be created for the url.
    std::shared_ptr<Element> GetFromPool(std::string_view url = {});
    // Keeps `item` for reuse (out of any parent).
    void ReturnToPool(std::shared_ptr<Element> item);
    int poolCount() const;
    Element* AddItemFromPool(std::string_view url = {});
    void RemoveChildToPoolAt(int index);
    void RemoveChildToPool(Element* child);
    // Children [begin, end) back to the pool; end = -1 means to the last one.
    void RemoveChildrenToPool(int begin = 0, int end = -1);

    // [SECTION] Rendering by index
    const ItemRenderer& itemRenderer() const { return itemRenderer_; }
    void SetItemRenderer(ItemRenderer renderer) { itemRenderer_ = std::move(renderer); }
    // For a plain list the number of children; for a virtual list the number of items.
    int numItems() const;
    // Makes the item count `count` (added from the pool, extra ones returned) and renders
    // every item (every item in view for a virtual list), also when the count is unchanged.
    void SetNumItems(int count);
    // From now on only the items in view exist. Needs the default item (to know the item
    // size); UIError otherwise.
    void SetVirtual();
    bool isVirtual() const { return virtual_; }
    // Renders the items in view again.
    void RefreshVirtualList();
    // The item index a child stands for, and back (-1 when that item has no child now).
    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexToChildIndex(int itemIndex) const;

    // [SECTION] Scrolling
    // Scrolls so that item `index` is in view; with setFirst (or when it is out of view) it
    // becomes the first item in view. Out-of-range indices are clamped.
    void ScrollToView(int index, bool animated = false, bool setFirst = false);
    // The item index of the first item in view (-1 when empty).
    int GetFirstChildInView() const;
    // Pixels scrolled along the list's direction.
    float scrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    // The size of all items laid out, along the scrolling direction.
    float contentLength() const;

    // [SECTION] Selection
    // The item index of the selected item, -1 when none. Clicking a button item selects it.
    int selectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    void ClearSelection() { SetSelectedIndex(-1); }

    EventListener& onClickItem() { return onClickItem_; }

    void Dispose() override;

protected:
    void HandleClick(EventContext& context, Element* child) override;
    void HandleChildrenChanged() override;
    void HandleSizeChanged() override;

private:
    struct ItemSize {
        float width = 0.0f;
        float height = 0.0f;
    };

    bool vertical() const {
        return layout_ == ListLayout::SingleColumn || layout_ == ListLayout::FlowHorizontal;
    }
    int ItemsPerLine() const;
    ItemSize DefaultItemSize();
    float ViewLength() const;
    float LineLength() const;
    void LayoutItems();
    // Along the scrolling direction: where child `index` starts and how long it is.
    float ChildStart(int index) const;
    float ChildLength(int index) const;
    const std::string& PoolKey(std::string_view url);
    void UpdateWindow(bool renderAll);
    float MaxScroll() const;
    void ShowSelection();

    std::string defaultItem_;
    ListLayout layout_ = ListLayout::SingleColumn;
    float lineGap_ = 0.0f;
    float columnGap_ = 0.0f;
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Element>>, StringHash,
                       std::equal_to<>>
        pool_;
    ItemRenderer itemRenderer_;
    bool virtual_ = false;
    int numItems_ = 0;
    int firstItem_ = 0;
    ItemSize itemSize_;
    bool itemSizeKnown_ = false;
    float scroll_ = 0.0f;
    int selectedIndex_ = -1;
    bool laying_ = false;
    std::string lastUrl_;
    std::string lastKey_;
    EventListener onClickItem_;
};

}  // namespace platform::uikit
