#pragma once

#include <memory>

#include "ui/framework/ProxyData.h"
#include "ui/framework/UIKey.h"

namespace platform::uikit {
class Component;
}

// Owns a screen's view and lifecycle; the base keeps the key, the last open argument and
// whether an open request is pending.
class GUIProxy {
public:
    virtual ~GUIProxy() = default;

    virtual void Init(const UIKey& info) { this->info = &info; }
    virtual void Show(std::shared_ptr<ProxyData> data) {
        _data = std::move(data);
        _showing = true;
    }
    virtual void Hide() { _showing = false; }
    virtual void Destroy() {}

    const UIKey* info = nullptr;
    std::shared_ptr<platform::uikit::Component> _view;
    bool _showing = false;
    std::shared_ptr<ProxyData> _data;
    bool _inited = false;
};
