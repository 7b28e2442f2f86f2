/*
 * Parses the command line into option structs and hands them to one command, whose result becomes
 * the process exit status. CLI11 writes straight into the bound variables while parsing, so they
 * live in main beside the parser. After parsing, prefs is dispatched first because it does its own
 * resolving, a call without a subcommand prints the help, and the game commands share one Resolve
 * call before they start. Usage mistakes and failures at work give different exit statuses.
 */
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "Autoplay.h"
#include "BackendWiring.h"
#include "BattleCommand.h"
#include "ExitStatus.h"
#include "GameArguments.h"
#include "HeadlessHost.h"
#include "HostError.h"
#include "HostPaths.h"
#include "IsoTime.h"
#include "OptionChecks.h"
#include "SaveEditor.h"

#include "platform/Version.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/engine/TimeZone.h"

namespace {

using headless::GameArguments;

// `waveshot prefs ACTION`: the save editor.
struct PrefsArguments {
    std::string action;
    std::string key;
    std::string value;
    // Empty when --type is not given; otherwise one of the three names the parser accepts.
    std::string type;
    // For export, empty and "-" both mean standard output. Import needs a value, with "-" for
    // standard input.
    std::string file;
};

// Carries out one save edit and returns the exit status: kUsage when a needed argument is missing,
// kFailed when paths do not resolve, a key is not stored, a file cannot be opened or written, or
// the editor throws.
int RunPrefs(GameArguments& args, const PrefsArguments& prefs) {
    using headless::ExitStatus;
    // Must come before the editor is built, which takes its profile and assets from args.options.
    if (!args.Resolve(std::cerr)) {
        return ExitStatus::kFailed;
    }
    // The parser leaves KEY optional because show, export and import work without one, so the
    // actions that need it check here. A key given as an empty string counts as missing too.
    const auto needs = [&prefs](bool key, bool value) {
        if ((key && prefs.key.empty()) || (value && prefs.value.empty() && prefs.file.empty())) {
            std::cerr << "waveshot: prefs " << prefs.action << ": missing "
                      << (key && prefs.key.empty() ? "KEY" : "VALUE") << "\n";
            return false;
        }
        return true;
    };
    try {
        // Built inside the try block so that an exception from opening the profile is reported
        // like one from the action itself.
        headless::SaveEditor editor(args.options.profile, args.options.assets);
        if (prefs.action == "show") {
            editor.Show(std::cout);
        } else if (prefs.action == "get") {
            if (!needs(true, false)) {
                return ExitStatus::kUsage;
            }
            // An absent key is a failure and not a usage error: the command was well formed, and a
            // script can tell the two apart by the status.
            if (!editor.Get(prefs.key, std::cout)) {
                std::cerr << "waveshot: no key \"" << prefs.key << "\" is stored\n";
                return ExitStatus::kFailed;
            }
        } else if (prefs.action == "set") {
            if (!needs(true, false)) {
                return ExitStatus::kUsage;
            }
            // Stays without a value when --type is absent, which tells Set that the caller named
            // no type.
            std::optional<headless::SaveEditor::ValueType> type;
            if (!prefs.type.empty()) {
                type = headless::SaveEditor::ParseType(prefs.type);
            }
            editor.Set(prefs.key, prefs.value, type);
        } else if (prefs.action == "delete") {
            if (!needs(true, false)) {
                return ExitStatus::kUsage;
            }
            if (!editor.Delete(prefs.key)) {
                std::cerr << "waveshot: no key \"" << prefs.key << "\" is stored\n";
                return ExitStatus::kFailed;
            }
        } else if (prefs.action == "export") {
            // The whole document is made before the output file is opened. Opening truncates, so
            // an exception from Export leaves an earlier file as it was.
            const std::string document = editor.Export();
            if (prefs.file.empty() || prefs.file == "-") {
                std::cout << document;
            } else {
                std::ofstream out(prefs.file, std::ios::binary | std::ios::trunc);
                // The flush is part of the check because a full disk may show up only when
                // buffered data is written out.
                if (!(out << document) || !out.flush()) {
                    std::cerr << "waveshot: cannot write " << prefs.file << "\n";
                    return ExitStatus::kFailed;
                }
            }
        } else {  // import
            // Import has no default source, so a bare "prefs import" ends here instead of waiting
            // on standard input.
            if (prefs.file.empty()) {
                std::cerr << "waveshot: prefs import: missing --file\n";
                return ExitStatus::kUsage;
            }
            std::string text;
            if (prefs.file == "-") {
                text = headless::SaveEditor::ReadImport(std::cin);
            } else {
                std::ifstream in(prefs.file, std::ios::binary);
                // Leaves before Import is reached, so an unreadable file changes no saved data.
                if (!in) {
                    std::cerr << "waveshot: cannot read " << prefs.file << "\n";
                    return ExitStatus::kFailed;
                }
                text = headless::SaveEditor::ReadImport(in);
            }
            editor.Import(text);
        }
    } catch (const std::exception& error) {
        std::cerr << "waveshot: prefs " << prefs.action << ": " << error.what() << "\n";
        return ExitStatus::kFailed;
    }
    return ExitStatus::kOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"waveshot: the game without a display, on deterministic frames"};
    app.set_version_flag("--version", std::string("waveshot ") + platform::kVersion);
    // Zero subcommands are allowed so that a bare call reaches the help below. More than one is
    // refused, so at most one parsed() test further down is true.
    app.require_subcommand(0, 1);

