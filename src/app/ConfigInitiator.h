#pragma once

#include <any>
#include <string>

#include "app/AddressInitiator.h"

// Loads the five config table files and hands them to the table registry.
class ConfigInitiator : public AddressInitiator {
public:
    void startup(const std::any& data) override;
    std::string getName() const override { return "ConfigInitiator"; }

protected:
    void Install(const AddressLoader::Assets& result) override;
};
