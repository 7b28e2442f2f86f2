#pragma once

#include <functional>
#include <string_view>

namespace platform::ads {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view ToString(DependencyStatus status);

// The analytics and crash-reporting service, as far as the game uses it: a dependency check
// answered in a later frame, and taking the default application instance, which starts crash
// reporting (traced as "crash" "started"). Tests and hosts choose the check's answer; a process
// reset restores "available" and "not started".
class CrashReporting {
public:
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer);
    // Takes (and on first use creates) the default application instance.
    static void DefaultInstance();
    static bool started();

    static void SetDependencyStatus(DependencyStatus status);
};

}  // namespace platform::ads
