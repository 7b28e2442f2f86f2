#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SystemLanguage.h"

namespace platform::engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// The application as the device sees it. Everything is settable by the host and by tests; a
// process reset restores the defaults: English, reachable via local area network, no URLs
// opened, no quit asked, frame-rate cap -1 (none).
class Application {
public:
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // A writable folder for the game's own files, created on first use. By default a folder of
    // this process under the system's temporary folder, so runs never share files by accident;
    // the host sets the profile's folder.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string_view path);

    // Recorded (openedURLs, Trace "url"), never executed.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedURLs();

    // Recorded (quitRequested, Trace "quit"); the host decides whether to stop its loop.
    static void Quit();
    static bool quitRequested();

    // Stored only: the headless host runs a fixed step whatever the cap.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform::engine
