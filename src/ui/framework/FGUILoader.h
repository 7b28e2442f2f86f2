#pragma once

#include <functional>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/uikit/ImageLoader.h"

// The image loader of every package: in address mode (or for an address under
// "AddressableRes") the picture comes from the asset store by address.
class FGUILoader : public platform::uikit::ImageLoader {
public:
    // Called with the loader when an address load finishes, either way.
    std::function<void(FGUILoader&)> loadComplete;
    platform::assets::AsyncOperationHandle __loader;

    ~FGUILoader() override;
    void Dispose() override;

protected:
    void LoadExternal() override;

private:
    void OnLoaded(const platform::assets::AsyncOperationHandle& handle);
    void Detach();
};
