#pragma once

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace GameSetting {
class UI_GameSetting;
}

// The settings pop-up: music, sound effects, auto-shoot and look sensitivity, each stored and
// announced the moment it changes, and two buttons whose meaning depends on where the pop-up
// is: in the lobby (the hall is open) more games and quit, in a battle restart and back to the
// lobby. The place is decided at each show.
class GameSettingMediator : public FGUIMediator {
public:
    // The lowest sensitivity announced; the stored value may be lower.
    static constexpr float kMinAnnouncedSensitivity = 0.05f;
    // Seconds between forgetting the backend credentials and quitting.
    static constexpr float kQuitDelay = 0.1f;
    static constexpr const char* kQuitInvoke = "QuitApplication";

    GameSetting::UI_GameSetting& view();

    void OnShow() override;
    Animations GetShowAnimation() override;
    // The back key closes the pop-up.
    void Update() override;

    void OnMusicChanged();
    void OnSoundChanged();
    void OnAutoShootChanged();
    void OnSensitivityChanged();
    // The two navigation buttons; what they do depends on the place.
    void OnClickHigh();
    void OnClickLow();
    void OnClickClose();

    // True when the last show found the hall open.
    bool inLobby = true;
    GameSetting::UI_GameSetting* _view = nullptr;

private:
    BackKey backKey_;
};
