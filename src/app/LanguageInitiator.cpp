/*
 * Queues both translation documents and the click sound, then installs what arrived into the UI
 * toolkit. Both documents are loaded whatever the language; the choice is made only in Install,
 * from the language held by the boot object.
 */
#include "app/LanguageInitiator.h"

#include <string_view>

#include "app/LoadingOnces.h"

#include "platform/l10n/TranslationDocument.h"
#include "platform/uikit/StringSource.h"
#include "platform/uikit/UIConfig.h"

namespace {

// Without a boot object the answer is false, which selects the English document.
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

void LanguageInitiator::Install(const AddressLoader::Assets& result) {
    // Japanese and Portuguese read the English document; their other texts come from the
    // language table.
    const std::string_view document = UsesChineseStrings() ? "cn" : "en";
    // Stays empty when the wanted document is not among the results; Parse is still called, with
    // empty text.
    std::string text;
    for (const auto& asset : result) {
        // Assets are matched by name and not by position, so the order of the results does not
        // matter: ".../Language/cn.xml" has to arrive as "cn".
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
}
