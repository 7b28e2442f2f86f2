#pragma once

#include <any>
#include <string>

#include "app/AddressInitiator.h"

// Loads the two translation documents and the button sound, then installs the document of the
// game language ("cn" for both Chinese languages, "en" for every other) as the toolkit's
// strings and the sound as its button-click sound.
class LanguageInitiator : public AddressInitiator {
public:
    void startup(const std::any& data) override;
    std::string getName() const override { return "LanguageInitiator"; }

protected:
    void Install(const AddressLoader::Assets& result) override;
};
