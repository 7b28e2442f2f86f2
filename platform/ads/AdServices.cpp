/*
 * Owns one simulated service of each kind and hands it out both as its interface and as its
 * concrete type. Both accessors reach the same object, so a script set through one governs calls
 * made through the other.
 */
#include "platform/ads/AdServices.h"

#include <memory>

#include "platform/ads/SimulatedAppOpenService.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/engine/Process.h"

namespace platform::ads {
namespace {

struct Services {
    std::unique_ptr<SimulatedMediationService> mediation =
        std::make_unique<SimulatedMediationService>();
    std::unique_ptr<SimulatedAppOpenService> appOpen = std::make_unique<SimulatedAppOpenService>();
};

Services& S() {
    static Services services;
    static const bool registered = [] {
        // The old services are destroyed here, so a reference obtained before a reset must be
        // fetched again.
        engine::Process::OnReset([] { services = Services{}; });
        return true;
    }();
    (void)registered;
    return services;
}

}  // namespace

MediationService& AdServices::Mediation() {
    return *S().mediation;
}

AppOpenService& AdServices::AppOpen() {
    return *S().appOpen;
}

SimulatedMediationService& AdServices::SimulatedMediation() {
    return *S().mediation;
}

SimulatedAppOpenService& AdServices::SimulatedAppOpen() {
    return *S().appOpen;
}

}  // namespace platform::ads