    GameArguments args;
    // A reference into args, not a copy: options bound here and those bound by AddTo end up in the
    // same object that the commands receive.
    headless::HostOptions& options = args.options;
    // Kept apart from options and copied over just before HeadlessHost::Run; it stays empty
    // without --script.
    std::string script;

    CLI::App* run = app.add_subcommand(
        "run",
        "Start the game from its splash scene, run until the hall opens, then play a script");
    args.AddTo(run);
    // A path that does not exist is refused while parsing, so it ends as a usage error before the
    // game starts.
    run->add_option("--script", script, "Scenario script to play once the hall has opened")
        ->check(CLI::ExistingFile);
    run->add_option(
        "--trace", options.traceFile,
        "Write the run's trace (screens, prompts, sounds, URLs, backend requests, scene "
        "loads, log lines) to this file as JSON lines");
    // The default shown in the help is the value already in options, so changing it there changes
    // both.
    run->add_option("--seconds", options.seconds,
                    "Game seconds to keep running after the hall and the script")
        ->check(headless::OptionChecks::Seconds(false))
        ->default_val(options.seconds);

    CLI::App* drive = app.add_subcommand(
        "drive",
        "Start the game to the hall, then take one JSON request per line on standard input and "
        "answer each with one JSON line on standard output");
    args.AddTo(drive);

    headless::BattleCommand::Options battleOptions;
    CLI::App* battle = app.add_subcommand(
        "battle",
        "Start the game to the hall, play one battle with a scripted player, print its trace "
        "and a result line (map, level, result, kills, headshots, coins, game time)");
    args.AddTo(battle);
    // CLI11 takes a non-empty string from a check as the error text and an empty one as
    // acceptance. A map for which MapName returns nothing is therefore refused with the message
    // built here.
    battle->add_option("--map", battleOptions.map, "Map 1 to 5 (or ChooseMapBtn1 ... 5)")
        ->required()
        ->check([](const std::string& map) -> std::string {
            return headless::BattleCommand::MapName(map).empty()
                       ? "not a map (1 to 5): \"" + map + "\""
                       : std::string();
        });
    battle->add_option("--level", battleOptions.level, "Level 1 to 40")
        ->required()
        ->check(CLI::Range(1, 40));
    battle
        ->add_option("--bot", battleOptions.bot,
                     "aim: aim at the nearest enemy and fire; casual, skilled: play with a "
                     "player's hands; idle: stand still")
        ->default_val(battleOptions.bot)
        ->check(CLI::IsMember({"aim", "casual", "skilled", "idle"}));

