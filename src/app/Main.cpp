/*
 * Runs the start-up of the "Start" scene: four initiators are handed to a VelaEngine, whose events
 * report progress, completion and errors back here. Meanwhile LoadingRoutine polls the stored
 * progress each frame, drives the loading view and finally opens the hall with its music. Main
 * survives scene loads, so a new one first retires those before it. An error keeps the hall from
 * opening.
 */
#include "app/Main.h"

#include <algorithm>

#include "app/AudioManager.h"
#include "app/ConfigInitiator.h"
#include "app/GUIInitiator.h"
#include "app/GameConfig.h"
#include "app/LanguageInitiator.h"
#include "app/LoadingOnces.h"
#include "app/PreloadingInitiator.h"
#include "app/VelaEngine.h"
#include "online/BackendManager.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/LoadingView.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"

using platform::engine::Time;

Main* Main::instance = nullptr;

Main::Main() {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
    // Set in the constructor, before Awake retires older instances: their `instance == this` tests
    // then fail and leave the new pointer in place.
    instance = this;
}

Main::~Main() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Main::Awake() {
    // Needed before the initiators run, as the language document is chosen from the boot object.
    if (LoadingOnces::Instance == nullptr) {
        LoadingOnces::CreateBootObject();
    }
    // Every load of "Start" brings a new entry behaviour that runs start-up again, while the
    // one before survives scene changes: it goes, with its engine and its listeners, so one
    // Main lives however often the player comes back.
    for (Main* older : FindObjectsOfType<Main>(true)) {
        if (older != this) {
            older->Retire();
        }
    }
    DontDestroyOnLoad(&gameObject());
}

void Main::Retire() {
    // Routines stop first, so an unfinished LoadingRoutine cannot open the hall for an instance
    // that is going away.
    StopAllRoutines();
    if (__engine) {
        // The engine is shared, so resetting the pointer need not destroy it. The listeners are
        // removed first, or an engine still held elsewhere could call a destroyed Main. Each Bind
        // must name the same method as the one in Init.
        __engine->loaderCompleteHandler.Remove(
            VelaEngine::LoaderComplete::Bind<&Main::OnEngineComplete>(this));
        __engine->loaderProgressHandler.Remove(
            VelaEngine::LoaderProgress::Bind<&Main::OnEngineProgress>(this));
        __engine->loaderErrorHandler.Remove(
            VelaEngine::LoaderError::Bind<&Main::OnEngineError>(this));
        __engine.reset();
    }
    if (instance == this) {
        instance = nullptr;
    }
    // Takes the whole object, which would otherwise stay behind because it is marked to survive
    // loads.
    Destroy(&gameObject());
}

void Main::Start() {
    platform::engine::Application::SetTargetFrameRate(GameConfig::targetFrameRate);
    Init();
}

void Main::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Main::Init() {
    __engine = std::make_shared<VelaEngine>();
    __engine->AddInitiator(std::make_shared<LanguageInitiator>());
    __engine->AddInitiator(std::make_shared<GUIInitiator>());
    __engine->AddInitiator(std::make_shared<PreloadingInitiator>());
    __engine->AddInitiator(std::make_shared<ConfigInitiator>());
    // Listeners are added before startup, so an event raised during that call is not lost.
    __engine->loaderCompleteHandler.Add(
        VelaEngine::LoaderComplete::Bind<&Main::OnEngineComplete>(this));
    __engine->loaderProgressHandler.Add(
        VelaEngine::LoaderProgress::Bind<&Main::OnEngineProgress>(this));
    __engine->loaderErrorHandler.Add(VelaEngine::LoaderError::Bind<&Main::OnEngineError>(this));
    __engine->startup(std::any{});
    StartRoutine(LoadingRoutine());
}

// The backend manager starts once the tables are in: merging a downloaded record reads them.
void Main::OnEngineComplete() {
    BackendManager::CreateObject();
}

void Main::OnEngineProgress(float value) {
    // Only stored here; LoadingRoutine picks it up on its next pass.
    progress = value;
}

void Main::OnEngineError(const std::string& msg) {
    // The first message is kept as the reason, since later errors may follow from it. Each one is
    // still logged.
    if (!halted_) {
        haltReason_ = msg;
    }
    halted_ = true;
    platform::engine::Debug::LogError("start-up halted: " + msg);
}

platform::engine::Routine Main::LoadingRoutine() {
    time = Time::time();
    while (true) {
        // Read once per pass, so the test and the bar use the same value.
        const float p = progress;
        const float elapsed = Time::time() - time;
        // Three conditions must hold together: no error, enough progress and the minimum show
        // time. After an error `halted_` stays set, so the loop keeps drawing the bar and never
        // reaches the hall.
        if (!halted_ && p >= kProgressThreshold && elapsed >= _bannarShowTime) {
            co_await platform::engine::EndOfFrame{};
            // The bar is shown full for a tenth of a second before the view is hidden.
            LoadingView::Update(1);
            co_await platform::engine::WaitForSeconds{0.1f};
            LoadingView::Hide();
            if (AudioManager::instance != nullptr) {
                AudioManager::instance->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
            } else {
                platform::engine::Debug::LogWarning("no audio manager: the lobby music stays off");
            }
            GUIManager::Call(UINames::HALL_UI, true);
            co_return;
        }
        // The slower of load and clock holds the bar back: progress 0.8 with a quarter of the show
        // time gone gives 0.8 * 0.25 = 0.2.
        LoadingView::Update(p * std::clamp(elapsed / _bannarShowTime, 0.0f, 1.0f));
        co_await platform::engine::EndOfFrame{};
    }
}
