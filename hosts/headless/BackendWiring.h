#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "HostOptions.h"

namespace headless {

// The in-process backend of a headless run: the service database (shared by every profile,
// so a second profile — a reinstall — meets the same accounts, boards and records), the
// profile's device identifier, and the transport the game's backend client talks through.
class BackendWiring {
public:
    // <per-user data folder>/waveshot-service/backend.db; without a per-user data folder
    // (neither XDG_DATA_HOME nor HOME), waveshot-service/backend.db beside `profile`.
    static std::filesystem::path DefaultServiceDatabase(const std::filesystem::path& profile);

    // 1 to 64 letters, digits or "._-".
    static bool IsDeviceId(std::string_view id);
    // `given` when set; otherwise the id kept in <profile>/device-id, made (128 random bits
    // from the OS, as hex) on the profile's first run. Throws HostError for a bad `given`, or a
    // kept file that does not hold an id (the file is left as it is).
    static std::string DeviceId(const std::filesystem::path& profile, const std::string& given);

    // Whether `service` names a running service (http://HOST:PORT) rather than a database.
    static bool IsServiceUrl(const std::string& service);

    // For a service address, gives the backend client an HTTP transport to it, paced so that
    // answers arrive at the frames they would in process. Otherwise opens the service database
    // (creating its folder), seeds the promotion switch (on, unless already set) and the
    // content under <assets>/Promotion, and gives the backend client an in-process transport.
    // Tickets and player ids come from a generator seeded with the run's seed, so a run
    // repeats. Throws HostError for a bad address or when the database cannot be opened.
    static void Install(const HostOptions& options);
};

}  // namespace headless
