/*
 * Keeps the device facts in one process-wide state that the getters and setters share. Setters
 * assign into that state, so a reference obtained earlier from a getter shows the new text.
 */
#include "platform/engine/SystemInfo.h"

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct SystemInfoState {
    std::string deviceUniqueIdentifier{SystemInfo::kDefaultDeviceUniqueIdentifier};
    std::string deviceModel = "Headless";
};

// The first call registers the reset hook; the hook calls this function again, so it must not run
// before this initialisation finishes.
SystemInfoState& State() {
    static SystemInfoState state = [] {
        Process::OnReset([] { State() = SystemInfoState{}; });
        return SystemInfoState{};
    }();
    return state;
}

}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
    return State().deviceUniqueIdentifier;
}
void SystemInfo::SetDeviceUniqueIdentifier(std::string_view identifier) {
    State().deviceUniqueIdentifier = std::string(identifier);
}

const std::string& SystemInfo::deviceModel() {
    return State().deviceModel;
}
void SystemInfo::SetDeviceModel(std::string_view model) {
    State().deviceModel = std::string(model);
}

}  // namespace platform::engine
