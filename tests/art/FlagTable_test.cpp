/*
 * Checks how a text table of flags becomes a list of folders and one SVG text per flag. The first
 * test hands Parse one broken table after another and compares the start of each error. The second
 * parses a good table, renders each flag's SVG and reads single pixels from the result.
 */
#include "tools/art/FlagTable.h"

#include <string>

#include <gtest/gtest.h>

#include "tools/art/ArtError.h"
#include "tools/art/SvgRasterizer.h"

namespace flag_table_test {

namespace {

using tools::art::ArtError;
using tools::art::FlagTable;

TEST(FlagTableTest, BadLinesNameTheirFileLineAndReason) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string head = "folder Flags\n";
    const Case cases[] = {
        {"FR v b w r\n", "flags.txt:1: the table needs at least one \"folder <address>\" line"},
        {head + "fr v b w r\n", "flags.txt:2: \"fr\" is not a two-letter country code"},
        {head + "FR v b w r\nFR v b w r\n", "flags.txt:3: flag \"FR\" is listed twice"},
        {head + "FR zigzag b w\n", "flags.txt:2: unknown pattern \"zigzag\""},
        {head + "FR v b purple r\n", "flags.txt:2: \"purple\" is not a colour"},
        {head + "FR solid b w\n", "flags.txt:2: pattern \"solid\" takes 1 colours, not 2"},
        {head + "JP solid w +disc\n", "flags.txt:2: emblem \"+disc\" needs a colour"},
        {head + "JP solid w +moon:y\n", "flags.txt:2: unknown emblem \"moon\""},
        {"size 48x48\n" + head,
         "flags.txt:1: expected \"size <width>x<height>\" with the flags' 3:2"},
        {"folder ../up\n", "flags.txt:1: expected \"folder <relative address>\""},
    };
    // A table that is wrongly accepted is recorded without ending the loop, so one run reports
    // every failing case.
    for (const Case& c : cases) {
        try {
            FlagTable::Parse("flags.txt", c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ArtError& error) {
            // With a start position of 0, rfind can match only at the beginning, so this tests for
            // a prefix and leaves the rest of the message free.
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u)
                << "got \"" << error.what() << "\", wanted \"" << c.expected << "\"";
        }
    }
}

TEST(FlagTableTest, AFlagIsDrawnInItsBandsWithItsEmblemOnTop) {
    if (!tools::art::SvgRasterizer::Available()) {
        GTEST_SKIP() << "built without the SVG library";
    }
    const FlagTable table = FlagTable::Parse(
        "flags.txt",
        "size 30x20\nfolder A\nfolder B\n# comment\nFR v b w r\nJP solid w +disc:#bc002d\n");
    ASSERT_EQ(table.flags().size(), 2u);
    EXPECT_EQ(table.folders(), (std::vector<std::string>{"A", "B"}));
    // The library is empty, so a flag's SVG has to draw without any shared blocks.
    const auto library = tools::art::SvgSource::Library::FromTexts({});
    auto pixel = [&](std::size_t flag, int x, int y) {
        const auto source =
            tools::art::SvgSource::FromText("flag", table.flags()[flag].svg, library);
        const auto picture = tools::art::SvgRasterizer::Render(source, 30, 20);
        const std::uint8_t* p = picture.Row(y) + x * 4;
        // Alpha is dropped here; the checks below compare only 0xRRGGBB.
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    };
    // At 30 pixels wide each of the three bands takes 10, so x = 5, 15 and 25 are their middles,
    // well away from blended edges.
    EXPECT_EQ(pixel(0, 5, 10), 0x0050a4u);
    EXPECT_EQ(pixel(0, 15, 10), 0xffffffu);
    EXPECT_EQ(pixel(0, 25, 10), 0xce1126u);
    // (15,10) is the centre of the 30 x 20 flag and so inside the disc; x = 3 below is still plain
    // ground.
    EXPECT_EQ(pixel(1, 15, 10), 0xbc002du);
    EXPECT_EQ(pixel(1, 3, 10), 0xffffffu);
}

}  // namespace

}  // namespace flag_table_test
