/*
 * Runs the dependency check with a callback and touches the crash-reporting instance only from
 * there, once the status is Available. The callback captures nothing, so it does not depend on
 * this component still existing.
 */
#include "ads/CrashReportingStart.h"

#include <string>

#include "platform/ads/CrashReporting.h"
#include "platform/engine/Debug.h"

void CrashReportingStart::Start() {
    using platform::ads::CrashReporting;
    using platform::ads::DependencyStatus;
    CrashReporting::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            platform::engine::Debug::LogError(
                "Could not resolve all crash-reporting dependencies: " +
                std::string(platform::ads::ToString(status)));
            return;
        }
        CrashReporting::DefaultInstance();
    });
}
