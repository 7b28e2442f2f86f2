// The compiled UI packages as the game loads them: every address start-up and the screens ask
// for exists, atlases are pictures of the size their regions need, references between packages
// resolve, and the controllers have the pages the screens select.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/FileSystem.h"
#include "platform/uikit/PackageData.h"

namespace content_test {

namespace {

using platform::engine::FileSystem;
using platform::uikit::ElementKind;
using platform::uikit::ItemData;
using platform::uikit::ItemType;
using platform::uikit::PackageData;

// Each name is both the stem of the file that Load opens and the name the descriptor must carry,
// so the spelling, "Loding" included, has to match the assets exactly. A package that another one
// refers to must be listed here too, or ReferencesBetweenPackagesResolve cannot find its items.
const char* const kPackages[] = {"Common",      "Hall",    "Mapbig",     "Mapsmall", "Profile",
                                 "GameSetting", "Weapons", "Settlement", "Rateus",   "Ranking",
                                 "Luckdraw",    "Sign",    "QuitGame",   "Loding"};

std::string AssetPath(std::string_view address) {
    return std::string(WAVESHOT_ASSET_DIR "/") + std::string(address);
}

// The length is passed along with the pointer, so zero bytes inside binary assets are kept instead
// of ending the string early.
std::string ReadAsset(std::string_view address) {
    const auto bytes = FileSystem::ReadAllBytes(AssetPath(address));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The address serves twice: it locates the file, and it goes to Deserialize as the source name
// that turns up in its error text. Load("Hall") reads Assets/FGUI/Res/Hall_fui.bytes.
PackageData Load(std::string_view name) {
    const std::string address = "Assets/FGUI/Res/" + std::string(name) + "_fui.bytes";
    return PackageData::Deserialize(ReadAsset(address), address);
}

// Width and height from a PNG header; (0, 0) for anything else.
std::pair<int, int> PngSize(const std::string& bytes) {
    // 24 bytes cover the 8-byte signature, the 4-byte chunk length, the "IHDR" tag at 12, the
    // width at 16 and the height at 20. The size test comes first because the compare at 12 and
    // the reads below rely on those bytes being there.
    if (bytes.size() < 24 || bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    // PNG stores numbers with the high byte first, so each step shifts the earlier bytes up: 00 00
    // 04 00 gives 0, 0, 4, then 1024. Without the cast to unsigned char, a byte of 0x80 or more
    // could turn negative and overwrite the upper bits.
    auto big = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {big(16), big(20)};
}

// A wrong name throws, which fails the running test with the package and item named, so callers
// need no null check. Keep the package in a local variable while using the result; passing a
// temporary would leave the reference dangling.
const ItemData& Item(const PackageData& package, std::string_view name) {
    const ItemData* item = package.FindItemByName(name);
    if (item == nullptr) {
        throw std::runtime_error(package.name + " has no item " + std::string(name));
    }
    return *item;
}

TEST(UiContent, StartUpAndScreenAddressesExist) {
    std::vector<std::string> addresses = {
        "Assets/FGUI/Res/Common_bh9b8c.wav",      "Assets/FGUI/Res/Loding_atlas0.png",
        "Assets/FGUI/Res/Loding_atlas_bh9b1.png", "Assets/FGUI/Res/Loding_fui.bytes",
        "Assets/FGUI/Res/Common_atlas0.png",      "Assets/FGUI/Res/Common_fui.bytes"};
    for (const char* screen : {"Hall", "Mapbig", "Mapsmall", "Profile", "GameSetting", "Weapons",
                               "Settlement", "Rateus", "Ranking", "Luckdraw", "Sign"}) {
        addresses.push_back("Assets/FGUI/Res/" + std::string(screen) + "_atlas0.png");
    }
    // For QuitGame just the descriptor is asked for, so it stays out of the atlas loop above.
    addresses.push_back("Assets/FGUI/Res/QuitGame_fui.bytes");
    for (const auto& address : addresses) {
        // EXPECT rather than ASSERT lets one run list all the absent addresses.
        EXPECT_TRUE(FileSystem::IsFile(AssetPath(address))) << address;
    }
    // A WAV file opens with "RIFF", then a 4-byte size, then "WAVE", which is why the second tag
    // is read at offset 8.
    const std::string wav = ReadAsset("Assets/FGUI/Res/Common_bh9b8c.wav");
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
}

TEST(UiContent, EveryPackageReadsAndItsAtlasesHoldTheirRegions) {
    for (const char* name : kPackages) {
        SCOPED_TRACE(name);
        const PackageData package = Load(name);
        // The atlas addresses below are built from package.name, so a descriptor with a different
        // name would send them to the wrong files.
        EXPECT_EQ(package.name, name);
        for (const ItemData& item : package.items) {
            if (item.type != ItemType::Atlas) {
                continue;
            }
            const std::string address = "Assets/FGUI/Res/" + package.name + "_" + item.file;
            // The descriptor's own check keeps regions inside the declared atlas size; this ties
            // that declared size to the real picture. PngSize returns (0, 0) for a file that is
            // not a PNG, so that fails too whenever the atlas declares a nonzero size.
            EXPECT_EQ(PngSize(ReadAsset(address)), std::make_pair(item.width, item.height))
                << address;
        }
    }
}

// Nested items of other packages exist there with the kind the part expects.
TEST(UiContent, ReferencesBetweenPackagesResolve) {
    // All packages are loaded before any reference is followed, because a part may point to a
    // package that comes later in the list.
    std::vector<PackageData> packages;
    for (const char* name : kPackages) {
        packages.push_back(Load(name));
    }
    // The lookup goes by package id, not name. It yields null both for an unknown package and for
    // an unknown item in a known one.
    auto find = [&](const platform::uikit::ItemRef& ref) -> const ItemData* {
        for (const auto& package : packages) {
            if (package.id == ref.package) {
                return package.FindItem(ref.item);
            }
        }
        return nullptr;
    };
    int crossing = 0;
    for (const auto& package : packages) {
        for (const auto& item : package.items) {
            for (const auto& part : item.parts) {
                // Pointers to the two fields are used so that the kind check below can tell by
                // address which field it is handling.
                for (const std::string* url : {&part.itemUrl, &part.defaultItem}) {
                    if (url->empty()) {
                        continue;
                    }
                    const auto ref = platform::uikit::ParseItemURL(*url);
                    // References by name are refused here even though the parser accepts them,
                    // since find compares ref.package with package ids.
                    ASSERT_TRUE(ref && !ref->byName) << *url;
                    const ItemData* target = find(*ref);
                    ASSERT_NE(target, nullptr)
                        << package.name << "/" << item.name << "." << part.name << " -> " << *url;
                    // Just the nested item has to match the part's kind. A defaultItem belongs to
                    // a list and names what fills it, so its extension is not expected to be List.
                    if (url == &part.itemUrl) {
                        EXPECT_EQ(target->extension, part.kind) << *url;
                    }
                    crossing += ref->package != package.id;
                }
            }
        }
    }
    // Guards against an empty pass: if no reference left its own package, the loop would have
    // proved nothing about links between packages.
    EXPECT_GT(crossing, 0);
}

TEST(UiContent, LoadingComponentHasItsNamedParts) {
    const PackageData loding = Load("Loding");
    const ItemData& view = Item(loding, "Loding");
    auto part = [&](std::string_view name) -> const platform::uikit::PartData* {
        for (const auto& p : view.parts) {
            if (p.name == name) {
                return &p;
            }
        }
        return nullptr;
    };
    const std::vector<std::pair<const char*, ElementKind>> named = {
        {"progressBarLoading", ElementKind::ProgressBar},
        {"Progresstxt", ElementKind::Text},
        {"tips", ElementKind::Text},
        {"Btn_Ad1", ElementKind::Button},
        {"Btn_Ad2", ElementKind::Button},
        {"effect", ElementKind::Graph},
        {"MovieClip1", ElementKind::MovieClip}};
    for (const auto& [name, kind] : named) {
        const auto* p = part(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->kind, kind) << name;
    }
    // The ASSERT in the loop above has already ended the test if this part was absent, so the
    // pointer can be dereferenced here, and likewise for the two buttons below.
    EXPECT_EQ(part("progressBarLoading")->max, 100.0f);
    for (const char* button : {"Btn_Ad1", "Btn_Ad2"}) {
        const auto ref = platform::uikit::ParseItemURL(part(button)->itemUrl);
        ASSERT_TRUE(ref);
        // Only the item id is used and the search stays within Loding, so both buttons are
        // expected to come from this same package.
        const ItemData* item = loding.FindItem(ref->item);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(std::any_of(item->parts.begin(), item->parts.end(), [](const auto& p) {
            return p.name == "Ad_icon" && p.kind == ElementKind::Loader;
        }));
    }
    ASSERT_EQ(view.controllers.size(), 1u);
    EXPECT_EQ(view.controllers[0].name, "c1");
    EXPECT_EQ(view.controllers[0].pages.size(), 3u);
}

// The pages the screens select exist.
TEST(UiContent, ControllersHaveThePagesTheScreensUse) {
    // controller is a zero-based index into the item's controllers and pages is the exact number
    // of pages it must have, so adding a page also means updating the table.
    struct Case {
        const char* package;
        const char* item;
        std::size_t controller;
        std::size_t pages;
    };
    const std::vector<Case> cases = {
        {"Common", "Btn_H_Ad", 1, 2},        {"Common", "Btn_Tap", 0, 2},
        {"Mapbig", "Btn_Map1", 1, 2},        {"Mapbig", "Btn_Map2", 1, 2},
        {"Mapbig", "Btn_Map3", 1, 2},        {"Mapbig", "Btn_Map4", 1, 2},
        {"Mapsmall", "nav_level", 1, 2},     {"Mapsmall", "Btn_level", 0, 3},
        {"Mapsmall", "Arrow", 0, 2},         {"Mapsmall", "Arrow", 1, 2},
        {"Profile", "ProfileInfo", 0, 2},    {"Profile", "Btn_Headicon", 0, 2},
        {"Profile", "Btn_Gun", 0, 2},        {"Weapons", "Weapons", 0, 3},
        {"Weapons", "Btn_Weapons", 0, 3},    {"Settlement", "Settlement", 0, 2},
        {"Settlement", "Btn_Tryout", 0, 2},  {"Rateus", "Rateus1", 0, 2},
        {"Ranking", "Ranking_Middle", 0, 3}, {"Ranking", "Ranking_List", 0, 4},
        {"Ranking", "Ranking_List1", 0, 4},  {"Sign", "SignPanel", 0, 2},
        {"Sign", "Btn_Sign1", 0, 3},         {"Sign", "Btn_Sign7", 0, 3},
        {"QuitGame", "QuitGame", 0, 2},      {"Loding", "Loding", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.package) + "/" + c.item);
        const auto package = Load(c.package);
        const ItemData& item = Item(package, c.item);
        // Index 1 needs at least two controllers. This must be an ASSERT because the next line
        // indexes the vector; it ends the whole test, so later cases do not run after it fails.
        ASSERT_GT(item.controllers.size(), c.controller);
        EXPECT_EQ(item.controllers[c.controller].pages.size(), c.pages);
    }
    // Screens fill these lists from their default items.
    for (const auto& [package, item, list] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Mapsmall", "Mapsmall", "Mapsmall_middle"},
             {"Profile", "ProfileInfo", "Btn_Headicon"},
             {"Profile", "ProfileInfoGun", "Weapons"},
             {"Weapons", "Weapons", "Weapons"},
             {"Ranking", "Ranking_Middle", "Ranking_List"}}) {
        const PackageData loaded = Load(package);
        const ItemData& owner = Item(loaded, item);
        // The init-capture copies list under a new name because C++17 does not let a lambda
        // capture a structured binding directly.
        const auto it = std::find_if(owner.parts.begin(), owner.parts.end(),
                                     [name = list](const auto& p) { return p.name == name; });
        ASSERT_NE(it, owner.parts.end()) << list;
        EXPECT_EQ(it->kind, ElementKind::List);
        EXPECT_FALSE(it->defaultItem.empty()) << package << "/" << item << "." << list;
    }
}

// Screens are laid out for the 1280 x 720 design: every part of a full-screen item is on it.
TEST(UiContent, ScreenPartsLieOnTheDesignCanvas) {
    int screens = 0;
    for (const char* name : kPackages) {
        const PackageData package = Load(name);
        for (const ItemData& item : package.items) {
            // A screen is recognised purely by its type and exact size, so a component that is
            // even one unit off is skipped rather than checked.
            if (item.type != ItemType::Component || item.width != 1280 || item.height != 720) {
                continue;
            }
            ++screens;
            for (const auto& part : item.parts) {
                // Touching the edge is allowed: a part at x 1180 with width 100 ends at 1280 and
                // passes, while x 1181 fails.
                EXPECT_TRUE(part.x >= 0 && part.y >= 0 && part.x + part.width <= 1280 &&
                            part.y + part.height <= 720)
                    << package.name << "/" << item.name << "." << part.name << " at (" << part.x
                    << ", " << part.y << ") size " << part.width << " x " << part.height;
            }
        }
    }
    // Catches screens that drop out of the size filter above, which would otherwise let the test
    // pass with little or nothing checked.
    EXPECT_GE(screens, 13);
}

}  // namespace

}  // namespace content_test
