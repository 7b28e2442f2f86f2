#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/EventListener.h"

namespace platform::uikit {

class Component;

// Pages of a component, one selected at a time. Changing the page raises onChanged with the
// owner as sender and this controller in the context.
class Controller {
public:
    Controller(Component* owner, std::string name, std::vector<std::string> pages);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // UIError for an index outside 0..pageCount()-1.
    const std::string& GetPageName(int index) const;
    // -1 for an unknown page name.
    int GetPageIndex(std::string_view pageName) const;

    // -1 only for a controller without pages.
    int selectedIndex() const { return selectedIndex_; }
    int previousIndex() const { return previousIndex_; }
    // UIError naming the controller for an index outside 0..pageCount()-1. Selecting the
    // current page again changes nothing and raises nothing.
    void SetSelectedIndex(int index);
    // Empty for a controller without pages.
    const std::string& selectedPage() const;
    // UIError for an unknown page name.
    void SetSelectedPage(std::string_view pageName);

    EventListener& onChanged() { return onChanged_; }
    // Detaches listeners (the owner is being disposed).
    void Dispose() { onChanged_.Clear(); }

private:
    Component* owner_;
    std::string name_;
    std::vector<std::string> pages_;
    int selectedIndex_ = -1;
    int previousIndex_ = -1;
    EventListener onChanged_;
};

}  // namespace platform::uikit
