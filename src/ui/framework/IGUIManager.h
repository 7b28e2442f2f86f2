#pragma once

#include <memory>
#include <vector>

class UIKey;
class ProxyData;

class IGUIManager {
public:
    virtual ~IGUIManager() = default;
    virtual void Call(const UIKey& info, bool open) = 0;
    virtual void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) = 0;
    virtual bool IsOpen(const UIKey& info) const = 0;
    // Closes every open screen whose key object is not in `excludes`.
    virtual void CloseAll(const std::vector<const UIKey*>& excludes) = 0;
};
