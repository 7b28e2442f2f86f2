// The UI package compiler: bad sources stop it with file, line and reason; the tool writes
// nothing on failure; the committed bindings are what the sources generate.

#include "tools/uipack/UiCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/services/TempFolder.h"
#include "tools/uipack/BindingGenerator.h"
#include "tools/uipack/UiSource.h"

#include "platform/uikit/PackageData.h"

namespace ui_compiler_test {

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using tools::uipack::Compile;
using tools::uipack::ContentError;
using tools::uipack::PackageSource;
using tools::uipack::ReadPackageFiles;
using tools::uipack::SourceFile;

const char* const kManifest = R"(<?xml version="1.0"?>
<package id="abcd1234" name="Sample">
  <atlas id="atlas0"/>
</package>
)";

// Holds one of each thing the compiler must resolve by name: a tween target, an image source, two
// items and a gear on a controller page. Expected messages quote its line numbers (tween 5, Bg 8,
// Ok 9, Panel 10), so adding or removing a line here shifts them.
const char* const kMain = R"(<?xml version="1.0"?>
<component id="main" name="Main" size="1280,720" bind="true">
  <controller at="0" name="c1" pages="a,b" bind="true"/>
  <transition at="0" name="t0" duration="0.5" bind="true">
    <tween target="Ok" property="alpha" from="0" to="1"/>
  </transition>
  <parts>
    <image at="0" name="Bg" xy="0,0" size="1280,720" src="Bg"/>
    <button at="1" name="Ok" xy="10,10" size="100,40" item="Btn_Ok" bind="true"/>
    <component at="2" name="Panel" xy="0,0" size="10,10" item="Panel" gear="c1:1"/>
  </parts>
</component>
)";

// Has no bind attribute, so it gets no class of its own. Its text gives no alignment, which lets
// the first test check the defaults inside a button.
const char* const kButton = R"(<?xml version="1.0"?>
<button id="btn1" name="Btn_Ok" size="100,40">
  <parts>
    <text at="0" name="title" size="100,40" text="OK"/>
  </parts>
</button>
)";

// A leaf item: it refers to nothing else, so the sample has no cycle until a test puts a Main
// inside it.
const char* const kPanel = R"(<?xml version="1.0"?>
<component id="pan1" name="Panel" size="10,10">
  <parts>
    <graph at="0" name="Shade" size="10,10" shape="rect" color="#102030"/>
  </parts>
</component>
)";

// Tests index this list directly, so the order matters: 1 is Main, 2 is Btn_Ok and 3 is Panel.
std::vector<SourceFile> GoodFiles() {
    return {{"Sample/package.xml", kManifest},
            {"Sample/Main.xml", kMain},
            {"Sample/Btn_Ok.xml", kButton},
            {"Sample/Panel.xml", kPanel}};
}

// Changes the first occurrence only, so `from` must be specific enough to hit the intended
// element. If it is absent the test fails and names the fragment, instead of going on quietly with
// unchanged sources.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Compiles `files` and returns the error text, or "" when it compiled.
std::string CompileError(std::vector<SourceFile> files) {
    // Reading and compiling both sit inside the try, so a syntax fault and an unresolved name come
    // back the same way. Only ContentError is caught; another exception type would escape and fail
    // the test.
    try {
        Compile({ReadPackageFiles(std::move(files))});
    } catch (const ContentError& error) {
        return error.what();
    }
    return "";
}

