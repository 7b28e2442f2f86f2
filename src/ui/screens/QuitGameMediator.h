#pragma once

#include "ui/framework/FGUIMediator.h"
#include "ui/screens/BackKey.h"

namespace QuitGame {
class UI_QuitGame;
}

// The dialog that asks before the game ends. It shows the rectangle banner while it is open
// (page 0 leaves room for it; page 1 is the layout without a banner).
class QuitGameMediator : public FGUIMediator {
public:
    QuitGame::UI_QuitGame& view();

    void OnShow() override;
    void Update() override;

    // Hides the banner and closes the dialog.
    void OnClickClose();
    // Closes, then opens the makers' page of games in the store.
    void OnClickMoreGames();
    // Ends the application at once.
    void OnClickQuit();

private:
    QuitGame::UI_QuitGame* _view = nullptr;
    BackKey backKey_;
};
