#include "platform/uikit/Button.h"

#include "platform/engine/AudioClip.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UIConfig.h"

namespace platform::uikit {

Button::Button() : Component(ElementKind::Button) {}

void Button::SetTitle(std::string_view title) {
    title_ = std::string(title);
    if (Element* part = GetChild("title"); part != nullptr && part != this) {
        part->SetText(title_);
    }
}

void Button::SetIcon(std::string_view icon) {
    icon_ = std::string(icon);
    if (Element* part = GetChild("icon")) {
        part->SetIcon(icon_);
    }
}

void Button::SetSelected(bool selected) {
    if (selected_ == selected) {
        return;
    }
    // Stored before the controller is touched, so the page change it reports back finds the state
    // already matching. Deselecting leaves the controller's page as it is.
    selected_ = selected;
    ShowState();
    if (selected && relatedController_ != nullptr && relatedPage_ >= 0 &&
        relatedPage_ < relatedController_->pageCount()) {
        relatedController_->SetSelectedIndex(relatedPage_);
    }
}

void Button::ShowState() {
    if (Controller* state = GetController("button"); state != nullptr && state->pageCount() > 1) {
        const int down = state->GetPageIndex("down");
        const int up = state->GetPageIndex("up");
        // Page names win over positions; without them, page 1 is down and page 0 is up.
        state->SetSelectedIndex(selected_ ? (down >= 0 ? down : 1) : (up >= 0 ? up : 0));
    }
}

void Button::SetRelatedController(Controller* controller, int page) {
    const auto listener = EventListener::Callback0::Bind<&Button::RelatedPageChanged>(this);
    // The old controller must drop its listener before the pointer is replaced, or it would go on
    // calling this button.
    if (relatedController_ != nullptr) {
        relatedController_->onChanged().Remove(listener);
    }
    relatedController_ = controller;
    relatedPage_ = controller != nullptr ? page : -1;
    if (controller != nullptr) {
        controller->onChanged().Add(listener);
        // Takes on the state of the current page at once instead of waiting for the next change.
        RelatedPageChanged();
    }
}

void Button::RelatedPageChanged() {
    if (relatedController_ != nullptr) {
        const bool selected = relatedController_->selectedIndex() == relatedPage_;
        if (selected != selected_) {
            // Set directly, not through SetSelected, which could select a page again from inside
            // the controller's own notification.
            selected_ = selected;
            ShowState();
        }
    }
}

void Button::ConstructExtension() {
    // The parts show what the descriptor gave the button, or give it theirs. Labels align as
    // their package says (a button's texts default to the middle there).
    if (Element* part = GetChild("title")) {
        if (title_.empty()) {
            title_ = part->text();
        } else {
            part->SetText(title_);
        }
    }
    if (Element* part = GetChild("icon")) {
        if (icon_.empty()) {
            icon_ = part->icon();
        } else {
            part->SetIcon(icon_);
        }
    }
    ShowState();
}

void Button::HandleClick(EventContext& context, Element*) {
    if (context.byTouch) {
        UIConfig::PlaySound(sound_, soundVolumeScale_);
    }
    if (!changeStateOnClick_ || mode_ == ButtonMode::Common) {
        return;
    }
    // Clicking a selected radio button neither deselects it nor raises a change.
    if (mode_ == ButtonMode::Radio && selected_) {
        return;
    }
    SetSelected(mode_ == ButtonMode::Radio ? true : !selected_);
    EventContext changed;
    changed.sender = this;
    changed.initiator = this;
    onChanged_.Call(changed);
}

void Button::Dispose() {
    if (isDisposed()) {
        return;
    }
    // Detaches while the controller can still be reached, since its listener is bound to this
    // object.
    SetRelatedController(nullptr, -1);
    onChanged_.Clear();
    Component::Dispose();
}

}  // namespace platform::uikit