TEST(UiCompiler, GoodSourcesCompileToAValidPackageAndBindings) {
    const auto packages = Compile({ReadPackageFiles(GoodFiles())});
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(packages.size(), 1u);
    const auto& package = packages[0];
    EXPECT_FALSE(package.data.FindProblem());
    const auto* main = package.data.FindItemByName("Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->parts.size(), 3u);
    // Names become ids in the compiled data: the URL is the package id abcd1234 followed by btn1,
    // the id of the item named Btn_Ok.
    EXPECT_EQ(main->parts[1].itemUrl, "ui://abcd1234btn1");
    // The gear "c1:1" splits into a controller index and a page index: c1 is the first controller,
    // so 0, and page 1 is "b" of "a,b".
    EXPECT_EQ(main->parts[2].gearController, 0);
    EXPECT_EQ(main->parts[2].gearPages, std::vector<int>{1});
    // The tween names its target "Ok"; the data stores that part's child index, which is 1 after
    // Bg.
    EXPECT_EQ(main->transitions[0].items[0].target, 1);
    // The image named by src got an item in the atlas, and the atlas a size that holds it.
    const auto ref = platform::uikit::ParseItemURL(main->parts[0].url);
    ASSERT_TRUE(ref);
    const auto* image = package.data.FindItem(ref->item);
    ASSERT_NE(image, nullptr);
    // The manifest declares no image called Bg, so its width can only come from the part that
    // shows it, which is 1280 by 720.
    EXPECT_EQ(image->width, 1280);
    ASSERT_EQ(package.atlases.size(), 1u);
    // At least, not exactly: the atlas may be larger than the one image it must hold.
    EXPECT_GE(package.atlases[0].width, 1280);

    // Texts align as they say; a button's texts sit in the middle unless they say otherwise.
    const auto* button = package.data.FindItemByName("Btn_Ok");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parts[0].align, platform::uikit::AlignType::Center);
    EXPECT_EQ(button->parts[0].verticalAlign, platform::uikit::VertAlignType::Middle);
    auto files = GoodFiles();
    files[2].text =
        Replace(files[2].text, "text=\"OK\"", "text=\"OK\" align=\"right\" valign=\"bottom\"");
    // Adds a text with no alignment to a plain component. It must come out left and top, which
    // shows that centring is the default of buttons and not of texts in general.
    files[3].text =
        Replace(files[3].text,
                "<graph at=\"0\" name=\"Shade\" size=\"10,10\" shape=\"rect\" color=\"#102030\"/>",
                "<graph at=\"0\" name=\"Shade\" size=\"10,10\" shape=\"rect\" color=\"#102030\"/>\n"
                "    <text at=\"1\" name=\"Label\" size=\"10,10\" text=\"a\"/>");
    const auto aligned = Compile({ReadPackageFiles(files)});
    const auto& data = aligned[0].data;
    EXPECT_EQ(data.FindItemByName("Btn_Ok")->parts[0].align, platform::uikit::AlignType::Right);
    EXPECT_EQ(data.FindItemByName("Btn_Ok")->parts[0].verticalAlign,
              platform::uikit::VertAlignType::Bottom);
    EXPECT_EQ(data.FindItemByName("Panel")->parts[1].align, platform::uikit::AlignType::Left);
    EXPECT_EQ(data.FindItemByName("Panel")->parts[1].verticalAlign,
              platform::uikit::VertAlignType::Top);

    ASSERT_EQ(package.classes.size(), 1u);
    // Only Main is marked with bind, so it alone yields a class. Its fields come as parts, then
    // controllers, then transitions, and the parts without bind (Bg and Panel) are left out. Index
    // 1 is Ok's place among all children, not among the bound ones.
    const auto& binding = package.classes[0];
    EXPECT_EQ(binding.className, "UI_Main");
    EXPECT_EQ(binding.url, "ui://abcd1234main");
    ASSERT_EQ(binding.fields.size(), 3u);
    EXPECT_EQ(binding.fields[0].field, "m_Ok");
    EXPECT_EQ(binding.fields[0].index, 1);
    EXPECT_EQ(binding.fields[1].field, "m_c1");
    EXPECT_EQ(binding.fields[2].field, "m_t0");
}

