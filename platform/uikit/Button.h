#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Component.h"
#include "platform/uikit/PackageData.h"

namespace platform::engine {
class AudioClip;
}

namespace platform::uikit {

// A component that is clicked: a title and an icon (shown by its parts "title" and "icon" when
// it has them), a selected state and a click sound. ButtonMode: a common button only reports a
// click, a check button toggles its selected state, a radio button selects itself. A state change
// made by a click raises onChanged; SetSelected made by code raises nothing. A controller named
// "button" follows the state (page 0 up, page 1 down/selected).
class Button : public Component {
public:
    Button();

    std::string title() const { return title_; }
    void SetTitle(std::string_view title);
    std::string text() const override { return title_; }
    void SetText(std::string_view text) override { SetTitle(text); }
    std::string icon() const override { return icon_; }
    void SetIcon(std::string_view icon) override;

    bool selected() const { return selected_; }
    void SetSelected(bool selected);
    ButtonMode mode() const { return mode_; }
    void SetMode(ButtonMode mode) { mode_ = mode; }
    // A click selects page `page` of `controller` (of the parent), and the button is selected
    // exactly while that page is; null detaches.
    void SetRelatedController(Controller* controller, int page);
    Controller* relatedController() const { return relatedController_; }
    int relatedPage() const { return relatedPage_; }
    // Whether a click changes the selected state (true unless set).
    bool changeStateOnClick() const { return changeStateOnClick_; }
    void SetChangeStateOnClick(bool value) { changeStateOnClick_ = value; }

    // The sound of this button's clicks; null means the toolkit's button sound (UIConfig).
    const std::shared_ptr<engine::AudioClip>& sound() const { return sound_; }
    void SetSound(std::shared_ptr<engine::AudioClip> clip) { sound_ = std::move(clip); }
    float soundVolumeScale() const { return soundVolumeScale_; }
    void SetSoundVolumeScale(float scale) { soundVolumeScale_ = scale; }

    EventListener& onChanged() { return onChanged_; }

    void Dispose() override;

protected:
    void ConstructExtension() override;
    void HandleClick(EventContext& context, Element* child) override;

private:
    void ShowState();
    void RelatedPageChanged();

    std::string title_;
    std::string icon_;
    bool selected_ = false;
    ButtonMode mode_ = ButtonMode::Common;
    bool changeStateOnClick_ = true;
    std::shared_ptr<engine::AudioClip> sound_;
    float soundVolumeScale_ = 1.0f;
    Controller* relatedController_ = nullptr;
    int relatedPage_ = -1;
    EventListener onChanged_;
};

}  // namespace platform::uikit
