/*
 * Opens or closes the mediator's own screen by passing its key to GUIManager; `info` is
 * dereferenced, so it must be set before either call.
 */
#include "ui/framework/GUIMediator.h"

#include "ui/framework/GUIManager.h"

void GUIMediator::HideSelf() {
    GUIManager::Call(*info, false);
}

void GUIMediator::ShowSelf() {
    GUIManager::Call(*info, true);
}
