/*
 * Turns the command line into a PlayOptions and hands it to PlayHost, whose Run result becomes the
 * process exit status. Options are first bound to locals, then app.parse fills and checks them,
 * and only afterwards are the values that need conversion or cross-checking copied into
 * PlayOptions. A bad command line ends with the usage status and a failed Resolve with the failed
 * status, both before a host is built.
 */
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "PlayHost.h"
#include "PlayOptions.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/ExitStatus.h"
#include "hosts/headless/GameArguments.h"
#include "hosts/headless/OptionChecks.h"

#include "platform/Version.h"

namespace {

// "WxH", each from 64 to 16384.
std::string CheckSize(const std::string& text, int* width, int* height) {
    // Returns an empty string for a good size and the error text otherwise, which is what a CLI11
    // check expects. "1280x720" splits at index 4 into 1280 and 720.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return "not a size WIDTHxHEIGHT: \"" + text + "\"";
    }
    try {
        std::size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        // stoi stops quietly at the first non-digit, so the count it used must cover the whole
        // part: "12ax720" reads 12 but uses 2 of 3 characters. The throw joins stoi's own
        // invalid_argument and out_of_range in the logic_error handler below.
        if (used != x) {
            throw std::invalid_argument(text);
        }
        const std::string rest = text.substr(x + 1);
        const int h = std::stoi(rest, &used);
        if (used != rest.size()) {
            throw std::invalid_argument(text);
        }
        if (w < 64 || h < 64 || w > 16384 || h > 16384) {
            return "a window side is 64 to 16384 pixels: \"" + text + "\"";
        }
        // Only width is tested, so pass both pointers or neither.
        if (width != nullptr) {
            *width = w;
            *height = h;
        }
    } catch (const std::logic_error&) {
        return "not a size WIDTHxHEIGHT: \"" + text + "\"";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"waveshot-play: the game in a window, played with the mouse, touches and keys"};
    app.set_version_flag("--version", std::string("waveshot-play ") + platform::kVersion);

    // The options below hold references to these locals, and parse writes through them, so they
    // must outlive it.
    headless::GameArguments args;
    args.AddTo(&app);
    window::PlayOptions options;
    std::string size;
    std::string script;
    // The check only validates; the numbers are stored by a second CheckSize call after parsing.
    app.add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& text) { return CheckSize(text, nullptr, nullptr); });
    app.add_flag("--fullscreen", options.window.fullscreen, "Open full screen");
    app.add_option("--script", script,
                   "Scenario script to play in the window once the hall is up; the window closes "
                   "at its end with the status of waveshot run")
        ->check(CLI::ExistingFile);
    app.add_flag("--stay", options.stay, "Keep the window open for play after the script");
    app.add_flag("--drive", options.drive,
                 "Take the JSON requests of waveshot drive on standard input");
    app.add_option("--trace", args.options.traceFile,
                   "With --script: write the run's trace to this file as JSON lines");
    app.add_option("--seconds", args.options.seconds,
                   "With --script: game seconds to keep running after the script")
        ->check(headless::OptionChecks::Seconds(false));
    bool unpaced = false;
    app.add_flag("--unpaced", unpaced,
                 "Run each frame as soon as the last one is drawn instead of at the frame-rate "
                 "cap (game time is unchanged: tests, measurements)");
    app.add_flag(
        "--no-vsync", [&options](std::int64_t) { options.window.vsync = false; },
        "Do not wait for the display's refresh when showing a frame");
    window::BattleStart::Options battle;
    CLI::App* battleCommand = app.add_subcommand(
        "battle", "Open straight into a battle, as waveshot battle plays it; with --bot, watch it");
    // Lets general options follow the subcommand, as in "battle --map 2 --level 5 --size 800x600".
    battleCommand->fallthrough();
    battleCommand->add_option("--map", battle.map, "Map 1 to 5 (or ChooseMapBtn1 ... 5)")
        ->required()
        ->check([](const std::string& map) -> std::string {
            return headless::BattleCommand::MapName(map).empty()
                       ? "not a map (1 to 5): \"" + map + "\""
                       : std::string();
        });
    battleCommand->add_option("--level", battle.level, "Level 1 to 40")
        ->required()
        ->check(CLI::Range(1, 40));
    battleCommand
        ->add_option("--bot", battle.bot,
                     "aim, casual, skilled or idle: a scripted player plays while you watch")
        ->check(CLI::IsMember({"aim", "casual", "skilled", "idle"}));
    app.get_option("--drive")->excludes(app.get_option("--script"));
    app.get_option("--stay")->needs(app.get_option("--script"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 also throws for --help and --version; exit prints the text and gives 0 for those.
        return app.exit(error) == 0 ? headless::ExitStatus::kOk : headless::ExitStatus::kUsage;
    }
    if (!size.empty()) {
        CheckSize(size, &options.window.width, &options.window.height);
    }
    if (!args.Resolve(std::cerr, "waveshot-play")) {
        return headless::ExitStatus::kFailed;
    }
    options.game = args.options;
    options.script = script;
    options.paced = !unpaced;
    if (battleCommand->parsed()) {
        // Checked by hand because battle is a subcommand, not an option. --stay needs no test,
        // since it requires --script.
        if (options.drive || !options.script.empty()) {
            std::cerr << "waveshot-play: battle takes neither --script nor --drive\n";
            return headless::ExitStatus::kUsage;
        }
        // The check could not alter the typed text, so it is replaced by its map name here.
        battle.map = headless::BattleCommand::MapName(battle.map);
        options.battle = battle;
    }
    window::PlayHost host(options, std::cout, std::cerr);
    return host.Run(std::cin);
}
