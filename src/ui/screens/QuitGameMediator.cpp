/*
 * Wires the quit dialog's buttons when it is shown and pairs the banner with a matching page
 * layout. OnShow arms the back key and binds the listeners; after that Update polls the key and
 * treats a press as the close button. The close and more-games buttons both pass through
 * OnClickClose, so the banner is hidden on either path, while quitting goes straight to the
 * platform.
 */
#include "ui/screens/QuitGameMediator.h"

#include <stdexcept>

#include "ads/AdNetworksManager.h"
#include "app/GameConfig.h"
#include "ui/generated/QuitGame/UI_QuitGame.h"

#include "platform/engine/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"

using platform::uikit::EventListener;

QuitGame::UI_QuitGame& QuitGameMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<QuitGame::UI_QuitGame*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the quit screen's root is not the QuitGame component");
        }
    }
    return *_view;
}

void QuitGameMediator::OnShow() {
    backKey_.Arm();
    view().m_close->onClick().Set(
        EventListener::Callback0::Bind<&QuitGameMediator::OnClickClose>(this));
    const auto more = EventListener::Callback0::Bind<&QuitGameMediator::OnClickMoreGames>(this);
    view().m_morGameBtn->onClick().Set(more);
    view().m_morGameBtn1->onClick().Set(more);
    const auto quit = EventListener::Callback0::Bind<&QuitGameMediator::OnClickQuit>(this);
    view().m_quitGameBtn->onClick().Set(quit);
    view().m_quitGameBtn1->onClick().Set(quit);

    // The banner's state is read once per showing, so a banner that loads later leaves page 1 in
    // place until the next OnShow.
    AdNetworksManager* ads = AdNetworksManager::instance;
    if (ads != nullptr && ads->_isBannerLoaded) {
        view().m_c1->SetSelectedIndex(0);
        ads->ShowBanner();
    } else {
        view().m_c1->SetSelectedIndex(1);
    }
}

void QuitGameMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickClose();
    }
}

void QuitGameMediator::OnClickClose() {
    if (AdNetworksManager* ads = AdNetworksManager::instance) {
        ads->HideBanner();
    }
    HideSelf();
}

void QuitGameMediator::OnClickMoreGames() {
    OnClickClose();
    platform::engine::Application::OpenURL(GameConfig::DeveloperPage());
}

void QuitGameMediator::OnClickQuit() {
    platform::engine::Application::Quit();
}
