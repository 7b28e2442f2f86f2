/*
 * Fills the settings pop-up from the saved archive, writes changes back as controls are used, and
 * gives two navigation buttons a meaning that depends on where the pop-up was opened. OnShow comes
 * first: it fixes inLobby, binds the controls and loads their values, and the click handlers rely
 * on that flag until the next show. The setting handlers update the archive and then pass the
 * change on through the event bus or directly to the running managers. Leaving for another scene
 * goes through LoadingScenesManager, after which the pop-up hides itself.
 */
#include "ui/screens/GameSettingMediator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/AudioManager.h"
#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "app/LoadingScenesManager.h"
#include "battle/ChangeControlMotion.h"
#include "config/DictManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/GameSetting/UI_GameSetting.h"
#include "ui/generated/GameSetting/UI_Setting.h"
#include "ui/screens/ScreenFit.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Slider.h"

using platform::uikit::EventListener;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

}  // namespace

GameSetting::UI_GameSetting& GameSettingMediator::view() {
    // The cast runs once and its result is cached in _view for later calls. A root of another type
    // throws here, so callers can use the reference without a null check.
    if (_view == nullptr) {
        _view = dynamic_cast<GameSetting::UI_GameSetting*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the settings screen's root is not the GameSetting component");
        }
    }
    return *_view;
}

FGUIMediator::Animations GameSettingMediator::GetShowAnimation() {
    return {view().m_t0};
}

// [SECTION] Show

void GameSettingMediator::OnShow() {
    // Armed at show, so the key press that brought the pop-up up is not read by Update as a
    // request to close it.
    backKey_.Arm();
    // Must be set before the button titles below are chosen, and OnClickHigh and OnClickLow follow
    // the same value, so title and action agree.
    inLobby = GUIManager::isOpen(UINames::HALL_UI);
    GameSetting::UI_Setting& setting = *view().m_Setting;

    const auto close = EventListener::Callback0::Bind<&GameSettingMediator::OnClickClose>(this);
    setting.m_back->onClick().Set(close);
    view().m_Btn_Back->onClick().Set(close);
    setting.m_Btn_GameSetting->onChanged().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnMusicChanged>(this));
    setting.m_Btn_GameSetting1->onChanged().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnSoundChanged>(this));
    setting.m_Btn_GameSetting2->onChanged().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnAutoShootChanged>(this));
    setting.m_Slider->onChanged().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnSensitivityChanged>(this));
    setting.m_Btn_H->onClick().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnClickHigh>(this));
    setting.m_Btn_L->onClick().Set(
        EventListener::Callback0::Bind<&GameSettingMediator::OnClickLow>(this));

    ScreenFit::Apply(setting);

    const ArchiveData& archive = ArchiveData::GetInstance();
    setting.m_Btn_GameSetting->SetSelected(archive.GetMusicIsOn());
    setting.m_Btn_GameSetting1->SetSelected(archive.GetSoundIsOn());
    setting.m_Btn_GameSetting2->SetSelected(archive.GetAutoShootIsOn());
    // The archive holds a fraction and the slider a percentage: 0.35 is shown as 35, and
    // OnSensitivityChanged divides by 100 on the way back.
    setting.m_Slider->SetValue(archive.GetSensivityValue() * 100.0);

    setting.m_Btn_H->SetTitle(DictManager::GetLanguage(inLobby ? "m_moreGame" : "m_restartGame"));
    setting.m_Btn_L->SetTitle(DictManager::GetLanguage(inLobby ? "m_quitGame" : "m_backGame"));
}

// [SECTION] Settings, stored at once and announced

void GameSettingMediator::OnMusicChanged() {
    const bool on = view().m_Setting->m_Btn_GameSetting->selected();
    // Stored before the event goes out, so a listener that reads the archive finds the new state.
    // The audio manager may not exist, and then only the archive and the event carry the change.
    ArchiveData::GetInstance().SetMusicIsOn(on);
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->SetIsMusicVolumeOn(on);
    }
    Bus().TriggerEvent(EventStringEnum::OnMusicChanged);
}

void GameSettingMediator::OnSoundChanged() {
    const bool on = view().m_Setting->m_Btn_GameSetting1->selected();
    ArchiveData::GetInstance().SetSoundIsOn(on);
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->SetIsSoundVolumeOn(on);
    }
    Bus().TriggerEvent(EventStringEnum::OnVolumeChanged);
}

void GameSettingMediator::OnAutoShootChanged() {
    // The stored value is inverted; the toggle's own state is not read.
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetAutoShootIsOn(!archive.GetAutoShootIsOn());
    // In a battle its button shows the new state at once; in the lobby the next battle reads it.
    if (ChangeControlMotion::Instance != nullptr) {
        ChangeControlMotion::Instance->UpdateAutoUI();
    }
}

// A slider at 3 gives v = 0.03: listeners receive 0.05, while the archive keeps 0.03, so the
// slider returns to 3 at the next show.
void GameSettingMediator::OnSensitivityChanged() {
    const float v = static_cast<float>(view().m_Setting->m_Slider->value() / 100.0);
    platform::engine::Debug::Log(std::to_string(v));
    // Announced no lower than the minimum so the look never stops; stored as set.
    Bus().TriggerEvent(EventStringEnum::OnSensitivityValueChanged,
                       std::max(v, kMinAnnouncedSensitivity));
    ArchiveData::GetInstance().SetSensivityValue(v);
}

// [SECTION] Navigation

void GameSettingMediator::OnClickHigh() {
    if (inLobby) {
        // Returns without HideSelf, so the pop-up is still open when the player comes back from
        // the page.
        platform::engine::Application::OpenURL(GameConfig::DeveloperPage());
        return;
    }
    LoadingScenesManager::GetInstance().ReloadNowScene();
    HideSelf();
}

void GameSettingMediator::OnClickLow() {
    if (inLobby) {
        if (BackendManager::instance != nullptr) {
            // Credentials are cleared first and the quit follows kQuitDelay later, rather than in
            // the same call.
            BackendManager::instance->ClearBackendData();
        }
        // Invokes run on while the pop-up is closed.
        Invoke(kQuitInvoke, kQuitDelay, [] { LoadingScenesManager::GetInstance().QuitGame(); });
        return;
    }
    // Checked afresh, since inLobby only tells what was true at the last show; a hall that is
    // already open is not requested twice.
    if (!GUIManager::isOpen(UINames::HALL_UI)) {
        GUIManager::Call(UINames::HALL_UI, true);
    }
    if (LoadingOnces::Instance != nullptr) {
        // Set before LoadMainScene, so the flag is already in place when the load begins.
        LoadingOnces::Instance->isShowAdsFromSettlement = true;
    }
    LoadingScenesManager::GetInstance().LoadMainScene();
    // The battle stopped the lobby music; the hall is not reopened through start-up, which
    // is what starts it otherwise.
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
    }
    HideSelf();
}

void GameSettingMediator::OnClickClose() {
    HideSelf();
}

void GameSettingMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickClose();
    }
}
