#include "app/PreloadingInitiator.h"

#include "platform/uikit/Package.h"

void PreloadingInitiator::startup(const std::any& /*data*/) {
    assets.push_back("Assets/FGUI/Res/Common_atlas0.png");
    assets.push_back("Assets/FGUI/Res/Common_fui.bytes");
    AttachLoader();
}

void PreloadingInitiator::OnLoaderComplete(const AddressLoader::Assets& result,
                                           const std::any& /*callBackData*/) {
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Common", result);
    loaderCompleteHandler.Raise();
}

PreloadingInitiator::~PreloadingInitiator() {
    if (__loader) {
        __loader->loaderCompleteHandler.Remove(
            AddressLoader::LoaderComplete::Bind<&PreloadingInitiator::OnLoaderComplete>(this));
        __loader->loaderProgressHandler.Remove(
            AddressLoader::LoaderProgress::Bind<&PreloadingInitiator::OnLoaderProgress>(this));
        __loader->loaderErrorHandler.Remove(
            AddressLoader::LoaderError::Bind<&PreloadingInitiator::OnLoaderError>(this));
    }
}

void PreloadingInitiator::StartLoad() {
    __loader->Load(assets, {});
}

void PreloadingInitiator::OnLoaderProgress(float progress) {
    loaderProgressHandler.Raise(progress);
}

void PreloadingInitiator::OnLoaderError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}

void PreloadingInitiator::AttachLoader() {
    assetCount = static_cast<int>(assets.size());
    __loader = AddressLoader::Create();
    __loader->loaderCompleteHandler.Add(
        AddressLoader::LoaderComplete::Bind<&PreloadingInitiator::OnLoaderComplete>(this));
    __loader->loaderProgressHandler.Add(
        AddressLoader::LoaderProgress::Bind<&PreloadingInitiator::OnLoaderProgress>(this));
    __loader->loaderErrorHandler.Add(
        AddressLoader::LoaderError::Bind<&PreloadingInitiator::OnLoaderError>(this));
}
