#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/AddressLoader.h"
#include "app/BaseInitiator.h"

// Loads and registers the common UI package.
class PreloadingInitiator : public BaseInitiator {
public:
    ~PreloadingInitiator() override;

    void startup(const std::any& data) override;
    void StartLoad() override;
    std::string getName() const override { return "PreloadingInitiator"; }

    std::shared_ptr<AddressLoader> __loader;

private:
    void OnLoaderComplete(const AddressLoader::Assets& result, const std::any& callBackData);
    void OnLoaderProgress(float progress);
    void OnLoaderError(const std::string& msg);
    // Sizes the asset count and takes a loader with this initiator's listeners attached.
    void AttachLoader();
};
