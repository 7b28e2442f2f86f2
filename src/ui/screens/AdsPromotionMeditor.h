#pragma once

#include <memory>

#include "online/HighlyPromotionGameInfo.h"

#include "platform/engine/Behaviour.h"

namespace platform::uikit {
class Button;
class Component;
class ImageLoader;
}  // namespace platform::uikit

// The promotion icon of a screen's top bar: shows one of the makers' other games from the
// promotion feed, moves on to the next every 5 seconds, and opens that game's store page when
// pressed. It stays hidden until the feed yields a game with a picture.
class AdsPromotionMeditor : public platform::engine::Behaviour {
public:
    // Adds the behaviour to an advertisement-icon component (once; a second call returns the
    // first) and binds it. Null for a null component.
    static AdsPromotionMeditor* AttachTo(platform::uikit::Component* adIcon);

    // Binds to the component's button "adBtn" and its loader "Ad_icon", hides the button and
    // shows the feed's next game.
    void Init(platform::uikit::Component& view);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Takes the feed's next game and shows it when it has a picture.
    void Refresh();
    void OnClickIcon();
    // Whether a game is on the icon now.
    bool IsShowing() const { return shown_; }

    std::shared_ptr<HighlyPromotionGameInfo> _adsMessageItem;
    float _updateSpakeTime = 5.0f;
    float _nextUpdateTime = 2.0f;
    bool _isStartTiming = false;
    platform::uikit::ImageLoader* _iconImage = nullptr;
    platform::uikit::Button* _iconBtn = nullptr;
    platform::uikit::Component* view = nullptr;

private:
    void ChangePicture();
    // A feed change (new text or a newly arrived icon) while nothing is shown yet.
    void OnFeedChanged();

    bool shown_ = false;
};
