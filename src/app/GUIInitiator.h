#pragma once

#include <any>
#include <string>

#include "app/AddressInitiator.h"

// Sets up the UI toolkit (text outline, component bindings, the nine layers) when started,
// then loads the loading-screen package, registers it and shows the loading screen.
class GUIInitiator : public AddressInitiator {
public:
    void startup(const std::any& data) override;
    std::string getName() const override { return "GUIInitiator"; }

protected:
    void Install(const AddressLoader::Assets& result) override;
};
