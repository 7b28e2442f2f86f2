#include "ui/screens/AdsPromotionMeditor.h"

#include <string>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/PromotionGameManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/ImageLoader.h"

using platform::uikit::EventListener;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

}  // namespace

AdsPromotionMeditor* AdsPromotionMeditor::AttachTo(platform::uikit::Component* adIcon) {
    if (adIcon == nullptr) {
        return nullptr;
    }
    platform::engine::GameObject& host = *adIcon->gameObject();
    if (auto* existing = host.GetComponent<AdsPromotionMeditor>()) {
        return existing;
    }
    auto* icon = host.AddComponent<AdsPromotionMeditor>();
    icon->Init(*adIcon);
    return icon;
}

void AdsPromotionMeditor::Init(platform::uikit::Component& view_) {
    view = &view_;
    _iconBtn = view_.GetChildAs<platform::uikit::Button>("adBtn");
    _iconImage = _iconBtn != nullptr ? _iconBtn->GetChildAs<platform::uikit::ImageLoader>("Ad_icon")
                                     : nullptr;
    if (_iconBtn != nullptr) {
        _iconBtn->SetVisible(false);
        _iconBtn->onClick().Set(
            EventListener::Callback0::Bind<&AdsPromotionMeditor::OnClickIcon>(this));
    }
    Refresh();
}

void AdsPromotionMeditor::OnEnable() {
    // The feed announces every new text and every icon that arrives with the second event;
    // listening to it too lets an icon that was empty at start-up fill in.
    const auto changed = Callback<>::Bind<&AdsPromotionMeditor::OnFeedChanged>(this);
    Bus().RemoveEventListener(EventStringEnum::OnCommonRecommentedIconChanged, changed);
    Bus().AddEventListener(EventStringEnum::OnCommonRecommentedIconChanged, changed);
    Bus().RemoveEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, changed);
    Bus().AddEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, changed);
}

void AdsPromotionMeditor::OnDisable() {
    const auto changed = Callback<>::Bind<&AdsPromotionMeditor::OnFeedChanged>(this);
    Bus().RemoveEventListener(EventStringEnum::OnCommonRecommentedIconChanged, changed);
    Bus().RemoveEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, changed);
}

void AdsPromotionMeditor::Refresh() {
    PromotionGameManager* feed = PromotionGameManager::instance;
    if (feed == nullptr) {
        return;
    }
    // A game whose picture has not arrived is passed over: showing it would leave the icon on
    // the previous game's picture while a press opened this one's page, and the rotation would
    // stop there.
    const std::size_t games = feed->GetMoreGameIconListWithOutSelf().size();
    for (std::size_t tried = 0; tried < games; ++tried) {
        auto next = feed->GetIconAdsMessageItem();
        if (next != nullptr && next->highlyGameIconTexture != nullptr) {
            _adsMessageItem = std::move(next);
            ChangePicture();
            return;
        }
    }
    if (shown_) {
        // Nothing else to show yet: keep this game and look again after the interval.
        _isStartTiming = true;
        _nextUpdateTime = platform::engine::Time::time() + _updateSpakeTime;
    }
}

void AdsPromotionMeditor::ChangePicture() {
    if (_iconImage == nullptr || _iconBtn == nullptr) {
        return;
    }
    _iconImage->SetVisible(true);
    _iconImage->SetTexture(_adsMessageItem->highlyGameIconTexture);
    _iconBtn->SetVisible(true);
    shown_ = true;
    _isStartTiming = true;
    _nextUpdateTime = platform::engine::Time::time() + _updateSpakeTime;
}

void AdsPromotionMeditor::Update() {
    if (_isStartTiming && platform::engine::Time::time() > _nextUpdateTime) {
        _isStartTiming = false;
        Refresh();
    }
}

void AdsPromotionMeditor::OnFeedChanged() {
    if (!shown_) {
        Refresh();
    }
}

void AdsPromotionMeditor::OnClickIcon() {
    if (!shown_ || _adsMessageItem == nullptr) {
        return;
    }
    const std::string link =
        PromotionGameManager::StorePageLink(_adsMessageItem->highlyGamePackageId);
    if (!link.empty()) {
        platform::engine::Application::OpenURL(link);
    }
}
