#pragma once

#include "platform/ads/AppOpenService.h"
#include "platform/ads/MediationService.h"

namespace platform::ads {

class SimulatedMediationService;
class SimulatedAppOpenService;

// The advertising services the game talks to. This build ships the simulated ones; hosts and
// tests script them through the Simulated accessors. A process reset replaces both with fresh
// services (default script, no listeners).
class AdServices {
public:
    static MediationService& Mediation();
    static AppOpenService& AppOpen();

    static SimulatedMediationService& SimulatedMediation();
    static SimulatedAppOpenService& SimulatedAppOpen();
};

}  // namespace platform::ads
