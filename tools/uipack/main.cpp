// uipack: compiles the UI package sources of content/ui/ into package descriptors, atlases and
// sounds, and generates the binding classes of src/ui/generated/.
//
//   uipack build <content/ui> <asset folder>/Assets/FGUI/Res [--art <content/art>]
//                [--sounds <folder>] [--stamp file]
//       --art draws atlases from <content/art>/ui/<Package>/<Image>.svg (flat placeholders
//       without it, or when the SVG library is missing); --sounds takes each package sound
//       from <folder>/<Package>_<sound name>.wav, made by the synthesiser
//   uipack bindings <content/ui> <output folder>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/art/ArtError.h"
#include "tools/art/SvgRasterizer.h"
#include "tools/art/SvgSource.h"
#include "tools/uipack/BindingGenerator.h"
#include "tools/uipack/Media.h"
#include "tools/uipack/UiCompiler.h"
#include "tools/uipack/UiSource.h"

namespace fs = std::filesystem;
using namespace tools::uipack;
namespace art = tools::art;

namespace {

// Compiles the UI sources once, then either builds package files or generates binding classes from
// the result. Both routes turn the compiled packages into a list of paths and bytes held in
// memory, and a single writer puts that list on disk. Content, art and sound errors therefore
// surface before the first output is replaced. The order of the list is the order of writing,
// which the build's stamp relies on by coming last. Bindings are cleaned up after writing, with
// the same list deciding which files stay.
struct Output {
    fs::path path;
    std::string bytes;
};

// Every output is made in memory first; only then are files replaced, each through a
// temporary file and a rename, so a failure leaves no half-written file behind.
void WriteAll(const std::vector<Output>& outputs) {
    // Files are replaced one by one in list order; if one fails, those before it are already new
    // and those after it are untouched.
    for (const Output& output : outputs) {
        fs::create_directories(output.path.parent_path());
        // The temporary sits beside its target, so the rename stays within one folder and need not
        // cross file systems.
        const fs::path temporary = output.path.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(output.bytes.data(), static_cast<std::streamsize>(output.bytes.size()));
            // Closing flushes the buffer, so a late failure such as a full disk shows up in the
            // check below; the file must also be closed before it is renamed.
            out.close();
            if (!out) {
                // The error code overload keeps a failed cleanup from throwing in place of the
                // write error.
                std::error_code ignored;
                fs::remove(temporary, ignored);
                throw std::runtime_error("cannot write " + temporary.string());
            }
        }
        fs::rename(temporary, output.path);
    }
}

// Binary mode keeps the bytes unchanged on platforms that translate line endings. An empty file
// gives an empty string; one that can't be opened throws.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the .svg files directly inside lib, without descending into subfolders; a missing lib
// folder gives an empty list rather than an error.
art::SvgSource::Library ReadArtLibrary(const fs::path& artDir) {
    std::vector<std::string> files;
    if (fs::is_directory(artDir / "lib")) {
        for (const auto& entry : fs::directory_iterator(artDir / "lib")) {
            if (entry.is_regular_file() && entry.path().extension() == ".svg") {
                files.push_back(entry.path().string());
            }
        }
    }
    // Directory iteration has no specified order, so sorting gives the library the same sequence
    // on every machine.
    std::sort(files.begin(), files.end());
    return art::SvgSource::Library::Read(files);
}

