#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/framework/IGUIManager.h"

namespace platform::uikit {
class Component;
}

// The one way game code opens and closes screens. An FGUIManager is made on first use.
class GUIManager {
public:
    static IGUIManager& impl();
    static void SetImpl(std::unique_ptr<IGUIManager> impl);

    static void InitLayer(platform::uikit::Component& root, std::span<const std::string> layerIds);
    static void Call(const UIKey& info, bool open);
    static void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data);
    static void CloseAll(const std::vector<const UIKey*>& excludes);
    static bool isOpen(const UIKey& info);
};
