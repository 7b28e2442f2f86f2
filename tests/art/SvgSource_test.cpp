/*
 * Checks the rules an SVG source and the shared art library must keep before anything is drawn.
 * FromTexts builds the library, and FromText checks a picture against it and puts the blocks it
 * needs into the document. Tables of bad texts pin the file, line and reason of each error; the
 * last tests look at the finished document and at the check of its proportions.
 */
#include "tools/art/SvgSource.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/art/ArtError.h"

namespace svg_source_test {

namespace {

using tools::art::ArtError;
using tools::art::SvgSource;

// Each block is reached in a different way: gRed only from the style sheet, gBlue only through
// iBox, iUnused not at all. gBlue stands after iBox, so a reference to a later block has to work
// too.
const char* const kLibrary = R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <style>.red { fill: url(#gRed); }</style>
  <defs>
    <linearGradient id="gRed"><stop offset="0" stop-color="#ff0000"/></linearGradient>
    <symbol id="iBox" viewBox="0 0 10 10"><rect width="10" height="10" fill="url(#gBlue)"/></symbol>
    <linearGradient id="gBlue"><stop offset="0" stop-color="#0000ff"/></linearGradient>
    <symbol id="iUnused" viewBox="0 0 10 10"><rect width="10" height="10"/></symbol>
  </defs>
</svg>)svg";

SvgSource::Library Library() {
    return SvgSource::Library::FromTexts({{"lib.svg", kLibrary}});
}

std::string Svg(const std::string& body, const std::string& root = R"(viewBox="0 0 10 10")") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">\n" + body + "\n</svg>\n";
}

TEST(SvgSourceTest, BadSourcesNameTheirFileLineAndReason) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The first three texts are written out in full because the fault is in the root tag or the
    // nesting. A viewBox of zero width gets the same message as none at all.
    const std::vector<Case> cases = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\">\n<rect>\n</svg>",
         "pic.svg:3: not well-formed XML"},
        {"<picture xmlns=\"http://www.w3.org/2000/svg\"/>",
         "pic.svg:1: the root element must be <svg>"},
        {"<svg viewBox=\"0 0 1 1\"/>", "pic.svg:1: <svg> needs xmlns"},
        {Svg("<rect/>", "width=\"10\""), "pic.svg:1: <svg> needs viewBox"},
        {Svg("<rect/>", "viewBox=\"0 0 0 10\""), "pic.svg:1: <svg> needs viewBox"},
        {Svg("<g>\n<text>Hi</text></g>"), "pic.svg:3: <text> would draw with whatever fonts"},
        {Svg("<image href=\"#x\"/>"), "pic.svg:2: <image> is not allowed"},
        {Svg("<script/>"), "pic.svg:2: <script> is not allowed"},
        {Svg("<use href=\"other.svg#a\"/>"), "pic.svg:2: href \"other.svg#a\" points outside"},
        {Svg("<rect fill=\"url(tex.png)\"/>"), "pic.svg:2: url(tex.png) points outside"},
        {Svg("<rect/>\n<rect fill=\"url(#gGreen)\"/>"),
         "pic.svg:3: \"#gGreen\" is defined neither here nor in the art library"},
        {Svg("<rect id=\"a\"/>\n<rect id=\"a\"/>"), "pic.svg:3: id \"a\" is used twice"},
        {Svg("<rect onclick=\"x()\"/>"), "pic.svg:2: event attribute \"onclick\""},
    };
    const SvgSource::Library library = Library();
    for (const Case& c : cases) {
        try {
            SvgSource::FromText("pic.svg", c.text, library);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ArtError& error) {
            // Only the beginning has to match, so the wording after the reason may change.
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u)
                << "got \"" << error.what() << "\", wanted \"" << c.expected << "\"";
        }
    }
}

TEST(SvgSourceTest, BadLibrariesAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Svg("<defs>\n<symbol id=\"a\"><use href=\"#missing\"/></symbol></defs>", ""),
         "lib.svg:3: \"#missing\" is not a building block"},
        {Svg("<rect/>", ""), "lib.svg:2: a library holds only <defs> and <style>"},
        {Svg("<defs>\n<symbol/></defs>", ""), "lib.svg:3: a building block needs an id"},
    };
    for (const Case& c : cases) {
        try {
            SvgSource::Library::FromTexts({{"lib.svg", c.text}});
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ArtError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << error.what();
        }
    }
    try {
        SvgSource::Library::FromTexts({{"a.svg", Svg("<defs><g id=\"x\"/></defs>", "")},
                                       {"b.svg", Svg("<defs>\n<g id=\"x\"/></defs>", "")}});
        ADD_FAILURE() << "a block defined twice was accepted";
    } catch (const ArtError& error) {
        EXPECT_STREQ(error.what(), "b.svg:3: building block \"x\" is also defined in a.svg");
    }
}

TEST(SvgSourceTest, APictureGetsTheBlocksItUsesAndTheirsButNoOthers) {
    const SvgSource source = SvgSource::FromText(
        "pic.svg", Svg("<use href=\"#iBox\"/><rect class=\"red\"/>"), Library());
    const std::string& document = source.document();
    EXPECT_NE(document.find("id=\"iBox\""), std::string::npos);
    // iBox's own reference, and the style sheet's.
    EXPECT_NE(document.find("id=\"gBlue\""), std::string::npos);
    // Nothing in the picture names gRed. It is needed because the .red rule that comes with the
    // style sheet refers to it.
    EXPECT_NE(document.find("id=\"gRed\""), std::string::npos);
    EXPECT_NE(document.find(".red"), std::string::npos);
    // Searched for without the id attribute around it, so a mere mention of the block would fail
    // as well.
    EXPECT_EQ(document.find("iUnused"), std::string::npos);
    // The root has no width attribute, so this 10 comes from the viewBox.
    EXPECT_EQ(source.width(), 10.0);
}

TEST(SvgSourceTest, APictureMustHaveTheProportionsOfItsRectangle) {
    const SvgSource source =
        SvgSource::FromText("pic.svg", Svg("<rect/>", "viewBox=\"0 0 200 100\""), Library());
    EXPECT_NO_THROW(source.CheckFits(400, 200));
    // 401 x 200 is not exactly 2:1. A size that is off by one pixel, as rounding may leave it, has
    // to be accepted.
    EXPECT_NO_THROW(source.CheckFits(401, 200));
    try {
        source.CheckFits(200, 200);
        ADD_FAILURE() << "a square rectangle took a 2:1 picture";
    } catch (const ArtError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("pic.svg:1: the viewBox is 200 x 100", 0), 0u)
            << error.what();
    }
}

}  // namespace

}  // namespace svg_source_test
