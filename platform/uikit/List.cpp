/*
 * Arranges children in a column, a row or wrapping lines, and recycles them through a pool keyed
 * by package url. A plain list has one child per item; a virtual list has children only for the
 * lines in view plus one, and UpdateWindow reassigns them as scroll_ moves. Virtual measurements
 * rest on the size of the default item, so DefaultItemSize must run before ItemsPerLine or
 * LineLength is used. While laying_ is set, LayoutItems does nothing, which lets a batch of child
 * changes end in a single layout.
 */
#include "platform/uikit/List.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Button.h"
#include "platform/uikit/Package.h"

namespace platform::uikit {

List::List() : Component(ElementKind::List) {}

List::~List() = default;

void List::SetLayout(ListLayout layout) {
    layout_ = layout;
    // Forces the default item to be measured again at the next DefaultItemSize call.
    itemSizeKnown_ = false;
    if (virtual_) {
        UpdateWindow(true);
    } else {
        LayoutItems();
    }
}

void List::SetGaps(float lineGap, float columnGap) {
    lineGap_ = lineGap;
    columnGap_ = columnGap;
    if (virtual_) {
        UpdateWindow(true);
    } else {
        LayoutItems();
    }
}

// [SECTION] Pool

const std::string& List::PoolKey(std::string_view url) {
    if (url.empty()) {
        url = defaultItem_;
    }
    // Remembers the last url and its normalized form, so filling a list with one kind of item
    // normalizes once. The returned reference points at this cache and changes with the next
    // different url.
    if (url != lastUrl_ || lastKey_.empty()) {
        lastUrl_ = std::string(url);
        lastKey_ = Package::NormalizeURL(url);
    }
    return lastKey_;
}

// Takes the most recently returned item for the url, or creates one when the pool has none. Throws
// UIError when there is neither a url nor a default item, or when nothing can be created.
std::shared_ptr<Element> List::GetFromPool(std::string_view url) {
    if (url.empty() && defaultItem_.empty()) {
        throw UIError("List \"" + name() + "\" has no default item");
    }
    const std::string& key = PoolKey(url);
    if (const auto it = pool_.find(key); it != pool_.end() && !it->second.empty()) {
        std::shared_ptr<Element> item = std::move(it->second.back());
        it->second.pop_back();
        return item;
    }
    std::shared_ptr<Element> item = Package::CreateObjectFromURL(key);
    if (!item) {
        throw UIError("List \"" + name() + "\": no registered package item for \"" + key + "\"");
    }
    return item;
}

void List::ReturnToPool(std::shared_ptr<Element> item) {
    if (!item || item->isDisposed()) {
        return;
    }
    item->RemoveFromParent();
    // Items are filed under their own resourceURL but looked up by the normalized key, so reuse
    // depends on the two being equal.
    const std::string& key = item->resourceURL();
    auto it = pool_.find(key);
    if (it == pool_.end()) {
        it = pool_.emplace(key, std::vector<std::shared_ptr<Element>>{}).first;
    }
    it->second.push_back(std::move(item));
}

int List::poolCount() const {
    int count = 0;
    for (const auto& [key, items] : pool_) {
        count += static_cast<int>(items.size());
    }
    return count;
}

Element* List::AddItemFromPool(std::string_view url) {
    return AddChild(GetFromPool(url));
}

void List::RemoveChildToPoolAt(int index) {
    ReturnToPool(RemoveChildAt(index));
}

void List::RemoveChildToPool(Element* child) {
    ReturnToPool(RemoveChild(child));
}

void List::RemoveChildrenToPool(int begin, int end) {
    // A negative or too large end means up to the last child.
    if (end < 0 || end > numChildren()) {
        end = numChildren();
    }
    begin = std::max(begin, 0);
    laying_ = true;
    // Going backwards keeps the indices still to be visited valid after each removal.
    for (int i = end - 1; i >= begin; --i) {
        RemoveChildToPoolAt(i);
    }
    laying_ = false;
    LayoutItems();
}

// [SECTION] Rendering by index

int List::numItems() const {
    return virtual_ ? numItems_ : numChildren();
}

void List::SetNumItems(int count) {
    count = std::max(count, 0);
    if (virtual_) {
        numItems_ = count;
        // Fewer items mean shorter content, so the scroll position is brought back into range
        // before the window is computed from it.
        scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
        UpdateWindow(true);
        return;
    }
    laying_ = true;
    while (numChildren() > count) {
        RemoveChildToPoolAt(numChildren() - 1);
    }
    while (numChildren() < count) {
        AddItemFromPool();
    }
    laying_ = false;
    numItems_ = count;
    // Rendering comes before the layout because a renderer may change the size of an item. The
    // second bound covers a renderer that removes children.
    if (itemRenderer_) {
        for (int i = 0; i < count && i < numChildren(); ++i) {
            itemRenderer_(i, *GetChildAt(i));
        }
    }
    LayoutItems();
}

void List::SetVirtual() {
    if (virtual_) {
        return;
    }
    if (defaultItem_.empty()) {
        throw UIError("List \"" + name() + "\" cannot be virtual without a default item");
    }
    // Measuring first leaves the probe in the pool, ready for the first window. The list then
    // starts empty, so the item count has to be set again after this call.
    DefaultItemSize();
    RemoveChildrenToPool();
    virtual_ = true;
    numItems_ = 0;
    firstItem_ = 0;
    scroll_ = 0.0f;
}

void List::RefreshVirtualList() {
    if (virtual_) {
        UpdateWindow(true);
    }
}

int List::ChildIndexToItemIndex(int childIndex) const {
    if (childIndex < 0 || childIndex >= numChildren()) {
        return -1;
    }
    // With firstItem_ at 10, child 2 shows item 12.
    return virtual_ ? firstItem_ + childIndex : childIndex;
}

int List::ItemIndexToChildIndex(int itemIndex) const {
    const int child = virtual_ ? itemIndex - firstItem_ : itemIndex;
    return child >= 0 && child < numChildren() ? child : -1;
}

List::ItemSize List::DefaultItemSize() {
    if (!itemSizeKnown_) {
        // The size is read from a real item, borrowed from the pool and put back, so measuring
        // adds no child.
        std::shared_ptr<Element> probe = GetFromPool();
        itemSize_ = ItemSize{probe->width(), probe->height()};
        ReturnToPool(std::move(probe));
        itemSizeKnown_ = true;
    }
    return itemSize_;
}

int List::ItemsPerLine() const {
    switch (layout_) {
        case ListLayout::FlowHorizontal:
            // The last item of a line needs no gap after it, hence the gap added to the width.
            // With width 320, items of 100 and a gap of 10, 330 / 110 gives 3 per line. The lower
            // bounds prevent a division by zero and guarantee one item per line.
            return std::max(
                1, static_cast<int>(std::floor((width() + columnGap_) /
                                               std::max(itemSize_.width + columnGap_, 1.0f))));
        case ListLayout::FlowVertical:
            return std::max(
                1, static_cast<int>(std::floor((height() + lineGap_) /
                                               std::max(itemSize_.height + lineGap_, 1.0f))));
        default:
            return 1;
    }
}

float List::ViewLength() const {
    return vertical() ? height() : width();
}

float List::LineLength() const {
    return vertical() ? itemSize_.height + lineGap_ : itemSize_.width + columnGap_;
}

float List::contentLength() const {
    if (virtual_) {
        const int perLine = ItemsPerLine();
        // Rounds up to whole lines: 10 items at 3 per line give (10 + 2) / 3 = 4. Each line length
        // includes a gap, so the one after the last line is subtracted below.
        const int lines = (numItems_ + perLine - 1) / perLine;
        const float gap = vertical() ? lineGap_ : columnGap_;
        return lines > 0 ? static_cast<float>(lines) * LineLength() - gap : 0.0f;
    }
    float end = 0.0f;
    for (int i = 0; i < numChildren(); ++i) {
        // The furthest end counts, not that of the last child, because a line may hold children of
        // different sizes.
        end = std::max(end, ChildStart(i) + ChildLength(i));
    }
    return end;
}

float List::MaxScroll() const {
    return std::max(0.0f, contentLength() - ViewLength());
}

float List::ChildStart(int index) const {
    const Element* child = children()[static_cast<std::size_t>(index)].get();
    return vertical() ? child->y() : child->x();
}

float List::ChildLength(int index) const {
    const Element* child = children()[static_cast<std::size_t>(index)].get();
    return vertical() ? child->height() : child->width();
}

void List::LayoutItems() {
    if (laying_ || virtual_) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    float lineExtent = 0.0f;
    for (const auto& child : children()) {
        const float w = child->width();
        const float h = child->height();
        switch (layout_) {
            case ListLayout::SingleColumn:
                child->SetXY(0.0f, y);
                y += h + lineGap_;
                break;
            case ListLayout::SingleRow:
                child->SetXY(x, 0.0f);
                x += w + columnGap_;
                break;
            case ListLayout::FlowHorizontal:
                // Wraps when the item would cross the edge: at width 250, with items of 100 and a
                // gap of 10, the third would span 220 to 320 and starts a new line. The x > 0 test
                // keeps an item wider than the list from leaving an empty line before it.
                if (x > 0.0f && x + w > width()) {
                    x = 0.0f;
                    y += lineExtent + lineGap_;
                    lineExtent = 0.0f;
                }
                child->SetXY(x, y);
                x += w + columnGap_;
                // The next line starts below the tallest item of this one.
                lineExtent = std::max(lineExtent, h);
                break;
            case ListLayout::FlowVertical:
                if (y > 0.0f && y + h > height()) {
                    y = 0.0f;
                    x += lineExtent + columnGap_;
                    lineExtent = 0.0f;
                }
                child->SetXY(x, y);
                y += h + lineGap_;
                lineExtent = std::max(lineExtent, w);
                break;
        }
    }
}

// Matches the children to the items in view at scroll_, then positions them. With renderAll false,
// the renderer runs only for children that now show a different item, which keeps scrolling cheap.
void List::UpdateWindow(bool renderAll) {
    if (!virtual_) {
        return;
    }
    DefaultItemSize();
    const int perLine = ItemsPerLine();
    const float line = std::max(LineLength(), 1.0f);
    const int firstLine = static_cast<int>(std::floor(scroll_ / line));
    const int first = std::min(firstLine * perLine, std::max(numItems_ - 1, 0));
    const int linesInView = static_cast<int>(std::ceil(ViewLength() / line)) + 1;
    const int count = std::clamp(numItems_ - first, 0, linesInView * perLine);
    const int shift = first - firstItem_;
    firstItem_ = first;

    laying_ = true;
    // A child keeps the item it shows while that item stays in view: the children that left
    // on one side move to the other and only they show other items, [staleBegin, staleEnd).
    int had = numChildren();
    int staleBegin = had;
    int staleEnd = had;
    // The window moved by at least its own size, so no child keeps its item and all of them are
    // stale.
    if (shift >= had || -shift >= had) {
        staleBegin = 0;
    } else if (shift > 0) {
        // With 5 children showing items 2 to 6 and a shift of 2, the first two go to the end.
        // Children 0 to 2 still show items 4 to 6, and children 3 and 4 must be rendered for items
        // 7 and 8.
        for (int i = 0; i < shift; ++i) {
            SetChildIndex(GetChildAt(0), had - 1);
        }
        staleBegin = had - shift;
    } else if (shift < 0) {
        for (int i = 0; i < -shift; ++i) {
            SetChildIndex(GetChildAt(had - 1), 0);
        }
        staleBegin = 0;
        staleEnd = -shift;
    }
    while (numChildren() > count) {
        RemoveChildToPoolAt(numChildren() - 1);
    }
    // Counted again after trimming: children from this index on come from the pool and are
    // rendered even when renderAll is false.
    had = numChildren();
    while (numChildren() < count) {
        AddItemFromPool();
    }
    laying_ = false;

    for (int i = 0; i < count; ++i) {
        const int item = first + i;
        const int lineIndex = item / perLine;
        const int column = item % perLine;
        Element* child = GetChildAt(i);
        if (vertical()) {
            child->SetXY(static_cast<float>(column) * (itemSize_.width + columnGap_),
                         static_cast<float>(lineIndex) * line);
        } else {
            child->SetXY(static_cast<float>(lineIndex) * line,
                         static_cast<float>(column) * (itemSize_.height + lineGap_));
        }
        const bool stale = i >= staleBegin && i < staleEnd;
        if ((renderAll || stale || i >= had) && itemRenderer_) {
            itemRenderer_(item, *child);
        }
    }
}

// [SECTION] Scrolling

void List::ScrollToView(int index, bool, bool setFirst) {
    const int count = numItems();
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    float start = 0.0f;
    float length = 0.0f;
    if (virtual_) {
        // The line arithmetic below reads itemSize_, so it must be measured first.
        DefaultItemSize();
        start = static_cast<float>(index / ItemsPerLine()) * LineLength();
        length = vertical() ? itemSize_.height : itemSize_.width;
    } else {
        start = ChildStart(index);
        length = ChildLength(index);
    }
    // Without setFirst, an item that is entirely in view causes no movement. Otherwise its start
    // becomes the scroll position, as far as MaxScroll allows: with scroll 100 and a view of 200,
    // an item from 280 to 330 scrolls the list to 280.
    if (setFirst || start < scroll_ || start + length > scroll_ + ViewLength()) {
        SetScrollPosition(start);
    }
}

void List::SetScrollPosition(float position) {
    scroll_ = std::clamp(position, 0.0f, MaxScroll());
    if (virtual_) {
        UpdateWindow(false);
    }
}

// In a virtual list the result is an item index, the first of the top line; in a plain list it is
// a child index. An empty list gives -1.
int List::GetFirstChildInView() const {
    if (virtual_) {
        if (numItems_ == 0) {
            return -1;
        }
        const float line = std::max(LineLength(), 1.0f);
        return std::min(static_cast<int>(std::floor(scroll_ / line)) * ItemsPerLine(),
                        numItems_ - 1);
    }
    for (int i = 0; i < numChildren(); ++i) {
        // An item that ends exactly at the scroll position counts as out of view.
        if (ChildStart(i) + ChildLength(i) > scroll_) {
            return i;
        }
    }
    return numChildren() > 0 ? numChildren() - 1 : -1;
}

// [SECTION] Selection

void List::SetSelectedIndex(int index) {
    // An index outside the items clears the selection.
    selectedIndex_ = index >= 0 && index < numItems() ? index : -1;
    ShowSelection();
}

void List::ShowSelection() {
    for (int i = 0; i < numChildren(); ++i) {
        if (auto* button = dynamic_cast<Button*>(GetChildAt(i))) {
            button->SetSelected(selectedIndex_ >= 0 && ChildIndexToItemIndex(i) == selectedIndex_);
        }
    }
}

void List::HandleClick(EventContext& context, Element* child) {
    // The click started on the list itself, not on an item.
    if (child == nullptr) {
        return;
    }
    const int item = ChildIndexToItemIndex(GetChildIndex(child));
    if (item < 0) {
        return;
    }
    if (dynamic_cast<Button*>(child) != nullptr) {
        // Selection changes before the listeners run, so they already see the clicked item as
        // selected.
        SetSelectedIndex(item);
    }
    // Item listeners get their own context, with the list as sender and the direct child as item.
    // A stop requested there is copied back so that the original click ends too.
    EventContext itemContext;
    itemContext.sender = this;
    itemContext.initiator = context.initiator;
    itemContext.item = child;
    onClickItem_.Call(itemContext);
    if (itemContext.propagationStopped) {
        context.StopPropagation();
    }
}

void List::HandleChildrenChanged() {
    LayoutItems();
}

void List::HandleSizeChanged() {
    if (virtual_) {
        // A larger view lowers MaxScroll, so the old position may now lie past the end.
        scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
        UpdateWindow(true);
    } else {
        LayoutItems();
    }
}

void List::Dispose() {
    if (isDisposed()) {
        return;
    }
    onClickItem_.Clear();
    itemRenderer_ = {};
    for (auto& [key, items] : pool_) {
        // Pooled items have no parent, so disposing the children would not reach them.
        for (const auto& item : items) {
            item->Dispose();
        }
    }
    pool_.clear();
    Component::Dispose();
}

}  // namespace platform::uikit
