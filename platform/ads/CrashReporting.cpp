/*
 * Simulates a dependency check and the start of crash reporting from a small process-wide state.
 * The check's answer goes through AdDelivery, while starting takes effect at once. Neither depends
 * on the other here: a status other than Available does not stop DefaultInstance.
 */
#include "platform/ads/CrashReporting.h"

#include <utility>

#include "platform/ads/AdDelivery.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

namespace platform::ads {
namespace {

struct State {
    DependencyStatus status = DependencyStatus::Available;
    bool started = false;
};

State& S() {
    static State state;
    static const bool registered = [] {
        engine::Process::OnReset([] { state = State{}; });
        return true;
    }();
    (void)registered;
    return state;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, which is reported like UnavailableOther.
    return "UnavailableOther";
}

void CrashReporting::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer) {
    // The status is read at the call, not at delivery, so a SetDependencyStatus made in between
    // affects only later checks.
    const DependencyStatus status = S().status;
    AdDelivery::Post(0, [status, answer = std::move(answer)] {
        if (answer) {
            answer(status);
        }
    });
}

void CrashReporting::DefaultInstance() {
    // Later calls find the flag set and leave no second trace record, until a reset clears it.
    if (!S().started) {
        S().started = true;
        engine::Trace::Record("crash", "started");
    }
}

bool CrashReporting::started() {
    return S().started;
}

void CrashReporting::SetDependencyStatus(DependencyStatus status) {
    S().status = status;
}

}  // namespace platform::ads
