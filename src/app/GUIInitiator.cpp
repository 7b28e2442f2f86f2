/*
 * Prepares the UI toolkit and its layers, then queues the loading screen's files. When they
 * arrive, Install registers them as a package and opens the loading view on the layer made
 * earlier.
 */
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
    // InitLayer takes an array of owned strings, so the names are copied; sizing it from
    // LayerIDS::All keeps both in step when a layer is added.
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

void GUIInitiator::Install(const AddressLoader::Assets& result) {
    // The package is registered before the view that names it is initialised and shown.
    platform::uikit::Package::AddPackage("Assets/FGUI/Res/Loding", result);
    LoadingView::Init(FGUILoadingData{"Loding", "Loding", std::string(LayerIDS::Loading)});
    LoadingView::Show(0);
}
