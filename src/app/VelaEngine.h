#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseInitiator.h"

// Runs initiators one after another and reports their progress as one fraction: every asset
// of every initiator is one tick of 1 / allCount. An initiator that reports an error halts the
// engine on it; there is no retry, cancel or restart.
//
// Engines nest: an engine added to another reports allCount as its assetCount and, like every
// other initiator, starts loading only at its StartLoad. A top-level engine starts loading in
// startup.
class VelaEngine : public BaseInitiator {
public:
    VelaEngine() = default;
    ~VelaEngine() override;

    // Throws std::runtime_error "重复添加！" when `value` is already in the list.
    void AddInitiator(std::shared_ptr<BaseInitiator> value);

    // Starts every initiator (all before any loading begins), sums their asset counts, then
    // runs the first one.
    void startup(const std::any& data) override;
    // Runs the first initiator of an engine nested in another; nothing for a top-level one.
    void StartLoad() override;
    std::string getName() const override { return "VelaEngine"; }

    std::vector<std::shared_ptr<BaseInitiator>> __list;
    std::any __data;
    int __index = 0;
    int allCount = 0;
    std::shared_ptr<BaseInitiator> __currentInitiator;
    int currentCount = 0;

private:
    void __tryNext();
    bool nested_ = false;
    void OnInitiatorComplete();
    void OnInitiatorError(const std::string& msg);
    void OnInitiatorProgress(float value);
};
