#pragma once

#include "app/GameLanguage.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SystemLanguage.h"

// The persistent boot object: the game language and the flags that live for the whole run.
// One lives for the whole process, reachable through `Instance`.
class LoadingOnces : public platform::engine::Behaviour {
public:
    // The live boot object; null before it exists and after it is destroyed.
    static LoadingOnces* Instance;

    LoadingOnces() : LoadingOnces(true) {}
    // Fields that scene data sets are taken before Awake runs.
    explicit LoadingOnces(bool isLogEnabled);
    ~LoadingOnces() override;

    // The component type name in object descriptions (the resource "LoadingOnce/LoadingOnce").
    static constexpr const char* kTypeName = "LoadingOnces";
    // Registers the component for object descriptions:
    //   { "type": "LoadingOnces", "isLogEnabled": true }
    // Any other member, or a member of the wrong type, is refused with
    // platform::assets::AssetError.
    static void RegisterComponentType();

    // The built-in resource the boot object is made from.
    static constexpr const char* kResource = "LoadingOnce/LoadingOnce";
    // Makes the boot object from its resource and names it "LoadingOnces". Without the
    // resource (or its component type registered) the error is logged and a plain boot object
    // is made instead, so the run keeps its run-wide state.
    static LoadingOnces* CreateBootObject();

    // The game language and the localisation package's language name for a device language,
    // by its name: "Chinese" and "ChineseSimplified" give simplified Chinese ("Chinese");
    // "ChineseTraditional", "Japanese" and "Portuguese" give their own; anything else English.
    struct LanguageChoice {
        GameLanguage game;
        const char* localisation;
    };
    static LanguageChoice ChooseLanguage(platform::engine::SystemLanguage language);

    // Starts in English, becomes `Instance` and survives scene changes.
    void Awake() override;
    // Loads the weapon description table and the weapon catalogue, caps the frame rate, picks
    // the language from the device, then lets the splash scene start its load.
    void Start() override;
    // On resume: restores the resolution and, if the device came back in portrait, turns the
    // screen to landscape.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    bool isLoaded = false;
    // Battles counted by the battle-end advert logic.
    int playTimes = 0;
    // The localisation package's language source, set in the scene.
    platform::engine::ObjectRef<platform::engine::Behaviour> languageManager;
    // A low rating was given in this run; no further rate prompts.
    bool isRatedUsBad = false;
    bool isLogEnabled = true;
    bool isToNextLevel = false;
    bool isRetryCurrentLevel = false;
    // The splash screen's bottom layout rectangle, for the level-selection layout.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    int currentLevel = 0;
    bool isShowAdsFromSettlement = false;
    GameLanguage currentGameLanguage = GameLanguage::English;
    bool isFirstAppShowHighRecommented = false;
    // Battles finished in this run.
    int alreadyPlayTimes = 0;

private:
    void LoadWeaponData();
    platform::engine::Routine ResumeRoutine();
};
