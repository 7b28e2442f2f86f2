// artc: draws the game's pictures from their SVG sources in content/art/.
//
//   artc pictures <content/art> <asset folder> [--stamp file]
//       every picture of <content/art>/pictures.txt, written to its address, and every flag of
//       <content/art>/flags.txt, written to each of the table's folders
//   artc render <source.svg> <out.png> --size WxH [--library <content/art>]
//       one picture, for drawing and reviewing art

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/art/ArtError.h"
#include "tools/art/FlagTable.h"
#include "tools/art/OutputFiles.h"
#include "tools/art/PictureList.h"
#include "tools/art/PngEncoder.h"
#include "tools/art/SvgRasterizer.h"
#include "tools/art/SvgSource.h"

namespace fs = std::filesystem;
using namespace tools::art;

namespace {

// Only .svg files directly in lib/ are taken, not those in deeper folders. Without that folder the
// library is empty, and a picture can then use only the ids it defines itself.
SvgSource::Library ReadLibrary(const fs::path& art) {
    std::vector<std::string> files;
    const fs::path folder = art / "lib";
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".svg") {
                files.push_back(entry.path().string());
            }
        }
    }
    // Directory iteration has no fixed order. Sorting settles the order of the joined style
    // sheets, and with it the cascade and the drawn result, on every machine.
    std::sort(files.begin(), files.end());
    return SvgSource::Library::Read(files);
}

// The proportions are checked before any drawing, so a mismatch is reported without rendering the
// picture.
std::string Draw(const fs::path& file, const SvgSource::Library& library, int width, int height) {
    const SvgSource source = SvgSource::Read(file.string(), library);
    source.CheckFits(width, height);
    return PngEncoder::Encode(SvgRasterizer::Render(source, width, height));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the game's pictures from SVG sources"};
    // Exactly one subcommand must be given, which is why the code below can treat "not pictures"
    // as render.
    app.require_subcommand(1);

    // `art` and `output` are bound to options of both subcommands; only one of these is parsed in
    // a run, so they do not clash. `art` stays empty when render gets no --library.
    std::string art;
    std::string output;
    std::string stamp;
    CLI::App* pictures = app.add_subcommand("pictures", "Every picture of pictures.txt");
    pictures->add_option("art", art, "content/art folder")->required();
    pictures->add_option("output", output, "the build's asset folder")->required();
    pictures->add_option("--stamp", stamp, "File written after a successful run");

    std::string source;
    std::string size;
    CLI::App* render = app.add_subcommand("render", "One picture");
    render->add_option("source", source, "SVG source")->required();
    render->add_option("output", output, "PNG to write")->required();
    render->add_option("--size", size, "WxH")->required();
    render->add_option("--library", art, "content/art folder whose lib/ holds the blocks");

    // This macro returns from main by itself on bad arguments and after printing help.
    CLI11_PARSE(app, argc, argv);

    try {
        // Results are gathered here and WriteAll is called once at the end, so a source that fails
        // to draw leaves the block before that call is reached.
        OutputFiles outputs;
        if (pictures->parsed()) {
            const SvgSource::Library library = ReadLibrary(art);
            const PictureList list = PictureList::Read((fs::path(art) / "pictures.txt").string());
            for (const PictureList::Entry& entry : list.entries()) {
                const fs::path file = fs::path(art) / entry.source;
                // Tested here so that the error points to the line of the list that names the
                // source.
                if (!fs::is_regular_file(file)) {
                    throw ArtError(list.file(), entry.line, "no source " + file.string());
                }
                outputs.Add(fs::path(output) / entry.address,
                            Draw(file, library, entry.width, entry.height));
            }
            std::size_t flags = 0;
            // The flag table is optional; without it the count stays 0.
            if (const fs::path table = fs::path(art) / "flags.txt"; fs::is_regular_file(table)) {
                const FlagTable flagTable = FlagTable::Read(table.string());
                for (const FlagTable::Flag& flag : flagTable.flags()) {
                    // Joining the table's name and the flag's line gives the source a name such as
                    // "flags.txt:7", so an error inside its SVG leads back to its row.
                    const SvgSource source = SvgSource::FromText(
                        flagTable.file() + ":" + std::to_string(flag.line), flag.svg, library);
                    // Each flag is drawn and encoded once, and the same bytes go to every folder.
                    const std::string png = PngEncoder::Encode(
                        SvgRasterizer::Render(source, flagTable.width(), flagTable.height()));
                    for (const std::string& folder : flagTable.folders()) {
                        outputs.Add(fs::path(output) / folder / (flag.code + ".png"), png);
                    }
                    ++flags;
                }
            }
            // Reached only when all pictures and flags have been drawn. The content looks like "12
            // pictures, 3 flags".
            if (!stamp.empty()) {
                outputs.Add(stamp, std::to_string(list.entries().size()) + " pictures, " +
                                       std::to_string(flags) + " flags\n");
            }
        } else {
            // The two file names are fillers that satisfy the list's form; only the width and
            // height are used. A bad size throws with "--size" as the file name, so front() below
            // has an entry to return.
            const PictureList list =
                PictureList::Parse("--size", "out.png in.svg " + size);  // reuses the size check
            const PictureList::Entry& entry = list.entries().front();
            const SvgSource::Library library =
                art.empty() ? SvgSource::Library() : ReadLibrary(art);
            outputs.Add(output, Draw(source, library, entry.width, entry.height));
        }
        outputs.WriteAll();
    } catch (const ArtError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Other failures, such as those of the encoder or the file system, get the program's name
        // in front. Both handlers return 1, so a calling build step sees the failure.
        std::cerr << "artc: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