// Makes the descriptor, atlases and sounds of each package without writing anything. The package
// name prefixes each file because all packages share one flat folder: a package named Main gives
// Main_fui.bytes.
std::vector<Output> BuildOutputs(const std::vector<CompiledPackage>& packages,
                                 const fs::path& folder, const std::string& artDir,
                                 const std::string& sounds) {
    // Decided once for the whole run, so atlases are either all drawn or all placeholders; the art
    // library is read only when drawing.
    const bool draw = !artDir.empty() && art::SvgRasterizer::Available();
    const art::SvgSource::Library library =
        draw ? ReadArtLibrary(artDir) : art::SvgSource::Library();
    std::vector<Output> outputs;
    for (const CompiledPackage& package : packages) {
        const std::string prefix = package.data.name + "_";
        outputs.push_back({folder / (prefix + "fui.bytes"), package.data.Serialize()});
        for (const AtlasOutput& atlas : package.atlases) {
            outputs.push_back({folder / (prefix + atlas.file),
                               draw ? DrawAtlasPng(atlas, package.data.name,
                                                   (fs::path(artDir) / "ui").string(), library)
                                    : EncodeAtlasPng(atlas)});
        }
        for (const ui::ItemData& item : package.data.items) {
            if (item.type != ui::ItemType::Sound) {
                continue;
            }
            // The recording is looked up by the item's name, while the output takes the item's
            // file name. With a sounds folder given, a missing recording throws and stops the
            // build instead of falling back to the click.
            const fs::path made = fs::path(sounds) / (prefix + item.name + ".wav");
            outputs.push_back({folder / (prefix + item.file),
                               sounds.empty() ? EncodeClickWav() : ReadBytes(made)});
        }
    }
    return outputs;
}

std::vector<Output> BindingOutputs(const std::vector<CompiledPackage>& packages,
                                   const fs::path& folder) {
    std::vector<Output> outputs;
    for (const CompiledPackage& package : packages) {
        // The reference is not const so that the generated text can be moved into the output
        // instead of copied.
        for (GeneratedFile& file : GenerateBindings(package)) {
            outputs.push_back({folder / file.path, std::move(file.text)});
        }
    }
    return outputs;
}

// Generated sources that no package produces any more.
void RemoveStale(const std::vector<CompiledPackage>& packages, const fs::path& folder,
                 const std::vector<Output>& outputs) {
    // Paths are compared by spelling, not by what they point to. This works because both sides
    // start from the same folder value, so a generated file's path must be the package name
    // followed by the file name.
    std::set<fs::path> wanted;
    for (const Output& output : outputs) {
        wanted.insert(output.path);
    }
    for (const CompiledPackage& package : packages) {
        const fs::path sub = folder / package.data.name;
        // Only folders named after a current package are searched, and only their direct .h and
        // .cpp files can be removed.
        if (!fs::is_directory(sub)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(sub)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp") &&
                !wanted.contains(entry.path())) {
                fs::remove(entry.path());
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles UI package sources and generates their binding classes"};
    // Exactly one subcommand must be given, which is why the plain else further down can stand for
    // bindings.
    app.require_subcommand(1);

    std::string content;
    std::string output;
    std::string stamp;
    CLI::App* build = app.add_subcommand("build", "Package descriptors, atlases and sounds");
    build->add_option("content", content, "content/ui folder")->required();
    build->add_option("output", output, "Assets/FGUI/Res folder of the build's assets")->required();
    build->add_option("--stamp", stamp, "File touched after a successful build");
    std::string artFolder;
    std::string sounds;
    build->add_option("--art", artFolder, "content/art folder the atlases are drawn from");
    build->add_option("--sounds", sounds, "Folder of synthesised package sounds");
    CLI::App* bindings = app.add_subcommand("bindings", "Binding classes, one folder per package");
    // Both subcommands fill the same content and output variables, which is harmless as only one
    // of them runs.
    bindings->add_option("content", content, "content/ui folder")->required();
    bindings->add_option("output", output, "src/ui/generated folder")->required();

    // Returns from main by itself on a usage error or a help request, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    try {
        const std::vector<CompiledPackage> packages = Compile(ReadContent(content));
        if (build->parsed()) {
            std::vector<Output> outputs = BuildOutputs(packages, output, artFolder, sounds);
            if (!stamp.empty()) {
                // Added last so that it is written only once all other outputs are in place; a
                // failure earlier leaves the old stamp as it was. Three packages give the text "3
                // packages".
                outputs.push_back({stamp, std::to_string(packages.size()) + " packages\n"});
            }
            WriteAll(outputs);
        } else {
            const std::vector<Output> outputs = BindingOutputs(packages, output);
            WriteAll(outputs);
            // Runs after writing, so a failed write throws first and no old source is deleted.
            RemoveStale(packages, output, outputs);
        }
    } catch (const ContentError& error) {
        // Printed without the tool's name, unlike the general handler at the end; each handler
        // returns 1, so a calling build step sees the failure.
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const art::ArtError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "uipack: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
