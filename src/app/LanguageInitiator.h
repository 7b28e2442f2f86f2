#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/AddressLoader.h"
#include "app/BaseInitiator.h"

// Loads the two translation documents and the button sound, then installs the document of the
// game language ("cn" for both Chinese languages, "en" for every other) as the toolkit's
// strings and the sound as its button-click sound.
class LanguageInitiator : public BaseInitiator {
public:
    ~LanguageInitiator() override;

    void startup(const std::any& data) override;
    void StartLoad() override;
    std::string getName() const override { return "LanguageInitiator"; }

    std::shared_ptr<AddressLoader> __loader;

private:
    void OnLoaderComplete(const AddressLoader::Assets& result, const std::any& callBackData);
    void OnLoaderProgress(float progress);
    void OnLoaderError(const std::string& msg);
    // Sizes the asset count and takes a loader with this initiator's listeners attached.
    void AttachLoader();
};
