// The art commands as the build runs them: artc draws the listed pictures, uipack draws every
// package image into its atlas at the rectangle the package descriptor gives.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/art/PngReader.h"
#include "tests/support/ToolRun.h"
#include "tools/art/SvgRasterizer.h"

#include "platform/uikit/PackageData.h"

namespace art_tools_test {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, which
// DecodePng then refuses as not a PNG.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rectangle covers the whole viewBox, so the picture has one colour at whatever size it is
// drawn and a test may check any pixel. Width and height matter only as proportions.
std::string Solid(const char* colour, int width, int height) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << width << " " << height
        << "\"><rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << colour
        << "\"/></svg>\n";
    return svg.str();
}

class ArtToolsTest : public testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests of this fixture need no
    // check of their own.
    void SetUp() override {
        if (!tools::art::SvgRasterizer::Available()) {
            GTEST_SKIP() << "built without the SVG library";
        }
    }
    ScratchFolder scratch_{"waveshot-art"};
};

TEST_F(ArtToolsTest, PicturesLandAtTheirAddressesAtTheirSizes) {
    // An entry is an output address, a source path below the art folder and a size, parted by one
    // or more blanks. The comment line and the empty line are there to show that both are passed
    // over.
    scratch_.Write("art/pictures.txt",
                   "# a comment\nAssets/ICON/a.png  pics/a.svg  64x32\n\n"
                   "Resources/b.png pics/b.svg 16x16\n");
    // The source is 20 x 10 and the picture 64 x 32: the proportions agree at 2:1, so it is scaled
    // by 3.2 without distortion.
    scratch_.Write("art/pics/a.svg", Solid("#ff0000", 20, 10));
    scratch_.Write("art/pics/b.svg", Solid("#0000ff", 5, 5));
    const fs::path out = scratch_.path() / "out";
    const ToolResult run = RunTool(
        "artc", "pictures '" + (scratch_.path() / "art").string() + "' '" + out.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const DecodedPng a = DecodePng(ReadAll(out / "Assets/ICON/a.png"));
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.height, 32);
    // This is the last pixel of the 64 x 32 picture, so it shows that the scaled drawing reaches
    // the far corner.
    EXPECT_EQ(a.At(63, 31), 0xff0000ffu);
    EXPECT_EQ(DecodePng(ReadAll(out / "Resources/b.png")).At(0, 0), 0x0000ffffu);
}

