#pragma once

#include <string>
#include <vector>

#include "ui/framework/MediatorClass.h"
#include "ui/framework/UIKey.h"

// A screen published in a UI package: where the package and its atlases are, which mediator
// drives it, and how it sits on its layer.
class FGUIKey : public UIKey {
public:
    FGUIKey(std::string packageName, std::string key, std::vector<std::string> images,
            MediatorClass mediatorClass, std::string layerId)
        : UIKey(std::move(key), std::move(layerId)),
          packageName(std::move(packageName)),
          images(std::move(images)),
          mediatorClass(std::move(mediatorClass)),
          instanceKey_(this->packageName + "_" + this->key) {}

    // Asset address of the package without suffix ("Assets/FGUI/Res/Hall").
    const std::string packageName;
    std::vector<std::string> images;
    MediatorClass mediatorClass;
    bool modal = false;
    bool modalClose = false;
    float modalAlpha = 0.8f;
    bool needShowLoading = false;

    // The toolkit's own package name: the address after its last "/".
    std::string ToolkitPackageName() const {
        const auto slash = packageName.rfind('/');
        return slash == std::string::npos ? packageName : packageName.substr(slash + 1);
    }
    // The key the screen manager files the screen under.
    const std::string& InstanceKey() const { return instanceKey_; }

private:
    const std::string instanceKey_;
};