// Each case makes one edit to the good sources and compares the whole message, so a change to a
// wording or to a reported line has to be made here too.
TEST(UiCompiler, BadSourcesNameFileLineAndReason) {
    struct Case {
        const char* file;
        std::string from;
        std::string to;
        const char* expected;
    };
    // Some cases sit on a limit. Setting Ok to at=2 fails because it is the second child, index 1.
    // Gear page 5 fails because c1 has pages 0 and 1 only. Borders 50,4,50,4 fail on a width of
    // 100 since 50 + 50 leaves 0, although 4 + 4 fits in the height of 40.
    const std::vector<Case> cases = {
        {"Sample/Main.xml", "<parts>", "<parts",
         "Sample/Main.xml:8: not well-formed XML: Error parsing start element tag"},
        {"Sample/Panel.xml",
         "shape=", "shap=", "Sample/Panel.xml:4: unknown attribute \"shap\" on <graph>"},
        {"Sample/Btn_Ok.xml", "text=\"OK\"", "text=\"OK\" align=\"centre\"",
         "Sample/Btn_Ok.xml:4: align \"centre\" is not left, center or right"},
        {"Sample/Btn_Ok.xml", "text=\"OK\"", "text=\"OK\" valign=\"center\"",
         "Sample/Btn_Ok.xml:4: valign \"center\" is not top, middle or bottom"},
        {"Sample/Panel.xml", "shape=", "align=\"left\" shape=",
         "Sample/Panel.xml:4: align and valign belong to text and input parts"},
        {"Sample/Main.xml", "at=\"1\"", "at=\"2\"",
         "Sample/Main.xml:9: part \"Ok\" is marked at=2 but is child 1"},
        {"Sample/Main.xml", "item=\"Btn_Ok\"", "item=\"Nope\"",
         "Sample/Main.xml:9: package \"Sample\" has no item named \"Nope\""},
        {"Sample/Main.xml", "item=\"Btn_Ok\"", "item=\"Panel\"",
         "Sample/Main.xml:9: part \"Ok\" is a button but item \"Panel\" is a component"},
        {"Sample/Main.xml", "item=\"Btn_Ok\"", "item=\"Other/Btn_Ok\"",
         "Sample/Main.xml:9: no package is named \"Other\""},
        {"Sample/Main.xml", "gear=\"c1:1\"", "gear=\"c9:1\"",
         "Sample/Main.xml:10: item \"Main\" has no controller \"c9\""},
        {"Sample/Main.xml", "gear=\"c1:1\"", "gear=\"c1:5\"",
         "Sample/Main.xml:10: package \"Sample\", item \"Main\", part 2 \"Panel\": display gear "
         "page 5 out of range"},
        {"Sample/Main.xml", "xy=\"10,10\"", "xy=\"10,x\"",
         "Sample/Main.xml:9: xy \"x\" is not a number"},
        {"Sample/Main.xml", "target=\"Ok\"", "target=\"Gone\"",
         "Sample/Main.xml:5: item \"Main\" has no part \"Gone\""},
        {"Sample/Panel.xml", "id=\"pan1\"", "id=\"main\"",
         "Sample/Panel.xml:2: item id \"main\" is used twice"},
        {"Sample/package.xml", "<atlas id=\"atlas0\"/>", "",
         "Sample/Main.xml:8: image \"Bg\" needs an atlas, and package \"Sample\" declares none"},
        {"Sample/Main.xml", "name=\"t0\"", "name=\"c1\"",
         "Sample/Main.xml:4: field \"m_c1\" is bound twice"},
        {"Sample/Btn_Ok.xml", "<text at", "<label at", "Sample/Btn_Ok.xml:4: unknown part <label>"},
        {"Sample/package.xml", "<atlas id=\"atlas0\"/>",
         "<atlas id=\"atlas0\"/>\n<image name=\"Bg\" size=\"100,40\" scale9=\"10,10,10\"/>",
         "Sample/package.xml:4: scale9 \"10,10,10\" is not \"left,top,right,bottom\""},
        {"Sample/package.xml", "<atlas id=\"atlas0\"/>",
         "<atlas id=\"atlas0\"/>\n<image name=\"Bg\" size=\"100,40\" scale9=\"50,4,50,4\"/>",
         "Sample/package.xml:4: scale9 borders 50,4,50,4 leave no middle in 100 x 40"},
        {"Sample/package.xml", "<atlas id=\"atlas0\"/>",
         "<atlas id=\"atlas0\"/>\n<image name=\"Bg\" size=\"100,40\" scale9=\"4,-1,4,4\"/>",
         "Sample/package.xml:4: scale9 borders cannot be negative"},
        {"Sample/package.xml", "<atlas id=\"atlas0\"/>",
         "<atlas id=\"atlas0\"/>\n<movieclip name=\"Glow\" size=\"10,10\" scale9=\"1,1,1,1\"/>",
         "Sample/package.xml:4: scale9 belongs to an <image>"},
    };
    // Every case starts from fresh good files, so one fault cannot hide or cause another. The
    // trace adds the file and the replacement text to a failure, as many cases share a file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (": " + c.to));
        auto files = GoodFiles();
        for (auto& file : files) {
            // If no file had this name, nothing would change, the sources would compile, and the
            // empty result would differ from the expected message.
            if (file.name == c.file) {
                file.text = Replace(file.text, c.from, c.to);
            }
        }
        EXPECT_EQ(CompileError(files), c.expected);
    }
}

