#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "ExitStatus.h"
#include "HeadlessHost.h"
#include "HostError.h"
#include "HostPaths.h"
#include "IsoTime.h"
#include "OptionChecks.h"

#include "platform/Version.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/engine/TimeZone.h"

int main(int argc, char** argv) {
    CLI::App app{"waveshot: the game without a display, on deterministic frames"};
    app.set_version_flag("--version", std::string("waveshot ") + platform::kVersion);
    app.require_subcommand(0, 1);

    headless::HostOptions options;
    std::string profile;
    std::string assets;
    std::string language = "English";
    std::string now;
    std::string script;

    CLI::App* run = app.add_subcommand(
        "run",
        "Start the game from its splash scene, run until the hall opens, then play a script");
    run->add_option("--profile", profile,
                    "Player profile folder (default: $XDG_DATA_HOME/waveshot or "
                    "~/.local/share/waveshot)");
    run->add_option("--assets", assets, "Compiled content folder (default: the build's)");
    run->add_option("--seed", options.seed, "Seed of the random generator")
        ->check(headless::OptionChecks::Seed())
        ->default_val(options.seed);
    run->add_option("--language", language,
                    "Device language by its system name: English, ChineseSimplified, "
                    "ChineseTraditional, Japanese, Portuguese, ...")
        ->default_val(language)
        ->check([](const std::string& name) -> std::string {
            return platform::engine::SystemLanguageFromName(name)
                       ? std::string()
                       : "unknown system language \"" + name + "\"";
        });
    run->add_option("--now", now,
                    "Device clock at launch, ISO-8601 local time (2026-03-14T08:30:00; Z or "
                    "+08:00 for an instant); default 2026-01-01T09:00:00Z")
        ->check([](const std::string& text) -> std::string {
            return headless::IsoTime::Parse(text) ? std::string()
                                                  : "not an ISO-8601 time: \"" + text + "\"";
        });
    run->add_option("--tz", options.timeZone, "Device time zone, a POSIX TZ rule (CST-8)")
        ->default_val(options.timeZone)
        ->check([](const std::string& rule) -> std::string {
            try {
                (void)platform::engine::TimeZone::Parse(rule);
                return {};
            } catch (const platform::engine::TimeZoneError& error) {
                return error.what();
            }
        });
    run->add_option("--script", script, "Scenario script to play once the hall has opened")
        ->check(CLI::ExistingFile);
    run->add_option("--seconds", options.seconds,
                    "Game seconds to keep running after the hall and the script")
        ->check(headless::OptionChecks::Seconds(false))
        ->default_val(options.seconds);
    run->add_option("--hall-timeout", options.hallTimeout,
                    "Game seconds of start-up after which the run gives up on the hall")
        ->check(headless::OptionChecks::Seconds(true))
        ->default_val(options.hallTimeout);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11's own codes (105, 109, ...) say nothing to a caller: help and version are a
        // success, every other refusal of the command line is a usage error.
        return app.exit(error) == 0 ? headless::ExitStatus::kOk : headless::ExitStatus::kUsage;
    }

    if (!run->parsed()) {
        std::cout << app.help();
        return 0;
    }
    try {
        options.profile = profile.empty() ? headless::HostPaths::DefaultProfile()
                                          : std::filesystem::path(profile);
    } catch (const headless::HostError& error) {
        std::cerr << "waveshot: " << error.what() << "\n";
        return 1;
    }
    options.assets =
        assets.empty() ? headless::HostPaths::DefaultAssets() : std::filesystem::path(assets);
    options.language = *platform::engine::SystemLanguageFromName(language);
    if (!now.empty()) {
        options.now = headless::IsoTime::Parse(now);
    }
    options.script = script;
    return headless::HeadlessHost::Run(options, std::cout, std::cerr);
}
