#pragma once

#include <memory>

#include "ui/framework/ProxyData.h"
#include "ui/framework/UIKey.h"

#include "platform/engine/Behaviour.h"

namespace platform::uikit {
class Component;
}

// A screen's logic. It lives on the engine object of the screen's root component, so it also
// gets the engine's per-frame update.
class GUIMediator : public platform::engine::Behaviour {
public:
    virtual void OnInit() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDestroy() override {}

    void HideSelf();
    void ShowSelf();

    const UIKey* info = nullptr;
    platform::uikit::Component* __view = nullptr;
    std::shared_ptr<ProxyData> _data;
};
