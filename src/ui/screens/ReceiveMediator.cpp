/*
 * Puts up one shared reward pop-up and holds the opener's callback until the pop-up is closed.
 * Show creates or reuses the view, stores the callback, attaches the view to its layer, starts the
 * opening animation and fills in the icon and count. Close detaches the view and then runs the
 * callback once. Both work on the static view and callBack, which a process reset clears without
 * running the callback.
 */
#include "ui/screens/ReceiveMediator.h"

#include <string>

#include "ads/AdNetworksManager.h"
#include "app/AudioManager.h"
#include "app/Global.h"
#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/LayerIDS.h"
#include "ui/framework/LayerManager.h"
#include "ui/generated/Common/UI_Btn_Back1.h"
#include "ui/generated/Common/UI_Received.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

using platform::engine::Debug;

std::shared_ptr<Common::UI_Received> ReceiveMediator::view;
ReceiveMediator::CallBack ReceiveMediator::callBack;

namespace {

const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] {
        ReceiveMediator::view.reset();
        ReceiveMediator::callBack = nullptr;
    });
    return true;
}();

void PlayEffectClip() {
    Common::UI_Received* received = ReceiveMediator::view.get();
    // The effect can start after the opening transition, and a reset may have dropped the view by
    // then.
    if (received == nullptr) {
        return;
    }
    if (platform::uikit::MovieClip* clip = received->m_MovieClip3) {
        clip->SetVisible(true);
        clip->onPlayEnd().Set([clip] { clip->SetVisible(false); });
        clip->SetPlaySettings(0, -1, 1, -1);
    }
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->PlayEffect(SoundType::getReward);
    }
}

}  // namespace

void ReceiveMediator::Show(const Award& award, CallBack callBack_) {
    (void)kResetRegistered;
    if (view == nullptr) {
        view = Common::UI_Received::CreateInstance();
    }
    ILayer* layer = LayerManager::GetLayer(LayerIDS::Pop2);
    if (view == nullptr || layer == nullptr) {
        // Without the pop-up the player could never close it; pay at once rather than lose the
        // reward.
        Debug::LogError(
            "ReceiveMediator: cannot show the reward receipt (Common/Received or "
            "layer " +
            std::string(LayerIDS::Pop2) + " missing); paid at once");
        if (callBack_) {
            callBack_();
        }
        return;
    }
    callBack = std::move(callBack_);

    layer->addChildToLayer(*view);
    // The view is reused, so the clip is hidden until PlayEffectClip shows it again.
    if (view->m_MovieClip3 != nullptr) {
        view->m_MovieClip3->SetVisible(false);
    }
    if (view->m_t0 != nullptr) {
        view->m_t0->Play(&PlayEffectClip);
    } else {
        PlayEffectClip();
    }
    if (view->m_Btn_Back1 != nullptr) {
        view->m_Btn_Back1->onClick().Set(&ReceiveMediator::Close);
    }

    const auto item = DictManager::Get<config::item::ItemInfo>(award.id);
    // A missing item only leaves the icon address empty; the count is still set and the callback
    // still runs on closing.
    if (item == nullptr) {
        Debug::LogWarning("ReceiveMediator: no item " + std::to_string(award.id) +
                          " in the item table");
    }
    if (view->m_Rewards != nullptr) {
        view->m_Rewards->SetUrl(item != nullptr ? Global::IconPath + item->icon : std::string());
    }
    if (view->m_Number_Text != nullptr) {
        view->m_Number_Text->SetText("x" + std::to_string(award.count));
    }
    view->MakeFullScreen();
}

void ReceiveMediator::Close() {
    if (AdNetworksManager* ads = AdNetworksManager::instance) {
        if (ads->IsPartnerAdsVideoReady()) {
            ads->ShowInterstitial([] {});
        }
    }
    // Only the detaching is skipped when the pop-up is not showing; a pending callback below still
    // runs.
    if (view != nullptr && view->parent() != nullptr) {
        if (ILayer* layer = LayerManager::GetLayer(LayerIDS::Pop2)) {
            layer->removeChildFromLayer(*view);
        } else {
            view->RemoveFromParent();
        }
    }
    // Taken before running, so a second close cannot pay the same reward twice.
    CallBack pending = std::move(callBack);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly. This is
    // done before the call, so a callback that opens the next receipt keeps the one it stores.
    callBack = nullptr;
    if (pending) {
        pending();
    }
}

bool ReceiveMediator::IsShowing() {
    return view != nullptr && view->parent() != nullptr;
}
