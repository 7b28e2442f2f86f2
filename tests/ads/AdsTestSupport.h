/*
 * Gives the advertising tests short access to the simulated services, the network switch and the
 * recorded trace. The services are reached through AdServices by reference, so switches set here
 * act on the same objects the managers use.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedAppOpenService.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace adstest {

inline platform::ads::SimulatedMediationService& Mediation() {
    return platform::ads::AdServices::SimulatedMediation();
}

inline platform::ads::SimulatedAppOpenService& AppOpen() {
    return platform::ads::AdServices::SimulatedAppOpen();
}

// Runs frames until `seconds` after start (unscaled), or for one frame when already past.
inline void RunUntilSinceStart(double seconds) {
    // The target counts from start and not from now: at 1.0 second, a target of 20.1 runs 19.1
    // seconds of frames.
    const double left = seconds - platform::engine::Time::realtimeSinceStartupAsDouble();
    if (left > 0) {
        platform::engine::FrameLoop::RunFor(left);
    }
}

inline void SetNetwork(bool on) {
    platform::engine::Application::SetInternetReachability(
        on ? platform::engine::NetworkReachability::ReachableViaLocalAreaNetwork
           : platform::engine::NetworkReachability::NotReachable);
}

// Only entries filed under "ads" are returned.
inline std::vector<std::string> AdTrace() {
    return platform::engine::Trace::Details("ads");
}

}  // namespace adstest