TEST(UiCompiler, AnItemThatContainsItselfIsRefused) {
    auto files = GoodFiles();
    // Panel holds a Main, which holds a Panel.
    files[3].text = Replace(files[3].text, "<graph at=\"0\" name=\"Shade\" size=\"10,10\"",
                            "<component at=\"0\" name=\"Inner\" item=\"Main\"");
    // The shape and colour belonged to the graph that has just become a component. With them gone,
    // the element is <component at="0" name="Inner" item="Main"/> and the cycle is the only fault
    // left.
    files[3].text = Replace(files[3].text, " shape=\"rect\" color=\"#102030\"", "");
    EXPECT_EQ(CompileError(files),
              "Sample/Main.xml:2: item \"Main\" contains itself: Main -> Panel -> Main");
}

TEST(UiCompiler, CrossPackageReferencesResolveToTheOtherPackagesIds) {
    auto files = GoodFiles();
    // Turns part 2 of Main into a reference of the form package/item. A bare name, as in the other
    // parts, is looked up in the part's own package.
    files[1].text = Replace(files[1].text, "item=\"Panel\"", "item=\"Shared/Frame\"");
    // Declares no atlas, which is fine here because Frame shows no image.
    PackageSource shared = ReadPackageFiles(
        {{"Shared/package.xml", "<package id=\"zz99yy88\" name=\"Shared\"/>"},
         {"Shared/Frame.xml",
          "<component id=\"f1\" name=\"Frame\" size=\"10,10\"><parts/></component>"}});
    // Both packages go into one call, since a reference to Shared can only be resolved when Shared
    // is among the sources given.
    const auto packages = Compile({ReadPackageFiles(files), shared});
    EXPECT_EQ(packages[0].data.FindItemByName("Main")->parts[2].itemUrl, "ui://zz99yy88f1");
    // A part typed by another package's item is bound as its kind, not as a class.
    EXPECT_TRUE(packages[0].classes[0].fields[0].className.empty());
}

// [SECTION] The tool

struct RunResult {
    // The raw value from pclose, not the exit code: zero means success, while an exit code of 1
    // arrives as 256 on Linux. Compare it with zero only. It is -1 when the command could not be
    // started.
    int status = 0;
    std::string output;
};

