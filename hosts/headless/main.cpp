#include <iostream>

#include <CLI/CLI.hpp>

#include "HeadlessHost.h"

#include "platform/Version.h"
#include "platform/engine/Debug.h"

int main(int argc, char** argv) {
    CLI::App app{"waveshot: the game without a display, on deterministic frames"};
    app.set_version_flag("--version", std::string("waveshot ") + platform::kVersion);
    app.require_subcommand(0, 1);

    headless::RunOptions options;
    CLI::App* run = app.add_subcommand("run", "Run the headless frame loop");
    run->add_option("--seconds", options.seconds, "Game seconds to run")
        ->check(CLI::PositiveNumber)
        ->default_val(5.0);
    run->add_option("--seed", options.seed, "Seed of the random generator")
        ->default_val(options.seed);

    CLI11_PARSE(app, argc, argv);

    if (run->parsed()) {
        platform::engine::Debug::SetEcho(true, platform::engine::LogLevel::Warning);
        std::cout << "waveshot " << platform::kVersion << "\n";
        std::cout << "seed: " << options.seed << "\n";
        headless::HeadlessHost::Print(headless::HeadlessHost::RunDemo(options), std::cout);
        return 0;
    }
    std::cout << app.help();
    return 0;
}
