#pragma once

#include <any>
#include <string>

#include "app/AddressInitiator.h"

// Loads and registers the common UI package.
class PreloadingInitiator : public AddressInitiator {
public:
    void startup(const std::any& data) override;
    std::string getName() const override { return "PreloadingInitiator"; }

protected:
    void Install(const AddressLoader::Assets& result) override;
};