TEST_F(ArtToolsTest, ABadSourceStopsTheRunWithItsLineAndNothingIsWritten) {
    struct Case {
        std::string list;
        // Left empty when the case needs no bad.svg, either because the file has to be absent or
        // because the list line itself is at fault.
        std::string source;
        std::string expected;
    };
    const std::string ok = "A/ok.png pics/ok.svg 10x10\n";
    const Case cases[] = {
        {ok + "A/bad.png pics/bad.svg 10x10\n",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n<rect>\n</svg>",
         "pics/bad.svg:3: not well-formed XML"},
        {ok + "A/bad.png pics/bad.svg 10x10\n", Solid("#00ff00", 30, 10),
         "pics/bad.svg:1: the viewBox is 30 x 10 but the picture is drawn at 10 x 10"},
        {ok + "A/bad.png pics/missing.svg 10x10\n", "", "pictures.txt:2: no source"},
        {ok + "A/bad.png pics/bad.svg 10 x 10\n", "", "pictures.txt:2: expected"},
        {ok + "../bad.png pics/bad.svg 10x10\n", "", "pictures.txt:2: \"../bad.png\" is not"},
        {ok + "A/ok.png pics/ok.svg 10x10\n", "", "pictures.txt:2: \"A/ok.png\" is listed twice"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the output check below cannot be upset by files from
        // the case before.
        ScratchFolder folder("waveshot-art-bad");
        folder.Write("art/pictures.txt", c.list);
        folder.Write("art/pics/ok.svg", Solid("#ff0000", 10, 10));
        if (!c.source.empty()) {
            folder.Write("art/pics/bad.svg", c.source);
        }
        const fs::path out = folder.path() / "out";
        const ToolResult run = RunTool(
            "artc", "pictures '" + (folder.path() / "art").string() + "' '" + out.string() + "'");
        EXPECT_EQ(run.exitCode, 1) << c.list;
        // Only a part of the output is looked for, so the tool may print more around the message.
        EXPECT_NE(run.output.find(c.expected), std::string::npos)
            << "got \"" << run.output << "\", wanted \"" << c.expected << "\"";
        EXPECT_FALSE(fs::exists(out)) << "a failed run wrote " << out;
    }
}

// One package with two images (one declared with a nine-slice grid) and a movie clip.
void WritePackage(const ScratchFolder& folder) {
    // Dot is not declared here; the package gets it only through the part in Main.xml that uses
    // it.
    folder.Write("ui/Pack/package.xml", R"(<package id="pack0001" name="Pack">
  <atlas id="atlas0"/>
  <image name="Panel" size="60,40" scale9="10,8,10,8"/>
  <movieclip name="Blink" size="10,10" frames="3" interval="0.1"/>
</package>
)");
    folder.Write("ui/Pack/Main.xml", R"(<component id="main" name="Main" size="100,100">
  <parts>
    <image name="p" size="60,40" src="Panel"/>
    <image name="d" xy="0,50" size="20,30" src="Dot"/>
    <movieclip name="b" size="10,10" src="Blink"/>
  </parts>
</component>
)");
    // The sources are smaller than the images but have the same proportions: 30 x 20 for 60 x 40
    // here, and 2 x 3 for 20 x 30 below.
    folder.Write("art/ui/Pack/Panel.svg", Solid("#ff0000", 30, 20));
    folder.Write("art/ui/Pack/Dot.svg", Solid("#00ff00", 2, 3));
    // Three frames side by side: red, green, blue.
    folder.Write("art/ui/Pack/Blink.svg",
                 R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 10">
  <rect width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#00ff00"/>
  <rect x="20" width="10" height="10" fill="#0000ff"/>
</svg>
)");
}

TEST_F(ArtToolsTest, EveryPackageImageIsDrawnAtItsAtlasRectangle) {
    WritePackage(scratch_);
    const fs::path out = scratch_.path() / "res";
    const ToolResult run =
        RunTool("uipack", "build '" + (scratch_.path() / "ui").string() + "' '" + out.string() +
                              "' --art '" + (scratch_.path() / "art").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string bytes = ReadAll(out / "Pack_fui.bytes");
    // The rectangles are read from the written descriptor instead of being fixed in the test, so
    // the packer may place the images in any order.
    const auto package = platform::uikit::PackageData::Deserialize(bytes, "Pack_fui.bytes");
    const DecodedPng atlas = DecodePng(ReadAll(out / "Pack_atlas0.png"));
    const auto* panel = package.FindItemByName("Panel");
    const auto* dot = package.FindItemByName("Dot");
    const auto* blink = package.FindItemByName("Blink");
    // Has to be an ASSERT, because the lines below dereference all three pointers.
    ASSERT_TRUE(panel != nullptr && dot != nullptr && blink != nullptr);
    EXPECT_EQ(panel->scale9, (platform::uikit::ItemData::NineSlice{10, 8, 10, 8}));
    EXPECT_FALSE(dot->scale9.IsSet());

    struct Expected {
        const platform::uikit::ItemData* item;
        int frame;
        std::uint32_t colour;
    };
    for (const Expected& e : {Expected{panel, 0, 0xff0000ffu}, Expected{dot, 0, 0x00ff00ffu},
                              Expected{blink, 0, 0xff0000ffu}, Expected{blink, 1, 0x00ff00ffu},
                              Expected{blink, 2, 0x0000ffffu}}) {
        // An item's width is that of one frame, and the frames lie side by side from regionX.
        // Blink is 10 wide, so frame 2 covers regionX + 20 to regionX + 29.
        const int left = e.item->regionX + e.frame * e.item->width;
        const int top = e.item->regionY;
        const int right = left + e.item->width - 1;
        const int bottom = top + e.item->height - 1;
        // The two opposite corners catch a region that is shifted or one pixel short; the middle
        // catches one that is not filled.
        for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, bottom},
                                   std::pair{(left + right) / 2, (top + bottom) / 2}}) {
            EXPECT_EQ(atlas.At(x, y), e.colour)
                << e.item->name << " frame " << e.frame << " at " << x << "," << y;
        }
        // Just outside the region the atlas is clear.
        if (left > 0 && e.frame == 0) {
            // An image at the left edge has no pixel before it, and a later frame has the opaque
            // frame before it there, so both are left out. Only the low byte, alpha, is compared.
            EXPECT_EQ(atlas.At(left - 1, top) & 0xff, 0u) << e.item->name;
        }
    }
}

TEST_F(ArtToolsTest, APackageImageWithoutSourceNamesThePartThatUsesIt) {
    WritePackage(scratch_);
    // Only the picture goes away. Main.xml still uses Dot, so the packer has to notice the gap
    // itself.
    fs::remove(scratch_.path() / "art/ui/Pack/Dot.svg");
    const fs::path out = scratch_.path() / "res";
    const ToolResult run =
        RunTool("uipack", "build '" + (scratch_.path() / "ui").string() + "' '" + out.string() +
                              "' --art '" + (scratch_.path() / "art").string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    // The message points to the part in Main.xml, since package.xml has no line for Dot.
    EXPECT_NE(run.output.find("Main.xml:4: \"Dot\" has no picture source"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(out / "Pack_fui.bytes"));
}

}  // namespace

}  // namespace art_tools_test
