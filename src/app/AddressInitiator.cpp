#include "app/AddressInitiator.h"

#include <exception>
#include <string>

AddressInitiator::~AddressInitiator() {
    if (__loader) {
        __loader->loaderCompleteHandler.Remove(
            AddressLoader::LoaderComplete::Bind<&AddressInitiator::OnLoaderComplete>(this));
        __loader->loaderProgressHandler.Remove(
            AddressLoader::LoaderProgress::Bind<&AddressInitiator::OnLoaderProgress>(this));
        __loader->loaderErrorHandler.Remove(
            AddressLoader::LoaderError::Bind<&AddressInitiator::OnLoaderError>(this));
    }
}

void AddressInitiator::StartLoad() {
    __loader->Load(assets, {});
}

void AddressInitiator::AttachLoader() {
    assetCount = static_cast<int>(assets.size());
    __loader = AddressLoader::Create();
    __loader->loaderCompleteHandler.Add(
        AddressLoader::LoaderComplete::Bind<&AddressInitiator::OnLoaderComplete>(this));
    __loader->loaderProgressHandler.Add(
        AddressLoader::LoaderProgress::Bind<&AddressInitiator::OnLoaderProgress>(this));
    __loader->loaderErrorHandler.Add(
        AddressLoader::LoaderError::Bind<&AddressInitiator::OnLoaderError>(this));
}

void AddressInitiator::OnLoaderComplete(const AddressLoader::Assets& result,
                                        const std::any& /*callBackData*/) {
    // Assets that arrived but cannot be put to use (a damaged table, a package that does not
    // read) fail the step like an asset that did not arrive: start-up halts with the reason
    // instead of going on without them.
    try {
        Install(result);
    } catch (const std::exception& error) {
        loaderErrorHandler.Raise(std::string(error.what()));
        return;
    }
    loaderCompleteHandler.Raise();
}

void AddressInitiator::OnLoaderProgress(float progress) {
    loaderProgressHandler.Raise(progress);
}

void AddressInitiator::OnLoaderError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}
