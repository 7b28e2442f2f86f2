#pragma once

#include <string>
#include <string_view>

namespace platform::engine {

// Facts about the device. Settable by the host and tests; a reset restores the defaults.
class SystemInfo {
public:
    // A fixed 32-hex-digit identifier by default, so runs are reproducible.
    static constexpr std::string_view kDefaultDeviceUniqueIdentifier =
        "5f1c0a2e9b7d4c38a6e2f0b1d3c5e7a9";

    static const std::string& deviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string_view identifier);

    static const std::string& deviceModel();
    static void SetDeviceModel(std::string_view model);
};

}  // namespace platform::engine
