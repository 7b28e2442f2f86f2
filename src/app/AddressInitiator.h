#pragma once

#include <memory>

#include "app/AddressLoader.h"
#include "app/BaseInitiator.h"

// A start-up step whose assets come through an address loader: the loader's progress and errors
// are passed on unchanged, and once everything has arrived the step installs it and reports
// that it is complete.
class AddressInitiator : public BaseInitiator {
public:
    ~AddressInitiator() override;

    void StartLoad() override;

    std::shared_ptr<AddressLoader> __loader;

protected:
    // Sizes the asset count and takes a loader with this initiator's listeners attached.
    void AttachLoader();
    // Puts the loaded assets to use; runs before the complete listeners are raised.
    virtual void Install(const AddressLoader::Assets& result) = 0;

private:
    void OnLoaderComplete(const AddressLoader::Assets& result, const std::any& callBackData);
    void OnLoaderProgress(float progress);
    void OnLoaderError(const std::string& msg);
};
