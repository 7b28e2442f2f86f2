#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/framework/FGUIProxy.h"
#include "ui/framework/IGUIManager.h"

// Keeps one proxy per screen for the life of the program.
class FGUIManager : public IGUIManager {
public:
    ~FGUIManager() override;

    void Call(const UIKey& info, bool open) override;
    void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override;
    bool IsOpen(const UIKey& info) const override;
    void CloseAll(const std::vector<const UIKey*>& excludes) override;

    // Every screen ever opened, by instance key.
    std::map<std::string, std::unique_ptr<FGUIProxy>, std::less<>> instanceMap;
    // The screens open now (asked open and not closed since); always also in instanceMap.
    std::map<std::string, FGUIProxy*, std::less<>> showedMap;
};
