#pragma once

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace Profile {
class UI_Profile;
class UI_ProfileInfo;
}  // namespace Profile

// The profile: head icon, display name, headshot-board place, kill and headshot totals, a
// head-icon chooser and the game's weapons with the owned ones marked. A new name is taken only
// while the backend login is active (it is sent at once); a chosen head icon is stored on the
// device, which also sends it as the avatar address.
class PlayerInfoMediator : public FGUIMediator {
public:
    // The shortest name the profile accepts.
    static constexpr int kMinNameLength = 3;

    Profile::UI_Profile& view();
    Profile::UI_ProfileInfo& info();

    void OnInit() override;
    void OnShow() override;
    Animations GetShowAnimation() override;
    void Update() override;

    void OnClickHead();
    void OnClickConfirmHead();
    void OnClickBack();
    void OnNameChanged();
    // Leaving the name input: a changed name of kMinNameLength up to the input's maximum
    // length is sent while logged in; anything else is ignored without a message.
    void OnNameFocusOut();
    void OnClickHeadIcon(int id);

    // The head-icon id in use, and the one marked in the chooser but not yet confirmed.
    int currentId = 0;
    int selectId = 0;

private:
    void ShowHead();
    void ShowStats();
    void FillHeadIcons();
    void FillWeapons();

    Profile::UI_Profile* _view = nullptr;
    BackKey backKey_;
};
