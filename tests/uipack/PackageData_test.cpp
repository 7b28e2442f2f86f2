// The package descriptor format: every field survives a round trip, and damaged or hostile bytes
// are refused with a clear error instead of being read out of bounds.

#include "platform/uikit/PackageData.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/uipack/UiCompiler.h"
#include "tools/uipack/UiSource.h"

#include "platform/uikit/UIError.h"

namespace package_data_test {

namespace {

using platform::uikit::ButtonMode;
using platform::uikit::ElementKind;
using platform::uikit::GraphShape;
using platform::uikit::ItemData;
using platform::uikit::ItemType;
using platform::uikit::ListLayout;
using platform::uikit::PackageData;
using platform::uikit::PartData;
using platform::uikit::TransitionProperty;
using platform::uikit::UIError;
using testing::HasSubstr;

// A small package that sets every field to something other than its default.
PackageData FullPackage() {
    // The tests below reach into this package by position: items[0] is the atlas, items[1] the
    // image, items[2] the clip and the last item the screen. The lengths of the id (8) and name
    // (6) also feed the byte offsets kNameLength and kItemCount. Changing any of these means
    // changing those tests.
    PackageData package;
    package.id = "abcd1234";
    package.name = "Sample";

    ItemData atlas;
    atlas.id = "atlas0";
    atlas.name = "atlas0";
    atlas.type = ItemType::Atlas;
    atlas.file = "atlas0.png";
    atlas.width = 256;
    atlas.height = 128;
    package.items.push_back(atlas);

    // The region starts at (4, 8) and ends at (36, 40), inside the 256 x 128 atlas. The "region
    // outside the atlas" case moves regionX to 250, so it would end at 282.
    ItemData image;
    image.id = "img1";
    image.name = "Star";
    image.type = ItemType::Image;
    image.atlas = "atlas0";
    image.width = 32;
    image.height = 32;
    image.regionX = 4;
    image.regionY = 8;
    // Four different borders, so that two of them swapped in the encoding would show up in the
    // round trip.
    image.scale9 = {6, 5, 7, 4};
    package.items.push_back(image);

    ItemData clip;
    clip.id = "mc1";
    clip.name = "Spin";
    clip.type = ItemType::MovieClip;
    clip.atlas = "atlas0";
    clip.width = 16;
    clip.height = 16;
    clip.regionX = 40;
    clip.frameCount = 4;
    clip.interval = 0.125f;
    package.items.push_back(clip);

    // Also serves as the wrong target in the case where an image part names a sound.
    ItemData sound;
    sound.id = "snd1";
    sound.name = "Click";
    sound.type = ItemType::Sound;
    sound.file = "snd1.wav";
    package.items.push_back(sound);

    ItemData button;
    button.id = "btn1";
    button.name = "Btn Ok";
    // This is what the screen's "Ok" part is checked against: a part that nests this item must be
    // a Button too, and turning it into a Slider is refused.
    button.extension = ElementKind::Button;
    button.buttonMode = ButtonMode::Check;
    button.width = 100;
    button.height = 40;
    PartData title;
    title.id = "n0";
    title.name = "title";
    title.kind = ElementKind::Text;
    // The bytes after "OK " lie outside ASCII, so the round trip covers multi-byte text as well.
    title.text = "OK \xe7\xa1\xae\xe5\xae\x9a";
    title.fontSize = 20;
    title.color = 0x123456;
    title.align = platform::uikit::AlignType::Right;
    title.verticalAlign = platform::uikit::VertAlignType::Bottom;
    button.parts.push_back(title);
    button.controllers.push_back({"button", {"up", "down"}, 0});
    package.items.push_back(button);

    ItemData screen;
    screen.id = "main";
    screen.name = "Main";
    screen.width = 1280;
    screen.height = 720;
    // The last value is the selected page, counted from zero: 2 is the highest index allowed with
    // three pages, and 3 is refused as "selects page 3 of 3".
    screen.controllers.push_back({"c1", {"a", "b", "c"}, 2});
    // The returned reference points into screen.parts, and the next add may reallocate that
    // vector. Finish setting one part before adding another; an earlier reference must not be used
    // afterwards. Ids follow the position, so the first part is "n0".
    auto add = [&](ElementKind kind, std::string name) -> PartData& {
        PartData part;
        part.id = "n" + std::to_string(screen.parts.size());
        part.name = std::move(name);
        part.kind = kind;
        part.x = 1.5f;
        // A negative position is valid in the format itself; staying on the canvas is a rule for
        // the shipped screens, not for descriptors.
        part.y = -2.25f;
        part.width = 10.0f;
        part.height = 20.0f;
        screen.parts.push_back(part);
        return screen.parts.back();
    };
    PartData& star = add(ElementKind::Image, "Star");
    star.url = "ui://abcd1234img1";
    star.alpha = 0.5f;
    star.visible = false;
    star.touchable = false;
    // An index into the screen's parts: 7 is "Everything", the Group part added further down.
    // Inserting a part before that one shifts it and makes this number wrong.
    star.group = 7;
    star.gearController = 0;
    // Pages of controller 0, "c1", whose valid indices are 0 to 2.
    star.gearPages = {0, 2};
    PartData& ok = add(ElementKind::Button, "Ok");
    ok.itemUrl = "ui://abcd1234btn1";
    ok.text = "Go";
    ok.url = "ui://abcd1234img1";
    ok.selected = true;
    ok.relatedController = 0;
    ok.relatedPage = 1;
    PartData& list = add(ElementKind::List, "Items");
    list.defaultItem = "ui://abcd1234btn1";
    list.layout = ListLayout::FlowHorizontal;
    list.lineGap = 3;
    list.columnGap = 4;
    // Each field is empty in one row and filled in the other, so both states pass through the
    // encoding.
    list.listItems = {{"", "first", "One", "ui://abcd1234img1"}, {"ui://abcd1234btn1", "", "", ""}};
    PartData& spin = add(ElementKind::MovieClip, "Spin");
    spin.url = "ui://abcd1234mc1";
    spin.playing = false;
    spin.frame = 3;
    PartData& name = add(ElementKind::TextInput, "Name");
    name.maxLength = 12;
    name.promptText = "Your name";
    PartData& shape = add(ElementKind::Graph, "Mask");
    shape.shape = GraphShape::Ellipse;
    PartData& loader = add(ElementKind::Loader, "Icon");
    loader.url = "Assets/AddressableRes/ICON/icon99.png";
    add(ElementKind::Group, "Everything");
    PartData& other = add(ElementKind::Component, "Top");
    // The id zzzz9999 belongs to another package. Serialize still succeeds, so a descriptor on its
    // own does not prove that such links resolve; the content tests load the packages together for
    // that.
    other.itemUrl = "ui://zzzz9999top";
    // The transition lasts 1.0. Each step gives its target part, property, start and length, then
    // its values. The second step runs from 0.5 for 0.5 and ends exactly at the limit, which is
    // allowed; the "step past the end" case starts the first one at 0.9, so it would end at 1.4.
    screen.transitions.push_back({"t0",
                                  1.0f,
                                  true,
                                  {{0, TransitionProperty::XY, 0.0f, 0.5f, 1, 2, 3, 4},
                                   {2, TransitionProperty::Visible, 0.5f, 0.5f, 0, 0, 1, 0}}});
    package.items.push_back(screen);
    return package;
}

TEST(PackageData, EveryFieldSurvivesARoundTrip) {
    const PackageData package = FullPackage();
    const std::string bytes = package.Serialize();
    const PackageData read = PackageData::Deserialize(bytes, "Sample_fui.bytes");
    EXPECT_EQ(read, package);
    // Writing the read package again must give identical bytes, so the encoding depends on the
    // content alone.
    EXPECT_EQ(read.Serialize(), bytes);
    ASSERT_NE(read.FindItemByName("Main"), nullptr);
    EXPECT_EQ(read.ItemURL(*read.FindItemByName("Main")), "ui://abcd1234main");
}

TEST(PackageData, ItemUrlsParseInBothForms) {
    // With no slash, the first eight characters are the package id and the rest is the item id:
    // "p8baf3nz" and "m28p0".
    const auto byId = platform::uikit::ParseItemURL("ui://p8baf3nzm28p0");
    ASSERT_TRUE(byId);
    EXPECT_FALSE(byId->byName);
    EXPECT_EQ(byId->package, "p8baf3nz");
    EXPECT_EQ(byId->item, "m28p0");
    const auto byName = platform::uikit::ParseItemURL("ui://Hall/Btn_First aid kit");
    ASSERT_TRUE(byName);
    EXPECT_TRUE(byName->byName);
    EXPECT_EQ(byName->package, "Hall");
    EXPECT_EQ(byName->item, "Btn_First aid kit");
    // The refused forms are an empty string, no ids at all, a package id with no item, capitals in
    // the id, another scheme, an empty package name, an empty item name, and a second slash.
    for (const char* bad : {"", "ui://", "ui://p8baf3nz", "ui://P8BAF3NZm28p0", "http://x/y",
                            "ui:///item", "ui://Hall/", "ui://a/b/c"}) {
        EXPECT_FALSE(platform::uikit::ParseItemURL(bad)) << bad;
    }
}

// Every compiled package of content/ui round-trips too.
TEST(PackageData, ContentPackagesRoundTrip) {
    // Compiles the sources afresh in memory, so this covers the compiler's output without
    // depending on the built asset files.
    const auto packages =
        tools::uipack::Compile(tools::uipack::ReadContent(WAVESHOT_SOURCE_DIR "/content/ui"));
    // With no packages the loop below would pass without checking anything.
    ASSERT_FALSE(packages.empty());
    for (const auto& compiled : packages) {
        const std::string bytes = compiled.data.Serialize();
        EXPECT_EQ(PackageData::Deserialize(bytes, compiled.data.name), compiled.data)
            << compiled.data.name;
    }
}

// Passes only if Deserialize throws a UIError whose text holds both the source name and the
// expected reason. Any other exception type leaves this function and fails the test.
void ExpectRefused(const std::string& bytes, const std::string& reason) {
    try {
        PackageData::Deserialize(bytes, "Assets/FGUI/Res/Sample_fui.bytes");
        ADD_FAILURE() << "accepted; expected: " << reason;
    } catch (const UIError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Assets/FGUI/Res/Sample_fui.bytes")) << reason;
        EXPECT_THAT(error.what(), HasSubstr(reason));
    }
}

// Overwrites four bytes in place, low byte first: 60000 is 0xEA60 and becomes 60 EA 00 00. The
// string is not grown, so all four positions must already exist.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Offsets in the encoding: "WSUI", version, id string, name string, item count.
constexpr std::size_t kIdLength = 6;
// Each string is a 4-byte length followed by its characters. The id "abcd1234" takes 8, so the
// name's length sits at 6 + 4 + 8 = 18.
constexpr std::size_t kNameLength = kIdLength + 4 + 8;
// "Sample" takes 6 characters, which puts the item count at 18 + 4 + 6 = 28.
constexpr std::size_t kItemCount = kNameLength + 4 + 6;

TEST(PackageData, HostileHeadersAndCountsAreRefused) {
    const std::string good = FullPackage().Serialize();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // The two id lengths take different paths: 0xFFFFFFFF breaks the fixed limit, while 60000 is
    // within it but runs past the data. An item count is refused for being larger than the
    // remaining bytes could hold, before any item is read.
    const std::vector<Case> cases = {
        {"empty", [](std::string& b) { b.clear(); }, "truncated header"},
        {"signature", [](std::string& b) { b[0] = 'X'; }, "bad signature"},
        {"version", [](std::string& b) { b[4] = 9; }, "unsupported format version 9"},
        {"huge id length", [](std::string& b) { PutU32(b, kIdLength, 0xFFFFFFFFu); },
         "over the limit"},
        {"id longer than the data", [](std::string& b) { PutU32(b, kIdLength, 60000); },
         "truncated package id"},
        {"huge item count", [](std::string& b) { PutU32(b, kItemCount, 0x7FFFFFFFu); },
         "item count 2147483647 is impossible"},
        {"more items than bytes", [](std::string& b) { PutU32(b, kItemCount, 4000); },
         "is impossible"},
        {"trailing bytes", [](std::string& b) { b += "xyz"; }, "3 bytes after the end"},
        {"bad package id", [](std::string& b) { b[kIdLength + 4] = 'A'; }, "package id"},
    };
    for (const auto& c : cases) {
        // Every case damages its own copy, so no case inherits the change made by the one before.
        std::string bytes = good;
        c.damage(bytes);
        SCOPED_TRACE(c.what);
        ExpectRefused(bytes, c.reason);
    }
}

// Cross references are checked after reading, so a descriptor that parses can still not point
// outside its own tables.
TEST(PackageData, InconsistentReferencesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(PackageData&)> damage;
        const char* reason;
    };
    // Relies on FullPackage adding the screen last. In its parts, 0 is the image "Star", 1 the
    // button "Ok" and 8 the component "Top".
    auto screen = [](PackageData& p) -> ItemData& { return p.items.back(); };
    // Each case breaks one rule in an otherwise valid package, so the message found can only come
    // from that change. Some values sit right at the boundary, such as selected page 3 with three
    // pages.
    const std::vector<Case> cases = {
        {"group out of range", [&](PackageData& p) { screen(p).parts[0].group = 99; },
         "group 99 is not a group part"},
        {"group not a group", [&](PackageData& p) { screen(p).parts[0].group = 1; },
         "group 1 is not a group part"},
        {"gear controller", [&](PackageData& p) { screen(p).parts[0].gearController = 3; },
         "display gear uses controller 3 of 1"},
        {"gear page", [&](PackageData& p) { screen(p).parts[0].gearPages = {5}; },
         "display gear page 5 out of range"},
        {"transition target",
         [&](PackageData& p) { screen(p).transitions[0].items[0].target = -1; }, "targets part -1"},
        {"step past the end",
         [&](PackageData& p) { screen(p).transitions[0].items[0].time = 0.9f; },
         "outside its duration"},
        {"selected page", [&](PackageData& p) { screen(p).controllers[0].selected = 3; },
         "selects page 3 of 3"},
        {"missing nested item",
         [&](PackageData& p) { screen(p).parts[1].itemUrl = "ui://abcd1234zz"; },
         "names no item of the package"},
        {"nested item of another kind",
         [&](PackageData& p) { screen(p).parts[1].kind = ElementKind::Slider; },
         "which is not a slider"},
        {"image part naming a sound",
         [&](PackageData& p) { screen(p).parts[0].url = "ui://abcd1234snd1"; },
         "which is not an image"},
        {"region outside the atlas", [](PackageData& p) { p.items[1].regionX = 250; },
         "region lies outside atlas"},
        {"nine-slice without a middle", [](PackageData& p) { p.items[1].scale9.right = 26; },
         "leave no middle in 32 x 32"},
        {"negative nine-slice", [](PackageData& p) { p.items[1].scale9 = {0, -2, 0, 0}; },
         "nine-slice borders are negative"},
        {"nine-slice movie clip", [](PackageData& p) { p.items[2].scale9.left = 2; },
         "only images are drawn nine-slice"},
        {"duplicate item id", [](PackageData& p) { p.items[2].id = "img1"; },
         "duplicate item id \"img1\""},
        {"unsafe atlas file", [](PackageData& p) { p.items[0].file = "../../etc/passwd.png"; },
         "not a plain .png file name"},
        {"value outside the range",
         [&](PackageData& p) {
             // Part 8 is a plain Component, so the range check is not limited to sliders and
             // progress bars.
             ItemData& s = screen(p);
             s.parts[8].value = 5.0f;
             s.parts[8].max = 1.0f;
         },
         "value outside min..max"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageData package = FullPackage();
        c.damage(package);
        const auto problem = package.FindProblem();
        // An ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(problem);
        EXPECT_THAT(problem->message, HasSubstr(c.reason));
        // Serialize applies the same rules, so an inconsistent package cannot be written out in
        // the first place.
        EXPECT_THROW(package.Serialize(), UIError);
    }
}

// Any prefix and any single damaged byte either reads as a valid package or is refused; nothing
// in between (the sanitizer builds turn an out-of-bounds read into a failure).
TEST(PackageData, TruncatedOrCorruptedBytesNeverReadOutOfBounds) {
    const std::string good = FullPackage().Serialize();
    // The loop stops short of the full size because the complete string is valid; every shorter
    // prefix, the empty one included, must be refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_THROW(PackageData::Deserialize(good.substr(0, size), "cut"), UIError) << size;
    }
    int accepted = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        // The masks change the lowest bit, the highest bit and all bits. None is zero, so the XOR
        // always alters the byte.
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            try {
                const PackageData read = PackageData::Deserialize(bytes, "flipped");
                // Whatever Deserialize accepts must also be consistent, so callers need not run
                // FindProblem again after reading.
                EXPECT_FALSE(read.FindProblem());
                // Only UIError is caught below. A huge damaged count that ended in an allocation
                // error, for example, would escape the loop and fail the test.
                ++accepted;
            } catch (const UIError&) {
            }
        }
    }
    // Flips inside texts and numbers are valid data; the point is that none of them crashed.
    EXPECT_GT(accepted, 0);
}

}  // namespace

}  // namespace package_data_test