// Runs the built tool through the shell. The arguments are pasted in as they are, so callers put
// their own quotes around paths. Standard error is joined to standard output, which is how the
// error text reaches `output`.
RunResult RunTool(const std::string& arguments) {
    const std::string command =
        std::string("'") + WAVESHOT_BINARY_DIR + "/tools/uipack' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        result.status = -1;
        return result;
    }
    char buffer[512];
    // Reads until the tool closes its end, before pclose waits for it. A line longer than 511
    // characters arrives in pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.output += buffer;
    }
    result.status = ::pclose(pipe);
    return result;
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the tool is started to read it.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UiCompiler, ToolWritesNothingWhenAnyPackageIsBadAndEverythingWhenAllAreGood) {
    TempFolder temp;
    const fs::path content = temp.path() / "ui";
    const fs::path out = temp.path() / "Res";
    for (const auto& file : GoodFiles()) {
        WriteText(content / file.name, file.text);
    }
    // A second package with a fault: the good one must not be written either.
    WriteText(content / "Zed/package.xml", "<package id=\"zed00000\" name=\"Zed\"/>");
    WriteText(content / "Zed/Z.xml",
              "<component id=\"z1\" name=\"Z\">\n<parts>\n<text name=\"T\" fontSize=\"big\"/>\n"
              "</parts></component>");
    // A file the tool did not make. It must survive both runs, and after the failed one it must
    // still be alone in the folder.
    WriteText(out / "Old_fui.bytes", "old");

    const RunResult bad = RunTool("build '" + content.string() + "' '" + out.string() + "'");
    EXPECT_NE(bad.status, 0);
    EXPECT_THAT(bad.output, HasSubstr("Z.xml:3: fontSize \"big\" is not an integer"));
    EXPECT_EQ(FileNames(out), std::vector<std::string>{"Old_fui.bytes"});

    // With the faulty package gone, the same command must succeed, so the first failure was due to
    // Zed and not to Sample or the command.
    fs::remove_all(content / "Zed");
    const RunResult good = RunTool("build '" + content.string() + "' '" + out.string() + "'");
    ASSERT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(FileNames(out),
              (std::vector<std::string>{"Old_fui.bytes", "Sample_atlas0.png", "Sample_fui.bytes"}));
    // Exit status and file names do not prove the contents, so the package is read back with the
    // library's own reader. The string_view only points into `bytes`, which must outlive the call.
    const auto bytes = TempFolder::ReadBytes(out / "Sample_fui.bytes");
    const auto read = platform::uikit::PackageData::Deserialize(
        std::string_view(bytes.data(), bytes.size()), "Sample_fui.bytes");
    EXPECT_EQ(read.name, "Sample");
    const auto png = TempFolder::ReadBytes(out / "Sample_atlas0.png");
    // Guards the next check, which reads eight bytes: the signature that starts a PNG file.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.data(), 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// What CI relies on: the bindings in src/ui/generated are exactly what content/ui generates.
TEST(UiCompiler, CommittedBindingsMatchTheSources) {
    const auto packages = Compile(tools::uipack::ReadContent(WAVESHOT_SOURCE_DIR "/content/ui"));
    const fs::path committed = WAVESHOT_SOURCE_DIR "/src/ui/generated";
    // Counts the files compared. Without it the test would pass with nothing checked if the
    // sources produced no bindings.
    std::size_t generated = 0;
    for (const auto& package : packages) {
        for (const auto& file : tools::uipack::GenerateBindings(package)) {
            ++generated;
            const auto bytes = TempFolder::ReadBytes(committed / file.path);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file.text)
                << file.path << " is stale: run scripts/check-bindings";
        }
        // No committed file that the sources no longer produce.
        const fs::path folder = committed / package.data.name;
        // A package that binds nothing may have no folder, and iterating over a missing one would
        // throw.
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const auto files = tools::uipack::GenerateBindings(package);
                // Built in the same "package/file" form as the generated paths, so that the two
                // can be compared as strings.
                const std::string name = package.data.name + "/" + entry.path().filename().string();
                EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                        [&](const auto& f) { return f.path == name; }))
                    << name << " is not generated by content/ui";
            }
        }
    }
    EXPECT_GT(generated, 0u);
}

}  // namespace

}  // namespace ui_compiler_test
