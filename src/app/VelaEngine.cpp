/*
 * Drives a list of initiators strictly in turn. startup() prepares them all and sums their assets;
 * __tryNext() then subscribes to the next one and starts it. Its completion leads back to
 * __tryNext() until the list is used up and the engine raises its own completion. Progress and
 * errors travel up through the same handlers, so one engine can serve as an initiator of another.
 */
#include "app/VelaEngine.h"

#include <algorithm>
#include <stdexcept>

VelaEngine::~VelaEngine() {
    // An initiator still running must not call back into a gone engine.
    if (__currentInitiator) {
        __currentInitiator->loaderProgressHandler.Remove(
            LoaderProgress::Bind<&VelaEngine::OnInitiatorProgress>(this));
        __currentInitiator->loaderErrorHandler.Remove(
            LoaderError::Bind<&VelaEngine::OnInitiatorError>(this));
        __currentInitiator->loaderCompleteHandler.Remove(
            LoaderComplete::Bind<&VelaEngine::OnInitiatorComplete>(this));
    }
}

void VelaEngine::AddInitiator(std::shared_ptr<BaseInitiator> value) {
    if (std::find(__list.begin(), __list.end(), value) != __list.end()) {
        throw std::runtime_error("重复添加！");
    }
    __list.push_back(std::move(value));
}

void VelaEngine::startup(const std::any& data) {
    __data = data;
    __index = 0;
    allCount = 0;
    currentCount = 0;
    for (const auto& initiator : __list) {
        if (auto* child = dynamic_cast<VelaEngine*>(initiator.get())) {
            // Must be set before the child's startup(), which would otherwise begin loading at
            // once instead of waiting for StartLoad().
            child->nested_ = true;
        }
        initiator->startup(std::any{});
        allCount += initiator->assetCount;
    }
    assetCount = allCount;
    if (!nested_) {
        __tryNext();
    }
}

void VelaEngine::StartLoad() {
    if (nested_) {
        __tryNext();
    }
}

void VelaEngine::__tryNext() {
    if (__index < static_cast<int>(__list.size())) {
        __currentInitiator = __list[static_cast<std::size_t>(__index)];
        ++__index;
        // Subscribed before StartLoad(), so that an event raised during that call is not missed.
        __currentInitiator->loaderProgressHandler.Add(
            LoaderProgress::Bind<&VelaEngine::OnInitiatorProgress>(this));
        __currentInitiator->loaderErrorHandler.Add(
            LoaderError::Bind<&VelaEngine::OnInitiatorError>(this));
        __currentInitiator->loaderCompleteHandler.Add(
            LoaderComplete::Bind<&VelaEngine::OnInitiatorComplete>(this));
        __currentInitiator->StartLoad();
        return;
    }
    if (loaderCompleteHandler.HasListeners()) {
        loaderCompleteHandler.Raise();
    }
}

void VelaEngine::OnInitiatorComplete() {
    // Kept alive across destroy(): the raise that called us still runs on it.
    const std::shared_ptr<BaseInitiator> finished = std::move(__currentInitiator);
    // The finished initiator is destroyed before the next one starts loading.
    finished->destroy();
    __tryNext();
}

void VelaEngine::OnInitiatorError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}

void VelaEngine::OnInitiatorProgress(float /*value*/) {
    if (!loaderProgressHandler.HasListeners()) {
        return;
    }
    // Each event counts as one asset, whatever value it carries: with allCount 4, the third event
    // reports 3 / 4 = 0.75. Without the casts, integer division would give 0 there.
    ++currentCount;
    loaderProgressHandler.Raise(static_cast<float>(currentCount) / static_cast<float>(allCount));
}
