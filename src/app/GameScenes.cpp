/*
 * Builds the content of the game's scenes in code and registers each builder under its scene's
 * name. RegisterAll must run before the first load by name. Scenes get only what has to be made
 * anew; the audio manager is shared through its static instance and made only when missing. The
 * battle scenes are handed to BattleScenes.
 */
#include "app/GameScenes.h"

#include <string>

#include "ads/AdsObjects.h"
#include "app/AudioManager.h"
#include "app/GameLogic.h"
#include "app/Main.h"
#include "app/Splash.h"
#include "battle/BattleScenes.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/uikit/Root.h"

using platform::engine::GameObject;
using platform::engine::SceneManager;
using platform::engine::ui::RectTransform;

namespace {

// The audio manager survives scene changes, so the lobby music keeps playing into "Main"; a
// scene only makes one when none lives.
void EnsureAudioManager() {
    if (AudioManager::instance != nullptr) {
        return;
    }
    // The three named children and their sources exist before the manager is added, so whatever it
    // looks up while being added is already there.
    GameObject* root = GameObject::Create("AudioManager");
    for (std::string_view child : {AudioManager::kMusicSourceName, AudioManager::kSoundSourceName,
                                   AudioManager::kLoopSourceName}) {
        GameObject::Create(std::string(child), root)->AddComponent<platform::engine::AudioSource>();
    }
    // Marking the root is enough to keep the sources too, as they are its children.
    platform::engine::Object::DontDestroyOnLoad(root);
    AudioManager* manager = root->AddComponent<AudioManager>();
    // When the clip is absent, `luckDraw` keeps the value it had.
    if (const auto found = manager->allAudioClip.find("LuckDraw");
        found != manager->allAudioClip.end()) {
        manager->luckDraw = found->second;
    }
}

// Nothing here keeps this object across a load, so each scene makes its own. If another instance
// still holds the slot, the new component gives way in its Awake.
void AddSceneFlow() {
    GameObject::Create("GameLogic")->AddComponent<GameLogic>();
}

}  // namespace

void GameScenes::RegisterAll() {
    // These names must match the text the loads use, such as "Start", "Main" and "Menu" in
    // LoadingScenesManager.
    SceneManager::RegisterBuilder(std::string(kFirstScene), &BuildSplash);
    SceneManager::RegisterBuilder("Start", &BuildStart);
    SceneManager::RegisterBuilder("Main", &BuildMain);
    for (const char* name : {"Menu", "Loading"}) {
        SceneManager::RegisterBuilder(name, &BuildFlowOnly);
    }
    BattleScenes::RegisterAll();
}

void GameScenes::BuildSplash() {
    const float width = platform::uikit::Root::kDesignWidth;
    const float height = platform::uikit::Root::kDesignHeight;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* bottom = GameObject::Create("BottomGrid", canvas);
    auto* bottomRect = bottom->AddComponent<RectTransform>(
        platform::engine::Vector2{0.0f, 0.0f}, platform::engine::Vector2{width, height});
    GameObject* bar = GameObject::Create("SliderContent", bottom);
    bar->transform().SetLocalPosition({0.0f, kSplashBarY, 0.0f});
    // The height -300 goes into both the transform and the rectangle; change them together.
    bar->AddComponent<RectTransform>(platform::engine::Vector2{0.0f, kSplashBarY},
                                     platform::engine::Vector2{kSplashBarWidth, 24.0f});
    auto* image = bar->AddComponent<platform::engine::ui::Image>("Splash_SliderContent");

    Splash* splash = GameObject::Create("Splash")->AddComponent<Splash>();
    // The references are set after the component is added, so Splash cannot count on them while it
    // is being added.
    splash->bottomGrid = bottomRect;
    splash->_image_SliderContent = image;
}

void GameScenes::BuildStart() {
    // Main looks for the audio manager when its loading ends and goes without lobby music if there
    // is none.
    EnsureAudioManager();
    AdsObjects::Create();
    AddSceneFlow();
    GameObject::Create("Main")->AddComponent<Main>();
}

void GameScenes::BuildMain() {
    EnsureAudioManager();
    AddSceneFlow();
}

void GameScenes::BuildFlowOnly() {
    AddSceneFlow();
}