    headless::Autoplay::Options autoplayOptions;
    std::string csv;
    CLI::App* autoplay = app.add_subcommand(
        "autoplay",
        "Play battles one after another from the hall as a player would, with the scripted "
        "player; one line per battle and a summary");
    args.AddTo(autoplay);
    autoplay->add_option("--battles", autoplayOptions.battles, "Battles to play, 1 to 1000")
        ->default_val(autoplayOptions.battles)
        ->check(CLI::Range(1, 1000));
    // No default_val here: without --map, autoplayOptions.map keeps its initial value, and the
    // help describes the default in words.
    autoplay
        ->add_option("--map", autoplayOptions.map,
                     "Map 1 to 4 (default: the highest map that is open)")
        ->check(CLI::Range(1, 4));
    autoplay->add_option("--csv", csv, "Write the per-battle rows to this CSV file");
    autoplay
        ->add_option("--bot", autoplayOptions.bot,
                     "aim: aim at the nearest enemy and fire; casual, skilled: play with a "
                     "player's hands; idle: stand still")
        ->default_val(autoplayOptions.bot)
        ->check(CLI::IsMember({"aim", "casual", "skilled", "idle"}));
    std::string report, compare;
    autoplay->add_option("--report", report,
                         "Write the balance report (battles.csv, report.html) into this folder");
    autoplay->add_option("--compare", compare,
                         "Compare the report with the earlier one in this folder");

    PrefsArguments prefs;
    CLI::App* prefsCommand = app.add_subcommand(
        "prefs", "Read or edit a profile's saved data without starting the game");
    // Positionals fill in the order they are added, so action, key and value must stay in this
    // order: "prefs set coins 500" gives action "set", key "coins" and value "500".
    prefsCommand->add_option("action", prefs.action, "show, get, set, delete, export or import")
        ->required()
        ->check(CLI::IsMember({"show", "get", "set", "delete", "export", "import"}));
    prefsCommand->add_option("key", prefs.key, "The key (get, set, delete)");
    prefsCommand->add_option("value", prefs.value, "The value (set)");
    prefsCommand->add_option("--type", prefs.type, "The value's type for set: int, float, string")
        ->check(CLI::IsMember({"int", "float", "string"}));
    // There is no ExistingFile check because the same option names the file export creates, and
    // "-" is not a file.
    prefsCommand->add_option("--file", prefs.file,
                             "The file of export (default: standard output) and import; - is "
                             "standard input or output");
    // Prefs does not call AddTo, so it binds just the two paths it uses, to the same args fields
    // that RunPrefs resolves.
    prefsCommand->add_option("--profile", args.profile,
                             "Player profile folder (default: $XDG_DATA_HOME/waveshot or "
                             "~/.local/share/waveshot)");
    prefsCommand->add_option("--assets", args.assets,
                             "Compiled content folder, for the weapon catalogue (default: the "
                             "build's)");

    try {
        // Help and version requests leave parse as exceptions too, so the code after this block
        // sees only an accepted command line.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11's own codes (105, 109, ...) say nothing to a caller: help and version are a
        // success, every other refusal of the command line is a usage error.
        return app.exit(error) == 0 ? headless::ExitStatus::kOk : headless::ExitStatus::kUsage;
    }

    // Comes before the help test, which does not look at prefs, and before the shared Resolve,
    // since RunPrefs makes that call itself.
    if (prefsCommand->parsed()) {
        return RunPrefs(args, prefs);
    }
    if (!run->parsed() && !drive->parsed() && !battle->parsed() && !autoplay->parsed()) {
        std::cout << app.help();
        return 0;
    }
    if (!args.Resolve(std::cerr)) {
        return headless::ExitStatus::kFailed;
    }
    if (drive->parsed()) {
        // Replies go to standard output one JSON line at a time, so messages are given a separate
        // stream.
        return headless::HeadlessHost::Drive(options, std::cin, std::cout, std::cerr);
    }
    if (battle->parsed()) {
        return headless::BattleCommand::Run(options, battleOptions, std::cout, std::cerr);
    }
    if (autoplay->parsed()) {
        // These strings are bound outside autoplayOptions and have to be copied before Run; each
        // is empty when its option was not given.
        autoplayOptions.csv = csv;
        autoplayOptions.report = report;
        autoplayOptions.compare = compare;
        // Players spend their coins; the aim bot keeps the golden runs as they are.
        autoplayOptions.shop = autoplayOptions.bot == "casual" || autoplayOptions.bot == "skilled";
        return headless::Autoplay::Run(options, autoplayOptions, std::cout, std::cerr);
    }
    // Run is the one command left here: the others have returned, and a call without a subcommand
    // ended at the help.
    options.script = script;
    return headless::HeadlessHost::Run(options, std::cout, std::cerr);
}
