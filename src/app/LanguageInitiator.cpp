#include "app/LanguageInitiator.h"

#include <string_view>

#include "app/LoadingOnces.h"

#include "platform/l10n/TranslationDocument.h"
#include "platform/uikit/StringSource.h"
#include "platform/uikit/UIConfig.h"

namespace {

bool UsesChineseStrings() {
    const LoadingOnces* once = LoadingOnces::Instance;
    if (once == nullptr) {
        return false;
    }
    return once->currentGameLanguage == GameLanguage::ChineseSimplified ||
           once->currentGameLanguage == GameLanguage::ChineseTraditional;
}

}  // namespace

void LanguageInitiator::startup(const std::any& /*data*/) {
    assets.push_back("Assets/AddressableRes/Language/cn.xml");
    assets.push_back("Assets/AddressableRes/Language/en.xml");
    assets.push_back("Assets/FGUI/Res/Common_bh9b8c.wav");
    AttachLoader();
}

void LanguageInitiator::OnLoaderComplete(const AddressLoader::Assets& result,
                                         const std::any& /*callBackData*/) {
    // Japanese and Portuguese read the English document; their other texts come from the
    // language table.
    const std::string_view document = UsesChineseStrings() ? "cn" : "en";
    std::string text;
    for (const auto& asset : result) {
        if (asset->name() == document) {
            text = asset->text();
        }
        if (asset->name() == "Common_bh9b8c") {
            platform::uikit::UIConfig::SetUISoundEnabled(true);
            platform::uikit::UIConfig::SetButtonSound(asset->audioClip());
            platform::uikit::UIConfig::SetButtonSoundVolumeScale(1.0f);
        }
    }
    platform::uikit::StringSource::Install(
        platform::l10n::TranslationDocument::Parse(text, document));
    loaderCompleteHandler.Raise();
}

LanguageInitiator::~LanguageInitiator() {
    if (__loader) {
        __loader->loaderCompleteHandler.Remove(
            AddressLoader::LoaderComplete::Bind<&LanguageInitiator::OnLoaderComplete>(this));
        __loader->loaderProgressHandler.Remove(
            AddressLoader::LoaderProgress::Bind<&LanguageInitiator::OnLoaderProgress>(this));
        __loader->loaderErrorHandler.Remove(
            AddressLoader::LoaderError::Bind<&LanguageInitiator::OnLoaderError>(this));
    }
}

void LanguageInitiator::StartLoad() {
    __loader->Load(assets, {});
}

void LanguageInitiator::OnLoaderProgress(float progress) {
    loaderProgressHandler.Raise(progress);
}

void LanguageInitiator::OnLoaderError(const std::string& msg) {
    loaderErrorHandler.Raise(msg);
}

void LanguageInitiator::AttachLoader() {
    assetCount = static_cast<int>(assets.size());
    __loader = AddressLoader::Create();
    __loader->loaderCompleteHandler.Add(
        AddressLoader::LoaderComplete::Bind<&LanguageInitiator::OnLoaderComplete>(this));
    __loader->loaderProgressHandler.Add(
        AddressLoader::LoaderProgress::Bind<&LanguageInitiator::OnLoaderProgress>(this));
    __loader->loaderErrorHandler.Add(
        AddressLoader::LoaderError::Bind<&LanguageInitiator::OnLoaderError>(this));
}
