/*
 * Declares the shared options on a CLI11 command and turns what was parsed into HostOptions. AddTo
 * binds simple values straight to fields of `options`, while folders, service, language and clock
 * are first kept as text in the struct's own strings. Its checks refuse a bad value during
 * parsing. Resolve has to run after that: it converts the strings, fills in defaults and relies on
 * the checks having passed.
 */
#include "GameArguments.h"

#include <ostream>

#include <CLI/CLI.hpp>

#include "BackendWiring.h"
#include "HostError.h"
#include "HostPaths.h"
#include "IsoTime.h"
#include "OptionChecks.h"

#include "platform/engine/SystemLanguage.h"
#include "platform/engine/TimeZone.h"

namespace headless {

// CLI11 writes to the bound fields and uses the captured `this` while it parses, so this object
// must stay alive at the same address until then. A check accepts a value by returning an empty
// string and refuses it by returning the error text.
void GameArguments::AddTo(CLI::App* command) {
    command->add_option("--profile", profile,
                        "Player profile folder (default: $XDG_DATA_HOME/waveshot or "
                        "~/.local/share/waveshot)");
    command->add_option("--assets", assets, "Compiled content folder (default: the build's)");
    command
        ->add_option("--service", service,
                     "Backend service: a database shared by profiles, or http://HOST:PORT or "
                     "https://HOST:PORT of a running waveshot-service (default: "
                     "waveshot-service/backend.db beside the default profile folder)")
        ->check(OptionChecks::ServiceLocation());
    command
        ->add_option_function<std::string>(
            "--service-ca", [this](const std::string& file) { options.serviceCa = file; },
            "PEM file of the certificate authorities an https service's certificate "
            "is checked against (default: the system's)")
        ->check(CLI::ExistingFile);
    command
        ->add_option("--device-id", options.deviceId,
                     "Device identifier the backend login uses, 1 to 64 of A-Z a-z 0-9 . _ - "
                     "(default: one made once per profile and kept in its device-id file)")
        ->check([](const std::string& id) -> std::string {
            return BackendWiring::IsDeviceId(id)
                       ? std::string()
                       : "not a device id (1 to 64 letters, digits or ._-): \"" + id + "\"";
        });
    // Left out, the option does not call the lambda and `options.network` keeps its default of
    // true; given, "on" stores true and "off" false.
    command
        ->add_option_function<std::string>(
            "--network", [this](const std::string& state) { options.network = state == "on"; },
            "Whether the device has a network connection at launch: on or off (default on)")
        ->check(CLI::IsMember({"on", "off"}));
    command->add_option("--seed", options.seed, "Seed of the random generator")
        ->check(OptionChecks::Seed())
        ->default_val(options.seed);
    command
        ->add_option("--language", language,
                     "Device language by its system name: English, ChineseSimplified, "
                     "ChineseTraditional, Japanese, Portuguese, ...")
        ->default_val(language)
        ->check([](const std::string& name) -> std::string {
            return platform::engine::SystemLanguageFromName(name)
                       ? std::string()
                       : "unknown system language \"" + name + "\"";
        });
    command
        ->add_option("--now", now,
                     "Device clock at launch, ISO-8601 local time (2026-03-14T08:30:00; Z or "
                     "+08:00 for an instant); default 2026-01-01T09:00:00Z")
        ->check([](const std::string& text) -> std::string {
            return IsoTime::Parse(text) ? std::string() : "not an ISO-8601 time: \"" + text + "\"";
        });
    command->add_option("--tz", options.timeZone, "Device time zone, a POSIX TZ rule (CST-8)")
        ->default_val(options.timeZone)
        ->check([](const std::string& rule) -> std::string {
            // The rule is parsed for its exception alone and the result dropped;
            // `options.timeZone` keeps the text.
            try {
                (void)platform::engine::TimeZone::Parse(rule);
                return {};
            } catch (const platform::engine::TimeZoneError& error) {
                return error.what();
            }
        });
    command
        ->add_option("--hall-timeout", options.hallTimeout,
                     "Game seconds of start-up after which the run gives up on the hall")
        ->check(OptionChecks::Seconds(true))
        ->default_val(options.hallTimeout);
}

// On a HostError it returns early, with the assets, service, language and clock in `options` not
// yet converted.
bool GameArguments::Resolve(std::ostream& err, const char* program) {
    try {
        options.profile =
            profile.empty() ? HostPaths::DefaultProfile() : std::filesystem::path(profile);
    } catch (const HostError& error) {
        err << program << ": " << error.what() << "\n";
        return false;
    }
    options.assets = assets.empty() ? HostPaths::DefaultAssets() : std::filesystem::path(assets);
    // The default is derived from `options.profile`, so the profile has to be settled first. A URL
    // is held as a path too; std::filesystem::path keeps its text as given, double slash included.
    options.service = service.empty() ? BackendWiring::DefaultServiceDatabase(options.profile)
                                      : std::filesystem::path(service);
    // Dereferenced without a test: the check in AddTo lets through just the names this lookup
    // knows, and a caller that sets `language` itself must keep to them.
    options.language = *platform::engine::SystemLanguageFromName(language);
    // An empty `now` leaves `options.now` unset, which Start takes as leaving the engine's clock
    // alone.
    if (!now.empty()) {
        options.now = IsoTime::Parse(now);
    }
    return true;
}

}  // namespace headless
