// synth: makes the game's sounds and music from the descriptions in content/sound/.
//
//   synth build <content/sound> <asset folder> [--ui <folder>] [--clips <folder>]... [--stamp f]
//       <content/sound>/<Name>.sfx    -> <asset folder>/Audio/<Name>.ogg
//       <content/sound>/ui/<Name>.sfx -> <folder given by --ui>/<Name>.wav (UI package sounds)
//       --clips: a folder of clip files (<Name>.clip with a "length"): the lengths the game
//       believes. A description of the same name must have that length, and every clip listed
//       must have a description.
//   synth render <source.sfx> <out.wav|out.ogg>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/art/ArtError.h"
#include "tools/art/OutputFiles.h"
#include "tools/synth/AudioEncoder.h"
#include "tools/synth/SoundSource.h"
#include "tools/synth/Synthesizer.h"

namespace fs = std::filesystem;
using tools::art::ArtError;
using tools::art::OutputFiles;
using namespace tools::synth;

namespace {

// Passed to the Ogg encoder for every .ogg output, so all music and effects share one quality
// setting; .wav output does not use it.
constexpr float kOggQuality = 0.4f;

// Folds the name into 32 bits one byte at a time, xor first and then multiply; unsigned arithmetic
// wraps, which the hash relies on. An empty name gives the start value 2166136261. The same name
// gives the same number on each run, so the value handed to the Ogg encoder does not vary between
// builds.
std::uint32_t NameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte keeps characters above 127 from being sign-extended, which
        // would flip the upper 24 bits of the hash.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Renders first and then picks the format from the extension alone. The comparison is
// case-sensitive, so "Hit.WAV" ends in the error below.
std::string Encode(const SoundSource& source, const fs::path& output) {
    const std::vector<float> samples = Synthesizer::Render(source);
    if (output.extension() == ".wav") {
        return AudioEncoder::Wav(samples, source.rate);
    }
    if (output.extension() == ".ogg") {
        return AudioEncoder::Ogg(samples, source.rate, NameHash(output.stem().string()),
                                 kOggQuality);
    }
    throw std::runtime_error(output.string() + ": the output must end in .wav or .ogg");
}

// A folder that does not exist gives an empty list, which is what makes the "ui" subfolder
// optional. The search does not descend, so the descriptions in "ui" stay out of the main pass.
std::vector<fs::path> Descriptions(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".sfx") {
                files.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no defined order; sorting fixes the order of the outputs and which
    // bad description is reported first.
    std::sort(files.begin(), files.end());
    return files;
}

// The "length" a clip file lists.
double ListedLength(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    // Takes digits and dots only, so a minus sign never matches and a length read here cannot be
    // negative. That leaves negative numbers free for ClipLength to mean "not listed".
    static const std::regex kLength("\"length\"\\s*:\\s*([0-9.]+)");
    std::smatch match;
    // The match holds iterators into the searched text, so the text needs a named string that
    // outlives it.
    const std::string body = text.str();
    if (!std::regex_search(body, match, kLength)) {
        throw ArtError(file.string(), 1, "has no \"length\"");
    }
    return std::stod(match[1].str());
}

// The length listed for the clip `name` by the first of `folders` that lists it, or a negative
// number when none does.
double ClipLength(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const fs::path file = fs::path(folder) / (name + ".clip");
        // An empty folder name is skipped because the joined path would otherwise point into the
        // current directory.
        if (!folder.empty() && fs::is_regular_file(file)) {
            return ListedLength(file);
        }
    }
    return -1.0;
}

// A clip the game lists that no description makes would be a sound it believes in and never
// hears.
void CheckEveryClipIsMade(const std::vector<std::string>& folders, const fs::path& content,
                          const std::set<std::string>& described) {
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path& file = entry.path();
            // Names are compared without folder or extension, and the set holds only the top-level
            // descriptions: a sound in "ui" does not satisfy a clip.
            if (file.extension() == ".clip" && described.count(file.stem().string()) == 0) {
                throw ArtError(file.string(), 1,
                               "lists a clip that has no description " +
                                   (content / (file.stem().string() + ".sfx")).string());
            }
        }
    }
}

}  // namespace

// Both commands collect encoded bytes in one OutputFiles and reach WriteAll only when every sound
// has been read, checked and encoded. An exception on the way skips that call and returns 1.
int main(int argc, char** argv) {
    CLI::App app{"Makes the game's sounds and music from their descriptions"};
    // Exactly one subcommand is required, so when "build" was not parsed the command below must be
    // "render".
    app.require_subcommand(1);
    std::string content;
    // Shared by both subcommands: a folder for "build", a single file for "render".
    std::string output;
    std::string ui;
    std::vector<std::string> clips;
    std::string stamp;
    CLI::App* build = app.add_subcommand("build", "Every description of a folder");
    build->add_option("content", content, "content/sound folder")->required();
    build->add_option("output", output, "the build's asset folder")->required();
    build->add_option("--ui", ui, "Folder for the UI package sounds");
    build->add_option("--clips", clips, "Folder of the game's clip files (repeatable)");
    build->add_option("--stamp", stamp, "File written after a successful run");
    std::string source;
    CLI::App* render = app.add_subcommand("render", "One description");
    render->add_option("source", source, "description (.sfx)")->required();
    render->add_option("output", output, "sound file to write (.wav or .ogg)")->required();
    // On a bad command line, or for the help text, this macro returns from main with the parser's
    // own exit code.
    CLI11_PARSE(app, argc, argv);

    try {
        OutputFiles outputs;
        if (build->parsed()) {
            std::size_t made = 0;
            std::set<std::string> described;
            for (const fs::path& file : Descriptions(content)) {
                const SoundSource sound = SoundSource::Read(file.string());
                const std::string name = file.stem().string();
                described.insert(name);
                // A negative result means no clip lists this name and nothing is compared.
                // Otherwise half a millisecond of rounding is allowed: 1.2503 against 1.25 passes,
                // 1.251 against 1.25 fails.
                if (const double listed = ClipLength(clips, name);
                    listed >= 0.0 && std::abs(listed - sound.length) > 0.0005) {
                    std::ostringstream reason;
                    reason << "length " << sound.length << " differs from the " << listed
                           << " seconds the game's clip \"" << name << "\" lists";
                    throw ArtError(file.string(), sound.lengthLine, reason.str());
                }
                const fs::path target = fs::path(output) / "Audio" / (name + ".ogg");
                outputs.Add(target, Encode(sound, target));
                ++made;
            }
            // Must follow the loop above, which fills the set of described names.
            CheckEveryClipIsMade(clips, content, described);
            for (const fs::path& file : Descriptions(fs::path(content) / "ui")) {
                // Checked inside the loop, so --ui is needed only when there is at least one UI
                // description.
                if (ui.empty()) {
                    throw std::runtime_error("UI package sounds need --ui <folder>");
                }
                const SoundSource sound = SoundSource::Read(file.string());
                const fs::path target = fs::path(ui) / (file.stem().string() + ".wav");
                outputs.Add(target, Encode(sound, target));
                ++made;
            }
            if (!stamp.empty()) {
                // Added last, with UI sounds included in the count: 9 sounds and 3 UI sounds give
                // "12 sounds".
                outputs.Add(stamp, std::to_string(made) + " sounds\n");
            }
        } else {
            outputs.Add(output, Encode(SoundSource::Read(source), output));
        }
        outputs.WriteAll();
    } catch (const ArtError& error) {
        // Printed without the tool's name in front, unlike the errors caught below.
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "synth: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
