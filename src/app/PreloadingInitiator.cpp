/*
 * Lists the two files of the common UI package before attaching the loader, and registers the
 * loaded result under their shared path prefix.
 */
#include "app/PreloadingInitiator.h"

#include "platform/uikit/Package.h"

void PreloadingInitiator::startup(const std::any& /*data*/) {
    assets.push_back("Assets/FGUI/Res/Common_atlas0.png");
    assets.push_back("Assets/FGUI/Res/Common_fui.bytes");
    AttachLoader();
}

void PreloadingInitiator::Install(const AddressLoader::Assets& result) {
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Common", result);
}
