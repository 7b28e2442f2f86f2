// The content compiler run by the build:
//   waveshot_content_compiler tables <csv folder> <output folder>
//       one CSV per record type -> <output folder>/<Type>.bytes
//   waveshot_content_compiler texts <output folder> <document.xml>...
//       checks translation documents and copies them
// Bad input stops with "file:line: reason" and nothing is written.

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/tablec/TableCompiler.h"

#include "platform/engine/FileSystem.h"
#include "platform/l10n/TranslationDocument.h"

namespace {

using platform::engine::FileSystem;
using tools::tablec::ContentError;

// Every table is compiled in memory before the first write, so bad input in a late table throws
// while the output folder is still untouched.
int CompileTables(const std::string& inputFolder, const std::string& outputFolder) {
    // CSV names the schemas account for; the folder scan below treats other CSV files as mistakes.
    std::set<std::string> known;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> outputs;
    for (const tools::tablec::TableSchema& table : tools::tablec::GameTables()) {
        known.insert(table.name + ".csv");
        const std::string source = inputFolder + "/" + table.name + ".csv";
        if (!FileSystem::IsFile(source)) {
            throw ContentError(source, 0, "missing: every record type needs its table");
        }
        outputs.emplace_back(table.name, tools::tablec::CompileTable(
                                             table, FileSystem::ReadAllText(source), source));
    }
    // Catches a misspelled table name, which would otherwise be ignored silently. Files without
    // the .csv ending pass, and so does one named just ".csv", since the size test asks for more
    // than four characters.
    for (const std::string& name : FileSystem::ListDirectory(inputFolder)) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".csv" && !known.count(name)) {
            throw ContentError(inputFolder + "/" + name, 0, "no record type of this name");
        }
    }
    for (const auto& [name, bytes] : outputs) {
        FileSystem::WriteAllBytesAtomic(outputFolder + "/" + name + ".bytes", bytes);
    }
    return 0;
}

int CopyTexts(const std::string& outputFolder, const std::vector<std::string>& documents) {
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const std::string& path : documents) {
        std::string xml = FileSystem::ReadAllText(path);
        // Called for its check alone: the parsed result is dropped and the text is written out as
        // it was read.
        platform::l10n::TranslationDocument::Parse(xml, path);
        // Keeps what follows the last slash, so "l10n/de.xml" is written as "de.xml"; a path
        // without a slash is used whole.
        const std::size_t slash = path.find_last_of('/');
        outputs.emplace_back(slash == std::string::npos ? path : path.substr(slash + 1),
                             std::move(xml));
    }
    for (const auto& [name, xml] : outputs) {
        FileSystem::WriteAllTextAtomic(outputFolder + "/" + name, xml);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles the game's readable content into the build's asset folder"};
    // CLI11 then refuses a command line without a subcommand, so after parsing either tables or
    // texts was given.
    app.require_subcommand(1);

    std::string tableInput;
    std::string tableOutput;
    CLI::App* tables = app.add_subcommand("tables", "CSV tables -> binary table files");
    tables->add_option("input", tableInput, "folder of <Type>.csv files")->required();
    tables->add_option("output", tableOutput, "folder for <Type>.bytes")->required();

    std::string textOutput;
    std::vector<std::string> textInputs;
    CLI::App* texts = app.add_subcommand("texts", "check and copy translation documents");
    texts->add_option("output", textOutput, "destination folder")->required();
    texts->add_option("documents", textInputs, "translation documents")->required();

    // The macro returns from main itself on a parse error or --help, with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);
    try {
        if (*tables) {
            return CompileTables(tableInput, tableOutput);
        }
        return CopyTexts(textOutput, textInputs);
    } catch (const std::exception& error) {
        // Exit code 1 tells the calling build that the step failed.
        std::cerr << "error: " << error.what() << "\n";
        return 1;
    }
}
