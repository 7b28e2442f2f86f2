/*
 * Keeps the application's settings and requests in one process-wide state object that every
 * accessor reaches through State(). The state is built on first use, which also registers a reset
 * handler that assigns a fresh default object over it. OpenURL and Quit only note the request and
 * trace it. The persistent folder is created when its path is first read, not when the path is
 * set.
 */
#include "platform/engine/Application.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace platform::engine {

namespace {

std::string DefaultPersistentPath() {
    std::error_code error;
    // The error_code overload reports a failure without throwing, so /tmp can stand in.
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    return (base / ("waveshot-persistent-" + std::to_string(::getpid()))).string();
}

struct ApplicationState {
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string persistentDataPath = DefaultPersistentPath();
    bool persistentDataPathReady = false;
    std::vector<std::string> openedURLs;
    bool quitRequested = false;
    int targetFrameRate = -1;
};

ApplicationState& State() {
    static ApplicationState state = [] {
        // The handler must run later, not during registration, because entering State() again
        // while its static is being initialized is undefined behaviour.
        Process::OnReset([] { State() = ApplicationState{}; });
        return ApplicationState{};
    }();
    return state;
}

}  // namespace

SystemLanguage Application::systemLanguage() {
    return State().language;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    State().language = language;
}

NetworkReachability Application::internetReachability() {
    return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    State().reachability = reachability;
}

const std::string& Application::persistentDataPath() {
    ApplicationState& state = State();
    if (!state.persistentDataPathReady) {
        std::error_code error;
        std::filesystem::create_directories(state.persistentDataPath, error);
        if (error) {
            Debug::LogError("cannot create the persistent data folder '" +
                            state.persistentDataPath + "': " + error.message());
        }
        // Set even after a failure, so the error is logged once per path and later calls do not
        // retry.
        state.persistentDataPathReady = true;
    }
    return state.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string_view path) {
    State().persistentDataPath = std::string(path);
    // The new folder may not exist yet, so the next read must create it.
    State().persistentDataPathReady = false;
}

void Application::OpenURL(std::string_view url) {
    State().openedURLs.emplace_back(url);
    Trace::Record("url", url);
}

const std::vector<std::string>& Application::openedURLs() {
    return State().openedURLs;
}

void Application::Quit() {
    State().quitRequested = true;
    Trace::Record("quit", "");
}

bool Application::quitRequested() {
    return State().quitRequested;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

}  // namespace platform::engine
