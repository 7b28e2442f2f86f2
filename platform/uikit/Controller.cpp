/*
 * Keeps a list of page names and the index of the selected one, and raises the change event when
 * that index moves. Selecting by name is first resolved to an index and then goes through the
 * selection by index, so both routes share one range check, one no-change rule and one event.
 */
#include "platform/uikit/Controller.h"

#include "platform/uikit/Component.h"
#include "platform/uikit/UIError.h"

namespace platform::uikit {

namespace {
// Gives selectedPage() an object with static lifetime to refer to when no page is selected.
const std::string kNoPage;
}

// The test reads the member pages_, since the parameter has been moved from by then.
Controller::Controller(Component* owner, std::string name, std::vector<std::string> pages)
    : owner_(owner),
      name_(std::move(name)),
      pages_(std::move(pages)),
      selectedIndex_(pages_.empty() ? -1 : 0) {}

const std::string& Controller::GetPageName(int index) const {
    if (index < 0 || index >= pageCount()) {
        throw UIError("Controller \"" + name_ + "\" has no page " + std::to_string(index));
    }
    return pages_[static_cast<std::size_t>(index)];
}

int Controller::GetPageIndex(std::string_view pageName) const {
    // With duplicate names the first page wins.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] == pageName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Controller::SetSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) {
        throw UIError("Controller \"" + name_ + "\"" +
                      (owner_ != nullptr ? " of \"" + owner_->name() + "\"" : std::string()) +
                      " has no page " + std::to_string(index) + " (it has " +
                      std::to_string(pageCount()) + ")");
    }
    if (index == selectedIndex_) {
        return;
    }
    // Both indexes are stored before the event, so a listener going from page 0 to 2 already reads
    // previousIndex() 0 and selectedIndex() 2.
    previousIndex_ = selectedIndex_;
    selectedIndex_ = index;
    EventContext context;
    context.sender = owner_;
    context.initiator = owner_;
    context.controller = this;
    onChanged_.Call(context);
}

const std::string& Controller::selectedPage() const {
    return selectedIndex_ < 0 ? kNoPage : pages_[static_cast<std::size_t>(selectedIndex_)];
}

void Controller::SetSelectedPage(std::string_view pageName) {
    const int index = GetPageIndex(pageName);
    if (index < 0) {
        throw UIError("Controller \"" + name_ + "\" has no page \"" + std::string(pageName) + "\"");
    }
    SetSelectedIndex(index);
}

}  // namespace platform::uikit
