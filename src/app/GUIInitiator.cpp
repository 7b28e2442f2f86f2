#include "app/GUIInitiator.h"

#include <array>
#include <string>

#include "ui/framework/FGUILoadingData.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/LayerIDS.h"
#include "ui/framework/LoadingView.h"
#include "ui/framework/UINames.h"

#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/UIConfig.h"

void GUIInitiator::startup(const std::any& /*data*/) {
    // The layers must exist before the first asset arrives: the loading screen goes on one.
    platform::uikit::UIConfig::SetEnhancedTextOutline(true);
    UINames::BindAll();
    std::array<std::string, LayerIDS::All.size()> layerIds;
    for (std::size_t i = 0; i < LayerIDS::All.size(); ++i) {
        layerIds[i] = std::string(LayerIDS::All[i]);
    }
    GUIManager::InitLayer(platform::uikit::Root::inst(), layerIds);

    assets.push_back("Assets/FGUI/Res/Loding_atlas0.png");
    assets.push_back("Assets/FGUI/Res/Loding_atlas_bh9b1.png");
    assets.push_back("Assets/FGUI/Res/Loding_fui.bytes");
    AttachLoader();
}

void GUIInitiator::OnLoaderComplete(const AddressLoader::Assets& result,
                                    const std::any& /*callBackData*/) {
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Loding", result);
    LoadingView::Init(FGUILoadingData{"Loding", "Loding", std::string(LayerIDS::Loading)});
    LoadingView::Show(0);
    loaderCompleteHandler.Raise();
}

GUIInitiator::~GUIInitiator() {
    if (__loader) {
        __loader->loaderCompleteHandler.Remove(
            AddressLoader::LoaderComplete::Bind<&GUIInitiator::OnLoaderComplete>(this));
        __loader->loaderProgressHandler.Remove(
            AddressLoader::LoaderProgress::Bind<&GUIInitiator::OnLoaderProgress>(this));
        __loader->loaderErrorHandler.Remove(
            AddressLoader::LoaderError::Bind<&GUIInitiator::OnLoaderError>(this));
    }
}

void GUIInitiator::StartLoad() {
    __loader->Load(assets, {});
}

void GUIInitiator::OnLoaderProgress(float progress) {
    loaderProgressHandler.Raise(progress);
}

void GUIInitiator::OnLoaderError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}

void GUIInitiator::AttachLoader() {
    assetCount = static_cast<int>(assets.size());
    __loader = AddressLoader::Create();
    __loader->loaderCompleteHandler.Add(
        AddressLoader::LoaderComplete::Bind<&GUIInitiator::OnLoaderComplete>(this));
    __loader->loaderProgressHandler.Add(
        AddressLoader::LoaderProgress::Bind<&GUIInitiator::OnLoaderProgress>(this));
    __loader->loaderErrorHandler.Add(
        AddressLoader::LoaderError::Bind<&GUIInitiator::OnLoaderError>(this));
}
