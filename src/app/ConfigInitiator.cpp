#include "app/ConfigInitiator.h"

#include "config/DictManager.h"

void ConfigInitiator::startup(const std::any& /*data*/) {
    assets.push_back("Assets/Config/Dict/HeadIconInfo.bytes");
    assets.push_back("Assets/Config/Dict/ItemInfo.bytes");
    assets.push_back("Assets/Config/Dict/LanguageInfo.bytes");
    assets.push_back("Assets/Config/Dict/SevenDayInfo.bytes");
    assets.push_back("Assets/Config/Dict/LuckDrawInfo.bytes");
    AttachLoader();
}

void ConfigInitiator::OnLoaderComplete(const AddressLoader::Assets& result,
                                       const std::any& /*callBackData*/) {
    DictManager::configs().clear();
    for (const auto& asset : result) {
        DictManager::AddConfig(asset->name(), asset->bytes());
    }
    DictManager::InitPackers();
    loaderCompleteHandler.Raise();
}

ConfigInitiator::~ConfigInitiator() {
    if (__loader) {
        __loader->loaderCompleteHandler.Remove(
            AddressLoader::LoaderComplete::Bind<&ConfigInitiator::OnLoaderComplete>(this));
        __loader->loaderProgressHandler.Remove(
            AddressLoader::LoaderProgress::Bind<&ConfigInitiator::OnLoaderProgress>(this));
        __loader->loaderErrorHandler.Remove(
            AddressLoader::LoaderError::Bind<&ConfigInitiator::OnLoaderError>(this));
    }
}

void ConfigInitiator::StartLoad() {
    __loader->Load(assets, {});
}

void ConfigInitiator::OnLoaderProgress(float progress) {
    loaderProgressHandler.Raise(progress);
}

void ConfigInitiator::OnLoaderError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}

void ConfigInitiator::AttachLoader() {
    assetCount = static_cast<int>(assets.size());
    __loader = AddressLoader::Create();
    __loader->loaderCompleteHandler.Add(
        AddressLoader::LoaderComplete::Bind<&ConfigInitiator::OnLoaderComplete>(this));
    __loader->loaderProgressHandler.Add(
        AddressLoader::LoaderProgress::Bind<&ConfigInitiator::OnLoaderProgress>(this));
    __loader->loaderErrorHandler.Add(
        AddressLoader::LoaderError::Bind<&ConfigInitiator::OnLoaderError>(this));
}
