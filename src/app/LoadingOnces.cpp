/*
 * Makes the boot object and runs its part of the start-up: weapon tables, frame rate and language,
 * then the splash screen's scene load. Awake publishes the object through `Instance` and keeps it
 * across scene loads, so other code can read its flags at any time. Failures to load data are
 * logged and do not stop the sequence. The object also corrects the screen when the application
 * resumes, and can be created from a JSON description.
 */
#include "app/LoadingOnces.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/GameConfig.h"
#include "app/Splash.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Screen.h"
#include "platform/l10n/Localization.h"

using platform::engine::Debug;
using platform::engine::Screen;
using platform::engine::ScreenOrientation;

LoadingOnces* LoadingOnces::Instance = nullptr;

LoadingOnces::LoadingOnces(bool isLogEnabled) : isLogEnabled(isLogEnabled) {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Instance = nullptr; });
        return true;
    }();
    (void)registered;
}

LoadingOnces::~LoadingOnces() {
    // Only the holder clears the slot, so an older object that goes late cannot wipe out a newer
    // one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

LoadingOnces* LoadingOnces::CreateBootObject() {
    platform::engine::GameObject* boot = nullptr;
    try {
        // A null result and a standard exception end the same way: the error is logged, `boot`
        // stays null and the plain object below takes over.
        boot = platform::assets::Resources::Instantiate(kResource);
        if (boot == nullptr) {
            Debug::LogError(std::string("the boot resource '") + kResource + "' is missing");
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("the boot resource '") + kResource +
                        "' cannot be created: " + e.what());
    }
    if (boot == nullptr) {
        boot = platform::engine::GameObject::Create();
    }
    boot->SetName("LoadingOnces");
    // The resource may already carry the component, and a second one must not be added. One added
    // here uses the default constructor, so logging is on.
    LoadingOnces* once = boot->GetComponent<LoadingOnces>();
    if (once == nullptr) {
        once = boot->AddComponent<LoadingOnces>();
    }
    return once;
}

LoadingOnces::LanguageChoice LoadingOnces::ChooseLanguage(
    platform::engine::SystemLanguage language) {
    const std::string_view name = platform::engine::ToString(language);
    // The plain "Chinese" name counts as simplified. In both cases the localisation package is
    // given "Chinese" and not "ChineseSimplified".
    if (name == "Chinese" || name == "ChineseSimplified") {
        return {GameLanguage::ChineseSimplified, "Chinese"};
    }
    if (name == "ChineseTraditional") {
        return {GameLanguage::ChineseTraditional, "ChineseTraditional"};
    }
    if (name == "Japanese") {
        return {GameLanguage::Japanese, "Japanese"};
    }
    if (name == "Portuguese") {
        return {GameLanguage::Portuguese, "Portuguese"};
    }
    return {GameLanguage::English, "English"};
}

void LoadingOnces::Awake() {
    currentGameLanguage = GameLanguage::English;
    // Taken without a check, so the latest instance to wake is the one others see.
    Instance = this;
    platform::engine::Debug::SetLogEnabled(isLogEnabled);
    DontDestroyOnLoad(&gameObject());
}

void LoadingOnces::Start() {
    // The order matters at the end: the splash is released last, so the language is settled before
    // "Start" is loaded and LanguageInitiator picks its document.
    LoadWeaponData();
    platform::engine::Application::SetTargetFrameRate(GameConfig::targetFrameRate);

    const LanguageChoice choice = ChooseLanguage(platform::engine::Application::systemLanguage());
    currentGameLanguage = choice.game;
    platform::l10n::Localization::SetCurrentLanguage(choice.localisation);

    // Without a splash, as when Main made the boot object, there is no scene load to release.
    if (Splash::instance != nullptr) {
        Splash::instance->StartLoadScene();
    }
}

void LoadingOnces::LoadWeaponData() {
    using platform::assets::Resources;
    try {
        // A missing description table is only logged, and the catalogue below is still read.
        if (const auto descriptions = Resources::Load(GameConst::weaponDescriptionResource)) {
            GameConst::GetInstance().LoadWeaponDescriptions(descriptions->text());
        } else {
            Debug::LogError(std::string("the weapon description resource '") +
                            GameConst::weaponDescriptionResource + "' is missing");
        }
        // The catalogue lives for the whole run, so it sits on the boot object.
        WeaponManager* manager = WeaponManager::Instance;
        // An existing manager is reused and filled again; otherwise a new one joins this object
        // and lives as long as it does.
        if (manager == nullptr) {
            manager = gameObject().AddComponent<WeaponManager>();
        }
        if (const auto catalogue = Resources::Load(WeaponManager::catalogueResource)) {
            manager->LoadCatalogue(catalogue->text());
        } else {
            Debug::LogError(std::string("the weapon catalogue resource '") +
                            WeaponManager::catalogueResource + "' is missing");
        }
    } catch (const std::exception& e) {
        // One handler covers both tables, so an exception from the descriptions also skips the
        // catalogue. Start then carries on with the frame rate and the language.
        Debug::LogError(std::string("weapon data cannot be read: ") + e.what());
    }
}

void LoadingOnces::OnApplicationPause(bool paused) {
    // The call made on going into the background is ignored; only the return starts the routine.
    if (!paused) {
        StartRoutine(ResumeRoutine());
    }
}

platform::engine::Routine LoadingOnces::ResumeRoutine() {
    // Sets the current size again with full screen on, so the size does not change.
    Screen::SetResolution(Screen::width(), Screen::height(), true);
    // The orientation is read only after this half second, not at the moment of the resume.
    co_await platform::engine::WaitForSeconds{0.5f};
    const ScreenOrientation orientation = Screen::orientation();
    if (orientation == ScreenOrientation::Portrait ||
        orientation == ScreenOrientation::PortraitUpsideDown) {
        // Portrait is set and kept for one frame before landscape, so the two changes do not fall
        // in the same frame. A screen already in landscape is left alone.
        Screen::SetOrientation(ScreenOrientation::Portrait);
        co_await platform::engine::NextFrame{};
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    }
}

void LoadingOnces::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void LoadingOnces::RegisterComponentType() {
    using platform::assets::AssetError;
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            if (!params.is_object()) {
                throw AssetError("LoadingOnces: parameters must be an object");
            }
            // The default for an empty description: {} gives logging on, {"isLogEnabled": false}
            // turns it off, and {"isLogEnabled": 1} is refused because a number is not a boolean.
            bool isLogEnabled = true;
            for (const auto& [key, value] : params.items()) {
                if (key != "isLogEnabled") {
                    throw AssetError("LoadingOnces: unknown member '" + key + "'");
                }
                if (!value.is_boolean()) {
                    throw AssetError("LoadingOnces: 'isLogEnabled' must be true or false");
                }
                isLogEnabled = value.get<bool>();
            }
            // Passed through the constructor because Awake hands the flag to Debug; a value set
            // afterwards would come too late for that.
            object.AddComponent<LoadingOnces>(isLogEnabled);
        });
}
