#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/framework/FGUIProxy.h"
#include "ui/framework/IGUIManager.h"

// Keeps one proxy per screen for the life of the program.
class FGUIManager : public IGUIManager {
public:
    FGUIManager();
    ~FGUIManager() override;

    void Call(const UIKey& info, bool open) override;
    void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override;
    bool IsOpen(const UIKey& info) const override;
    void CloseAll(const std::vector<const UIKey*>& excludes) override;

    // Every screen ever opened, by instance key.
    std::map<std::string, std::unique_ptr<FGUIProxy>, std::less<>> instanceMap;
    // The screens open now (asked open and not closed since), in the order they were opened;
    // always also in instanceMap, whose keys the views point into. A flat list: there are a
    // dozen screens, and opening a cached screen then allocates nothing.
    std::vector<std::pair<std::string_view, FGUIProxy*>> showedMap;

private:
    std::vector<std::pair<std::string_view, FGUIProxy*>>::iterator FindShowed(
        std::string_view instanceKey);
};
