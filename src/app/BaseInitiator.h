#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/MulticastDelegate.h"

// One step of start-up: loads a fixed list of assets and installs them. The engine that runs
// the steps is itself an initiator, so engines nest.
class BaseInitiator {
public:
    using LoaderComplete = platform::engine::Delegate<void()>;
    using LoaderProgress = platform::engine::Delegate<void(float progress)>;
    using LoaderError = platform::engine::Delegate<void(const std::string& msg)>;

    BaseInitiator() = default;
    virtual ~BaseInitiator() = default;
    BaseInitiator(const BaseInitiator&) = delete;
    BaseInitiator& operator=(const BaseInitiator&) = delete;

    // Raised once, when the initiator has finished.
    platform::engine::MulticastDelegate<void()> loaderCompleteHandler;
    platform::engine::MulticastDelegate<void(float)> loaderProgressHandler;
    platform::engine::MulticastDelegate<void(const std::string&)> loaderErrorHandler;
    // Set by startup; the engine sizes its overall progress with it.
    int assetCount = 0;
    std::vector<std::string> assets;

    // Prepares the asset list and the loader and sets assetCount. Throws
    // NotImplementedException here.
    virtual void startup(const std::any& data);
    virtual void StartLoad() {}
    // Detaches every listener, one entry at a time: complete, then error, then progress.
    virtual void destroy();
    // Throws NotImplementedException here.
    virtual std::string getName() const;
};
