#include "platform/uikit/PackageData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/uikit/UIError.h"

namespace platform::uikit {

// [SECTION] Limits and helpers
// [SECTION] Addresses
// [SECTION] Validation
// [SECTION] Writer
// [SECTION] Reader

// [SECTION] Limits and helpers

namespace {

// Four single characters, not a string literal, so sizeof gives 4 and no terminating zero gets
// into the file.
constexpr char kMagic[4] = {'W', 'S', 'U', 'I'};
// Deserialize accepts exactly this number. Raise it whenever the order, width or set of written
// fields changes, or old data would be read as if it had the new layout.
constexpr std::uint16_t kVersion = 3;

// Far above anything a real package holds; they stop hostile counts before any allocation.
constexpr std::uint32_t kMaxString = 64 * 1024;
// The count limits from here down to kMaxListItems are applied twice: by Reader::Count before
// memory is reserved, and by the Validator for packages built in memory. Using one constant for
// both keeps a package that passes validation within the counts the reader accepts.
constexpr std::uint32_t kMaxItems = 4096;
constexpr std::uint32_t kMaxParts = 1024;
constexpr std::uint32_t kMaxControllers = 64;
constexpr std::uint32_t kMaxPages = 256;
constexpr std::uint32_t kMaxTransitions = 64;
constexpr std::uint32_t kMaxTransitionItems = 1024;
constexpr std::uint32_t kMaxListItems = 1024;
// Largest item width or height; it also caps the line and column gaps of lists.
constexpr int kMaxSize = 16384;
// Default bound of Validator::Finite, which covers part positions and sizes as well as the start
// and end values of transition steps.
constexpr float kMaxCoordinate = 100000.0f;

// Plain ranges rather than the locale-dependent character functions. A '/' can never be an id
// character, and ParseItemURL relies on that to tell the two URL forms apart.
bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A file name directly inside the package's folder: no separators, no "..", no control bytes.
bool IsSafeFileName(std::string_view file) {
    // Two dots are refused anywhere in the name, so "a..b.png" fails just like "../b.png". A
    // single dot inside the name is fine.
    if (file.empty() || file.size() > 64 || file == "." || file.find("..") != file.npos) {
        return false;
    }
    for (char c : file) {
        const auto u = static_cast<unsigned char>(c);
        // The colon is refused because it introduces a drive or stream name on Windows. The upper
        // bound limits names to printable ASCII, so a name with an accented letter fails here even
        // though an item name may contain one.
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || u >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool HasControlBytes(std::string_view text) {
    for (char c : text) {
        // The cast matters where char is signed: bytes of a UTF-8 sequence are 0x80 and above and
        // would otherwise be negative, hence below 0x20, and each non-ASCII name would be taken
        // for control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

// These kinds are built from a component item. The Validator uses the same test on both sides: for
// what a component item may build, and for which parts must carry an item URL.
bool IsComponentItemKind(ElementKind kind) {
    return kind == ElementKind::Component || kind == ElementKind::Button ||
           kind == ElementKind::ProgressBar || kind == ElementKind::Slider;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// [SECTION] Addresses

std::string MakeItemURL(std::string_view packageId, std::string_view itemId) {
    // No separator goes between the two ids, and neither is checked here. ParseItemURL cuts at
    // kPackageIdLength, so a package id of another length would come back split in the wrong
    // place.
    std::string url(kUrlScheme);
    url += packageId;
    url += itemId;
    return url;
}

bool IsValidPackageId(std::string_view id) {
    if (id.size() != kPackageIdLength) {
        return false;
    }
    for (char c : id) {
        if (!IsIdChar(c)) {
            return false;
        }
    }
    return true;
}

// Item ids vary in length from 1 to 16 and may also contain '_', unlike package ids, whose fixed
// length is what makes the id form of a URL splittable.
bool IsValidItemId(std::string_view id) {
    if (id.empty() || id.size() > 16) {
        return false;
    }
    for (char c : id) {
        if (!IsIdChar(c) && c != '_') {
            return false;
        }
    }
    return true;
}

std::optional<ItemRef> ParseItemURL(std::string_view url) {
    if (url.substr(0, kUrlScheme.size()) != kUrlScheme) {
        return std::nullopt;
    }
    const std::string_view rest = url.substr(kUrlScheme.size());
    if (const auto slash = rest.find('/'); slash != rest.npos) {
        const std::string_view package = rest.substr(0, slash);
        const std::string_view item = rest.substr(slash + 1);
        if (package.empty() || item.empty() || item.find('/') != item.npos) {
            return std::nullopt;
        }
        return ItemRef{true, std::string(package), std::string(item)};
    }
    // Equality is refused too, since at least one character must be left for the item id.
    if (rest.size() <= kPackageIdLength) {
        return std::nullopt;
    }
    const std::string_view package = rest.substr(0, kPackageIdLength);
    const std::string_view item = rest.substr(kPackageIdLength);
    if (!IsValidPackageId(package) || !IsValidItemId(item)) {
        return std::nullopt;
    }
    return ItemRef{false, std::string(package), std::string(item)};
}

// Linear search; null when absent. The pointer leads into the items vector and dies when that
// vector is reallocated or its elements move. If the package has not been validated and holds an
// id twice, the first item wins.
const ItemData* PackageData::FindItem(std::string_view itemId) const {
    for (const auto& item : items) {
        if (item.id == itemId) {
            return &item;
        }
    }
    return nullptr;
}

const ItemData* PackageData::FindItemByName(std::string_view itemName) const {
    for (const auto& item : items) {
        if (item.name == itemName) {
            return &item;
        }
    }
    return nullptr;
}

// [SECTION] Validation

namespace {

// Carries the first problem from Validator::Fail up to Validator::Find. It is a type of its own so
// that Find catches nothing else: an exception such as std::bad_alloc still reaches the caller.
struct ValidationFailure {
    PackageData::Problem problem;
};

// Walks the package once and stops at the first violation. The checks pass no position along;
// item_, itemIndex_ and part_ record where the walk is, and Fail turns them into the message. They
// have to be set before the checks of an item or part run, and cleared after the last part.
class Validator {
public:
    explicit Validator(const PackageData& package) : package_(package) {}

    std::optional<PackageData::Problem> Find() {
        try {
            Run();
        } catch (ValidationFailure& failure) {
            return std::move(failure.problem);
        }
        return std::nullopt;
    }

private:
    void Run() {
        // The package id and name come first: CheckUrl compares URLs against them to decide
        // whether a URL points into this package.
        if (!IsValidPackageId(package_.id)) {
            Fail("package id \"" + package_.id + "\" is not " + std::to_string(kPackageIdLength) +
                 " lower-case letters or digits");
        }
        if (package_.name.empty() || package_.name.find('/') != std::string::npos ||
            !IsSafeFileName(package_.name)) {
            Fail("package name \"" + package_.name + "\" is not a plain file name");
        }
        if (package_.items.size() > kMaxItems) {
            Fail("more than " + std::to_string(kMaxItems) + " items");
        }
        // Both sets hold views into the strings of the items. That works because the package is
        // const here and outlives the walk.
        std::set<std::string_view> ids;
        std::set<std::string_view> names;
        for (const auto& item : package_.items) {
            item_ = &item;
            // The distance from the start of the vector is the index of the item, since the loop
            // variable is a reference into the contiguous storage and not a copy.
            itemIndex_ = static_cast<int>(&item - package_.items.data());
            if (!IsValidItemId(item.id)) {
                Fail("item id \"" + item.id + "\" is not 1 to 16 lower-case letters or digits");
            }
            if (!ids.insert(item.id).second) {
                Fail("duplicate item id \"" + item.id + "\"");
            }
            // A slash would make the item unreachable by name, because ParseItemURL refuses a
            // second slash after the one that ends the package name.
            if (item.name.empty() || HasControlBytes(item.name) ||
                item.name.find('/') != item.name.npos) {
                Fail("item name \"" + item.name + "\" is empty or holds '/' or control characters");
            }
            if (!names.insert(item.name).second) {
                Fail("duplicate item name \"" + item.name + "\"");
            }
            // References are resolved against the full item list, so an item may use an atlas or
            // component that stands later. That target may not have been checked yet; it gets its
            // own turn in this loop, and the package passes only when all items have.
            CheckItem(item);
        }
        item_ = nullptr;
        itemIndex_ = -1;
    }

    // Builds the position from the current state, for example: package "Hall", item "Main", part 2
    // "title": alpha outside 0..1. With item_ null the message names the package alone, and with
    // part_ at -1 it names no part.
    [[noreturn]] void Fail(const std::string& reason) const {
        std::string where = "package \"" + package_.name + "\"";
        if (item_ != nullptr) {
            where += ", item \"" + item_->name + "\"";
        }
        if (part_ >= 0) {
            where += ", part " + std::to_string(part_);
            if (item_ != nullptr && part_ < static_cast<int>(item_->parts.size())) {
                where += " \"" + item_->parts[static_cast<std::size_t>(part_)].name + "\"";
            }
        }
        throw ValidationFailure{{itemIndex_, part_, where + ": " + reason}};
    }

    // Zero is allowed in both directions. CheckRegion relies on this having run, as it takes width
    // and height to be non-negative and at most kMaxSize.
    void CheckSize(int width, int height) const {
        if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) {
            Fail("size " + std::to_string(width) + " x " + std::to_string(height) + " outside 0.." +
                 std::to_string(kMaxSize));
        }
    }

    // The range checks in this class reject a value when a comparison is true, and a NaN makes
    // those comparisons false. Testing with this function first is what keeps NaN from slipping
    // through tests such as min > max.
    static bool Finite(float value, float limit = kMaxCoordinate) {
        return std::isfinite(value) && std::fabs(value) <= limit;
    }

    void CheckItem(const ItemData& item) {
        CheckSize(item.width, item.height);
        switch (item.type) {
            case ItemType::Atlas:
                // The suffix comparison is case-sensitive, so "Hall.PNG" is refused.
                if (!IsSafeFileName(item.file) || !EndsWith(item.file, ".png")) {
                    Fail("atlas file \"" + item.file + "\" is not a plain .png file name");
                }
                break;
            case ItemType::Sound:
                if (!IsSafeFileName(item.file)) {
                    Fail("sound file \"" + item.file + "\" is not a plain file name");
                }
                break;
            case ItemType::Image:
            case ItemType::MovieClip:
                CheckRegion(item);
                break;
            case ItemType::Component:
                CheckComponent(item);
                break;
            default:
                Fail("unknown item type");
        }
    }

    void CheckRegion(const ItemData& item) const {
        // The atlas is named by its bare item id, not by a URL, so it has to belong to this same
        // package.
        const ItemData* atlas = package_.FindItem(item.atlas);
        if (atlas == nullptr || atlas->type != ItemType::Atlas) {
            Fail("atlas \"" + item.atlas + "\" is not an atlas item of the package");
        }
        // An image counts as a single frame, which lets the region test below serve both types.
        int frames = 1;
        if (item.type == ItemType::MovieClip) {
            if (item.frameCount < 1 || item.frameCount > 1024) {
                Fail("frame count " + std::to_string(item.frameCount) + " outside 1..1024");
            }
            // Above zero and at most 60 seconds per frame.
            if (!Finite(item.interval, 60.0f) || item.interval <= 0.0f) {
                Fail("frame interval is not a positive number of seconds");
            }
            frames = item.frameCount;
        }
        const ItemData::NineSlice& grid = item.scale9;
        if (grid.left < 0 || grid.top < 0 || grid.right < 0 || grid.bottom < 0) {
            Fail("nine-slice borders are negative");
        }
        if (grid.IsSet()) {
            if (item.type != ItemType::Image) {
                Fail("only images are drawn nine-slice");
            }
            if (grid.left + grid.right >= item.width || grid.top + grid.bottom >= item.height) {
                Fail("nine-slice borders " + std::to_string(grid.left) + "," +
                     std::to_string(grid.top) + "," + std::to_string(grid.right) + "," +
                     std::to_string(grid.bottom) + " leave no middle in " +
                     std::to_string(item.width) + " x " + std::to_string(item.height));
            }
        }
        // The frames of a movie clip lie side by side in one row, each of the item's width. With
        // regionX 100, width 64 and 8 frames the right edge is 100 + 64 * 8 = 612, so an atlas 512
        // wide is refused. The sum is made in long long because regionX may be any int at this
        // point and could overflow it.
        const long long right =
            static_cast<long long>(item.regionX) + static_cast<long long>(item.width) * frames;
        const long long bottom = static_cast<long long>(item.regionY) + item.height;
        if (item.regionX < 0 || item.regionY < 0 || right > atlas->width ||
            bottom > atlas->height) {
            Fail("region lies outside atlas \"" + atlas->id + "\" (" +
                 std::to_string(atlas->width) + " x " + std::to_string(atlas->height) + ")");
        }
    }

    // An item URL of this package must name an item of the wanted type; one of another package
    // is only checked for form here (the other package may not be loaded yet).
    const ItemData* CheckUrl(const std::string& url, std::string_view what, bool required) const {
        // Null is returned in several passing cases: an empty optional URL and a URL of another
        // package. Callers must read null as "nothing more to check", never as an error; actual
        // errors leave through Fail.
        if (url.empty()) {
            if (required) {
                Fail(std::string(what) + " is missing");
            }
            return nullptr;
        }
        const auto ref = ParseItemURL(url);
        if (!ref) {
            Fail(std::string(what) + " \"" + url + "\" is not a ui:// item URL");
        }
        const bool own = ref->byName ? ref->package == package_.name : ref->package == package_.id;
        if (!own) {
            return nullptr;
        }
        const ItemData* target =
            ref->byName ? package_.FindItemByName(ref->item) : package_.FindItem(ref->item);
        if (target == nullptr) {
            Fail(std::string(what) + " \"" + url + "\" names no item of the package");
        }
        return target;
    }

    // Checks the controllers, then the parts, then the transitions. Parts refer to controllers and
    // pages by index, and transition steps refer to parts by index, so the counts are limited up
    // front before they are converted to int for comparison.
    void CheckComponent(const ItemData& item) {
        if (!IsComponentItemKind(item.extension)) {
            Fail("a component item cannot build a " + std::string(KindName(item.extension)));
        }
        // Converting to unsigned turns a negative value into a very large one, so one comparison
        // covers both ends of the range. Bytes from a file were already checked by Reader::Enum;
        // this covers packages filled in by code.
        if (static_cast<unsigned>(item.buttonMode) > static_cast<unsigned>(ButtonMode::Radio)) {
            Fail("unknown button mode");
        }
        if (item.parts.size() > kMaxParts || item.controllers.size() > kMaxControllers ||
            item.transitions.size() > kMaxTransitions) {
            Fail("too many parts, controllers or transitions");
        }
        std::set<std::string_view> controllerNames;
        for (const auto& controller : item.controllers) {
            if (controller.name.empty() || !controllerNames.insert(controller.name).second) {
                Fail("controller name \"" + controller.name + "\" is empty or used twice");
            }
            // At least one page is required, otherwise no value of `selected` could be valid. Page
            // names may be empty or repeat, because parts refer to pages by index.
            if (controller.pages.empty() || controller.pages.size() > kMaxPages) {
                Fail("controller \"" + controller.name + "\" has no pages or too many");
            }
            if (controller.selected < 0 ||
                controller.selected >= static_cast<int>(controller.pages.size())) {
                Fail("controller \"" + controller.name + "\" selects page " +
                     std::to_string(controller.selected) + " of " +
                     std::to_string(controller.pages.size()));
            }
        }
        std::set<std::string_view> partIds;
        for (std::size_t i = 0; i < item.parts.size(); ++i) {
            // Set before CheckPart, which needs it for error messages and also to recognise a part
            // that names itself as its group.
            part_ = static_cast<int>(i);
            const PartData& part = item.parts[i];
            if (part.id.empty() || HasControlBytes(part.id) || !partIds.insert(part.id).second) {
                Fail("part id \"" + part.id + "\" is empty or used twice");
            }
            CheckPart(item, part);
        }
        // Without this reset, a problem in a transition would be reported under the last part.
        part_ = -1;
        std::set<std::string_view> transitionNames;
        for (const auto& transition : item.transitions) {
            if (transition.name.empty() || !transitionNames.insert(transition.name).second) {
                Fail("transition name \"" + transition.name + "\" is empty or used twice");
            }
            if (!Finite(transition.duration, 3600.0f) || transition.duration < 0.0f) {
                Fail("transition \"" + transition.name + "\" has a bad duration");
            }
            if (transition.items.size() > kMaxTransitionItems) {
                Fail("transition \"" + transition.name + "\" has too many items");
            }
            // The target is an index into the parts of this item, counted from 0: with 5 parts, 0
            // to 4 are valid.
            for (const auto& step : transition.items) {
                if (step.target < 0 || step.target >= static_cast<int>(item.parts.size())) {
                    Fail("transition \"" + transition.name + "\" targets part " +
                         std::to_string(step.target) + " of " + std::to_string(item.parts.size()));
                }
                if (static_cast<unsigned>(step.property) >
                    static_cast<unsigned>(TransitionProperty::Visible)) {
                    Fail("transition \"" + transition.name + "\" animates an unknown property");
                }
                // The slack of a thousandth of a second absorbs float rounding in the sum. In a
                // transition of 1.0 s, a step starting at 0.5 s may last 0.5005 s but not 0.502 s.
                // Both values are tested for being finite first, as a NaN would pass the
                // comparisons.
                if (!Finite(step.time, 3600.0f) || !Finite(step.duration, 3600.0f) ||
                    step.time < 0.0f || step.duration < 0.0f ||
                    step.time + step.duration > transition.duration + 1e-3f) {
                    Fail("transition \"" + transition.name + "\" has a step outside its duration");
                }
                if (!Finite(step.startA) || !Finite(step.startB) || !Finite(step.endA) ||
                    !Finite(step.endB)) {
                    Fail("transition \"" + transition.name + "\" has a value out of range");
                }
            }
        }
    }

    // Expects part_ to be the index of `part` in item.parts. Some rules depend on the kind, and
    // fields belonging to another kind must then be empty; the numeric ranges near the end apply
    // to parts of every kind, so unused fields must hold valid values too.
    void CheckPart(const ItemData& item, const PartData& part) {
        if (part.name.empty() || HasControlBytes(part.name)) {
            Fail("part name is empty or holds control characters");
        }
        if (static_cast<unsigned>(part.kind) > static_cast<unsigned>(ElementKind::Group)) {
            Fail("unknown part kind");
        }
        if (!Finite(part.x) || !Finite(part.y) || !Finite(part.width) || !Finite(part.height) ||
            part.width < 0.0f || part.height < 0.0f) {
            Fail("position or size out of range");
        }
        // Tested directly instead of through Finite, since 0..1 is a tighter bound than any limit
        // passed there.
        if (!std::isfinite(part.alpha) || part.alpha < 0.0f || part.alpha > 1.0f) {
            Fail("alpha outside 0..1");
        }
        if (part.fontSize < 0 || part.fontSize > 1000 || part.color > 0xFFFFFFu) {
            Fail("font size or colour out of range");
        }
        const int partCount = static_cast<int>(item.parts.size());
        // -1 means no group. Other values must be the index of a Group part other than this one;
        // the range tests stand before the element access so that the index is valid when it is
        // used. The group may come before or after its members.
        if (part.group != -1) {
            if (part.group < 0 || part.group >= partCount || part.group == part_ ||
                item.parts[static_cast<std::size_t>(part.group)].kind != ElementKind::Group) {
                Fail("group " + std::to_string(part.group) + " is not a group part of the item");
            }
        }
        const int controllerCount = static_cast<int>(item.controllers.size());
        // -1 means no display gear, and then the page list must be empty. With a controller the
        // list may be empty but not longer than the controller's page count, which also keeps it
        // within the kMaxPages limit the reader applies.
        if (part.gearController != -1) {
            if (part.gearController < 0 || part.gearController >= controllerCount) {
                Fail("display gear uses controller " + std::to_string(part.gearController) +
                     " of " + std::to_string(controllerCount));
            }
            const auto& pages =
                item.controllers[static_cast<std::size_t>(part.gearController)].pages;
            if (part.gearPages.size() > pages.size()) {
                Fail("display gear lists more pages than its controller has");
            }
            // Pages count from 0, so a controller with 3 pages allows 0, 1 and 2.
            for (int page : part.gearPages) {
                if (page < 0 || page >= static_cast<int>(pages.size())) {
                    Fail("display gear page " + std::to_string(page) + " out of range");
                }
            }
        } else if (!part.gearPages.empty()) {
            Fail("display gear pages without a controller");
        }
        // The two fields are set together or not at all. Controller 0 with page -1 fails the page
        // test, and controller -1 with page 2 fails the controller test.
        if (part.relatedController != -1 || part.relatedPage != -1) {
            if (part.relatedController < 0 || part.relatedController >= controllerCount) {
                Fail("button selects a page of controller " +
                     std::to_string(part.relatedController) + " of " +
                     std::to_string(controllerCount));
            }
            const auto& pages =
                item.controllers[static_cast<std::size_t>(part.relatedController)].pages;
            if (part.relatedPage < 0 || part.relatedPage >= static_cast<int>(pages.size())) {
                Fail("button selects page " + std::to_string(part.relatedPage) + " out of range");
            }
        }

        // A part of these kinds needs an item URL. When the target is in this package, its
        // extension must equal the part's kind exactly: a Button part cannot be built from an item
        // that builds a plain Component.
        if (IsComponentItemKind(part.kind)) {
            const ItemData* target = CheckUrl(part.itemUrl, "item URL", true);
            if (target != nullptr &&
                (target->type != ItemType::Component || target->extension != part.kind)) {
                Fail("a " + std::string(KindName(part.kind)) + " part is built from item \"" +
                     target->name + "\", which is not a " + std::string(KindName(part.kind)));
            }
        } else if (!part.itemUrl.empty()) {
            Fail("a " + std::string(KindName(part.kind)) + " part has an item URL");
        }
        // The picture URL is optional, so an image part may stay empty.
        if (part.kind == ElementKind::Image) {
            const ItemData* target = CheckUrl(part.url, "image URL", false);
            if (target != nullptr && target->type != ItemType::Image) {
                Fail("image URL names \"" + target->name + "\", which is not an image");
            }
        }
        if (part.kind == ElementKind::MovieClip) {
            const ItemData* target = CheckUrl(part.url, "movie clip URL", false);
            if (target != nullptr && target->type != ItemType::MovieClip) {
                Fail("movie clip URL names \"" + target->name + "\", which is not a movie clip");
            }
            // The upper bound is known only when the clip belongs to this package. For a clip of
            // another package, and for the remaining kinds, only the test for a negative frame
            // below applies.
            if (target != nullptr && (part.frame < 0 || part.frame >= target->frameCount)) {
                Fail("frame " + std::to_string(part.frame) + " outside the movie clip");
            }
        }
        if (part.frame < 0) {
            Fail("negative frame");
        }
        if (part.kind == ElementKind::List) {
            if (part.listItems.size() > kMaxListItems) {
                Fail("too many list items");
            }
            // Unlike a component part, a list accepts a component item of whatever extension, both
            // as default and for its entries.
            const ItemData* fallback = CheckUrl(part.defaultItem, "default item", false);
            if (fallback != nullptr && fallback->type != ItemType::Component) {
                Fail("default item \"" + fallback->name + "\" is not a component");
            }
            for (const auto& entry : part.listItems) {
                // An entry without a URL falls back to the default item, so one of the two has to
                // be given.
                if (entry.url.empty() && part.defaultItem.empty()) {
                    Fail("a list item has no URL and the list has no default item");
                }
                const ItemData* target = CheckUrl(entry.url, "list item", false);
                if (target != nullptr && target->type != ItemType::Component) {
                    Fail("list item \"" + target->name + "\" is not a component");
                }
            }
            if (static_cast<unsigned>(part.layout) >
                static_cast<unsigned>(ListLayout::FlowVertical)) {
                Fail("unknown list layout");
            }
        } else if (!part.defaultItem.empty() || !part.listItems.empty()) {
            Fail("list settings on a " + std::string(KindName(part.kind)) + " part");
        }
        // The gaps are tested on every part, not just on lists.
        if (part.lineGap < 0 || part.columnGap < 0 || part.lineGap > kMaxSize ||
            part.columnGap > kMaxSize) {
            Fail("list gap out of range");
        }
        // Bounds are inclusive and may coincide, so min, max and value all at 0 pass. The limit of
        // 1e9 replaces the coordinate limit, as these are quantities and not positions.
        if (!Finite(part.min, 1e9f) || !Finite(part.max, 1e9f) || !Finite(part.value, 1e9f) ||
            part.min > part.max || part.value < part.min || part.value > part.max) {
            Fail("value outside min..max");
        }
        if (part.maxLength < 0) {
            Fail("negative maximum length");
        }
        if (static_cast<unsigned>(part.shape) > static_cast<unsigned>(GraphShape::Ellipse)) {
            Fail("unknown graph shape");
        }
    }

    const PackageData& package_;
    // Null, and -1 for the two indexes below, mean that the walk is not inside an item or part.
    const ItemData* item_ = nullptr;
    int itemIndex_ = -1;
    int part_ = -1;
};

}  // namespace

// Returns the first problem in walk order, or nothing when the package passes. A fresh Validator
// is made per call, since a failed walk leaves its position state set.
std::optional<PackageData::Problem> PackageData::FindProblem() const {
    return Validator(*this).Find();
}

// The throwing form of FindProblem; only the message survives, the item and part indexes are
// dropped.
void PackageData::Validate() const {
    if (auto problem = FindProblem()) {
        throw UIError(problem->message);
    }
}

// [SECTION] Writer

namespace {

// Collects the output in a growing string. Numbers are written byte by byte, lowest byte first, so
// the result does not depend on the byte order of the machine. Nothing is checked here; Serialize
// validates before the first write.
class Writer {
public:
    void U8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    // Exactly 0 or 1, the only two values Reader::Bool accepts.
    void Bool(bool value) { U8(value ? 1 : 0); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value & 0xff));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        // The value 0x01020304 becomes the bytes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) {
            U8(static_cast<std::uint8_t>((value >> shift) & 0xff));
        }
    }
    // Negative numbers keep their two's complement pattern: -1, used for "no group" and "no
    // controller", is written as four FF bytes.
    void I32(int value) { U32(static_cast<std::uint32_t>(value)); }
    // Stores the bit pattern, so a float comes back exactly, without the rounding of a text form.
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    // The length in bytes goes first and no terminator follows, so text may contain zero bytes and
    // non-ASCII characters.
    void Str(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        out_ += text;
    }
    void Count(std::size_t count) { U32(static_cast<std::uint32_t>(count)); }
    void Raw(const char* bytes, std::size_t size) { out_.append(bytes, size); }

    // Moves the buffer out, so it has to be the last call on the writer.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// The order of these calls is the format: there are no field tags, and ReadPart must mirror it
// line by line. All fields are written whatever the kind of the part, including those the kind
// does not use. Adding or moving one means changing ReadPart, kMinPart and kVersion as well.
void WritePart(Writer& w, const PartData& part) {
    w.Str(part.id);
    w.Str(part.name);
    w.U8(static_cast<std::uint8_t>(part.kind));
    w.F32(part.x);
    w.F32(part.y);
    w.F32(part.width);
    w.F32(part.height);
    w.F32(part.alpha);
    w.Bool(part.visible);
    w.Bool(part.touchable);
    w.Str(part.text);
    w.Str(part.url);
    w.Str(part.itemUrl);
    w.I32(part.fontSize);
    w.U32(part.color);
    w.U8(static_cast<std::uint8_t>(part.align));
    w.U8(static_cast<std::uint8_t>(part.verticalAlign));
    w.I32(part.group);
    w.I32(part.gearController);
    w.Count(part.gearPages.size());
    for (int page : part.gearPages) {
        w.I32(page);
    }
    w.Bool(part.selected);
    w.I32(part.relatedController);
    w.I32(part.relatedPage);
    w.Str(part.defaultItem);
    w.U8(static_cast<std::uint8_t>(part.layout));
    w.I32(part.lineGap);
    w.I32(part.columnGap);
    w.Count(part.listItems.size());
    for (const auto& entry : part.listItems) {
        w.Str(entry.url);
        w.Str(entry.name);
        w.Str(entry.text);
        w.Str(entry.icon);
    }
    w.F32(part.min);
    w.F32(part.max);
    w.F32(part.value);
    w.Bool(part.playing);
    w.I32(part.frame);
    w.I32(part.maxLength);
    w.Str(part.promptText);
    w.U8(static_cast<std::uint8_t>(part.shape));
}

// Mirrored by ReadItem under the same rule as WritePart. Parts come before the controllers they
// refer to, which is one reason the reader leaves index checks to the validation afterwards.
void WriteItem(Writer& w, const ItemData& item) {
    w.Str(item.id);
    w.Str(item.name);
    w.U8(static_cast<std::uint8_t>(item.type));
    w.I32(item.width);
    w.I32(item.height);
    w.Str(item.file);
    w.Str(item.atlas);
    w.I32(item.regionX);
    w.I32(item.regionY);
    w.I32(item.scale9.left);
    w.I32(item.scale9.top);
    w.I32(item.scale9.right);
    w.I32(item.scale9.bottom);
    w.I32(item.frameCount);
    w.F32(item.interval);
    w.U8(static_cast<std::uint8_t>(item.extension));
    w.U8(static_cast<std::uint8_t>(item.buttonMode));
    w.Count(item.parts.size());
    for (const auto& part : item.parts) {
        WritePart(w, part);
    }
    w.Count(item.controllers.size());
    for (const auto& controller : item.controllers) {
        w.Str(controller.name);
        w.Count(controller.pages.size());
        for (const auto& page : controller.pages) {
            w.Str(page);
        }
        w.I32(controller.selected);
    }
    w.Count(item.transitions.size());
    for (const auto& transition : item.transitions) {
        w.Str(transition.name);
        w.F32(transition.duration);
        w.Bool(transition.autoPlay);
        w.Count(transition.items.size());
        for (const auto& step : transition.items) {
            w.I32(step.target);
            w.U8(static_cast<std::uint8_t>(step.property));
            w.F32(step.time);
            w.F32(step.duration);
            w.F32(step.startA);
            w.F32(step.startB);
            w.F32(step.endA);
            w.F32(step.endB);
        }
    }
}

}  // namespace

std::string PackageData::Serialize() const {
    // Throws UIError before a byte is written. It also keeps the counts far below 2^32, so
    // Writer::Count loses nothing when it narrows them.
    Validate();
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.U16(kVersion);
    w.Str(id);
    w.Str(name);
    w.Count(items.size());
    for (const auto& item : items) {
        WriteItem(w, item);
    }
    return w.Take();
}

// [SECTION] Reader

namespace {

// Reads forward through a borrowed buffer; both the bytes and the source name must outlive it.
// pos_ never passes the end, since each read calls Need before it moves. Errors leave as UIError
// with the byte position, and when a value was read but refused, pos_ is first moved back so that
// the position points at the start of that value.
class Reader {
public:
    Reader(std::string_view bytes, std::string_view source) : bytes_(bytes), source_(source) {}

    [[noreturn]] void Fail(const std::string& reason) const {
        throw UIError("package descriptor " + std::string(source_) + ": " + reason + " at byte " +
                      std::to_string(pos_));
    }

    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

    void Need(std::size_t size, std::string_view what) const {
        // Compared with what is left instead of adding to pos_, so a huge size cannot overflow the
        // sum.
        if (size > remaining()) {
            Fail("truncated " + std::string(what));
        }
    }

    std::uint8_t U8(std::string_view what) {
        Need(1, what);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    bool Bool(std::string_view what) {
        const std::uint8_t value = U8(what);
        // Other values are refused rather than taken as true, as they usually mean that reader and
        // data are out of step.
        if (value > 1) {
            --pos_;
            Fail(std::string(what) + " is neither 0 nor 1");
        }
        return value == 1;
    }
    std::uint16_t U16(std::string_view what) {
        Need(2, what);
        const auto lo = static_cast<std::uint8_t>(bytes_[pos_]);
        const auto hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
        pos_ += 2;
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::uint32_t U32(std::string_view what) {
        Need(4, what);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The byte is widened from uint8_t and not straight from char: where char is signed,
            // 0x80 and above would spread ones over the higher bytes.
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i]))
                     << (8 * i);
        }
        pos_ += 4;
        return value;
    }
    int I32(std::string_view what) { return static_cast<int>(U32(what)); }
    float F32(std::string_view what) {
        const float value = std::bit_cast<float>(U32(what));
        // NaN and infinity are caught here, where the byte position is known. Ranges are left to
        // the Validator.
        if (!std::isfinite(value)) {
            pos_ -= 4;
            Fail(std::string(what) + " is not a finite number");
        }
        return value;
    }
    template <typename E>
    E Enum(std::string_view what, E last) {
        // `last` is the highest enumerator allowed, and the values are taken to run from 0 without
        // gaps. An enumerator added at the end is refused until the callers here, and the matching
        // comparison in the Validator where there is one, name the new last one.
        const std::uint8_t value = U8(what);
        if (value > static_cast<std::uint8_t>(last)) {
            --pos_;
            Fail("unknown " + std::string(what) + " " + std::to_string(value));
        }
        return static_cast<E>(value);
    }
    std::string Str(std::string_view what) {
        const std::uint32_t size = U32(what);
        // The limit and the remaining input are both checked before the string is allocated. The
        // text is copied out, so it does not depend on the input buffer afterwards.
        if (size > kMaxString) {
            pos_ -= 4;
            Fail(std::string(what) + " length " + std::to_string(size) + " over the limit");
        }
        Need(size, what);
        std::string text(bytes_.substr(pos_, size));
        pos_ += size;
        return text;
    }
    // A count whose elements take at least `minBytes` each, so a hostile count cannot make the
    // reader allocate more than the input could hold.
    std::size_t Count(std::string_view what, std::uint32_t limit, std::size_t minBytes) {
        const std::uint32_t count = U32(what);
        // The limit is tested first, which keeps the product small. For steps of at least 29
        // bytes, a count of 100 needs 2900 bytes; with 2000 left it is refused before anything is
        // reserved.
        if (count > limit || count * minBytes > remaining()) {
            pos_ -= 4;
            Fail(std::string(what) + " count " + std::to_string(count) + " is impossible");
        }
        return count;
    }

private:
    std::string_view bytes_;
    std::string_view source_;
    std::size_t pos_ = 0;
};

// Smallest encodings, used to bound counts.
constexpr std::size_t kMinString = 4;
// These sums take strings and nested lists as empty, leaving just their 4-byte lengths and counts.
// Each must be a lower bound: a sum below the true size merely loosens the check in Reader::Count,
// while one above it would refuse valid data.
constexpr std::size_t kMinListItem = 4 * kMinString;
// Target 4, property 1 and six floats of 4 bytes: 29 bytes.
constexpr std::size_t kMinTransitionItem = 4 + 1 + 6 * 4;
constexpr std::size_t kMinController = kMinString + 4 + 4;
constexpr std::size_t kMinTransition = kMinString + 4 + 1 + 4;
constexpr std::size_t kMinPart =
    7 * kMinString + 1 + 5 * 4 + 2 + 4 * 4 + 4 + 1 + 8 + 1 + 8 + 4 + 12 + 1 + 8 + 1;
constexpr std::size_t kMinItem = 4 * kMinString + 1 + 8 + 8 + 8 + 2 + 12;

// Reads the fields in the order WritePart emits them. Only the form of each value is checked here;
// whether indexes and URLs lead anywhere is decided once the whole package is present.
PartData ReadPart(Reader& r) {
    PartData part;
    part.id = r.Str("part id");
    part.name = r.Str("part name");
    part.kind = r.Enum("part kind", ElementKind::Group);
    part.x = r.F32("x");
    part.y = r.F32("y");
    part.width = r.F32("width");
    part.height = r.F32("height");
    part.alpha = r.F32("alpha");
    part.visible = r.Bool("visible flag");
    part.touchable = r.Bool("touchable flag");
    part.text = r.Str("text");
    part.url = r.Str("url");
    part.itemUrl = r.Str("item URL");
    part.fontSize = r.I32("font size");
    part.color = r.U32("colour");
    part.align = r.Enum("text alignment", AlignType::Right);
    part.verticalAlign = r.Enum("vertical text alignment", VertAlignType::Bottom);
    part.group = r.I32("group");
    part.gearController = r.I32("gear controller");
    const std::size_t gearPages = r.Count("gear page", kMaxPages, 4);
    // Reserving the full count is fine here and in the loops below, because Reader::Count has
    // already tied it to the input that is left.
    part.gearPages.reserve(gearPages);
    for (std::size_t i = 0; i < gearPages; ++i) {
        part.gearPages.push_back(r.I32("gear page"));
    }
    part.selected = r.Bool("selected flag");
    part.relatedController = r.I32("related controller");
    part.relatedPage = r.I32("related page");
    part.defaultItem = r.Str("default item");
    part.layout = r.Enum("list layout", ListLayout::FlowVertical);
    part.lineGap = r.I32("line gap");
    part.columnGap = r.I32("column gap");
    const std::size_t listItems = r.Count("list item", kMaxListItems, kMinListItem);
    part.listItems.reserve(listItems);
    for (std::size_t i = 0; i < listItems; ++i) {
        ListItemData entry;
        entry.url = r.Str("list item URL");
        entry.name = r.Str("list item name");
        entry.text = r.Str("list item text");
        entry.icon = r.Str("list item icon");
        part.listItems.push_back(std::move(entry));
    }
    part.min = r.F32("min");
    part.max = r.F32("max");
    part.value = r.F32("value");
    part.playing = r.Bool("playing flag");
    part.frame = r.I32("frame");
    part.maxLength = r.I32("maximum length");
    part.promptText = r.Str("prompt text");
    part.shape = r.Enum("graph shape", GraphShape::Ellipse);
    return part;
}

// Counterpart of WriteItem. A failure anywhere inside throws, so a partly filled item never
// reaches the caller.
ItemData ReadItem(Reader& r) {
    ItemData item;
    item.id = r.Str("item id");
    item.name = r.Str("item name");
    item.type = r.Enum("item type", ItemType::Atlas);
    item.width = r.I32("item width");
    item.height = r.I32("item height");
    item.file = r.Str("file");
    item.atlas = r.Str("atlas");
    item.regionX = r.I32("region x");
    item.regionY = r.I32("region y");
    item.scale9.left = r.I32("nine-slice left");
    item.scale9.top = r.I32("nine-slice top");
    item.scale9.right = r.I32("nine-slice right");
    item.scale9.bottom = r.I32("nine-slice bottom");
    item.frameCount = r.I32("frame count");
    item.interval = r.F32("frame interval");
    item.extension = r.Enum("component kind", ElementKind::Group);
    item.buttonMode = r.Enum("button mode", ButtonMode::Radio);
    const std::size_t parts = r.Count("part", kMaxParts, kMinPart);
    item.parts.reserve(parts);
    for (std::size_t i = 0; i < parts; ++i) {
        item.parts.push_back(ReadPart(r));
    }
    const std::size_t controllers = r.Count("controller", kMaxControllers, kMinController);
    item.controllers.reserve(controllers);
    for (std::size_t i = 0; i < controllers; ++i) {
        ControllerData controller;
        controller.name = r.Str("controller name");
        const std::size_t pages = r.Count("page", kMaxPages, kMinString);
        controller.pages.reserve(pages);
        for (std::size_t p = 0; p < pages; ++p) {
            controller.pages.push_back(r.Str("page name"));
        }
        controller.selected = r.I32("selected page");
        item.controllers.push_back(std::move(controller));
    }
    const std::size_t transitions = r.Count("transition", kMaxTransitions, kMinTransition);
    item.transitions.reserve(transitions);
    for (std::size_t i = 0; i < transitions; ++i) {
        TransitionData transition;
        transition.name = r.Str("transition name");
        transition.duration = r.F32("transition duration");
        transition.autoPlay = r.Bool("auto-play flag");
        const std::size_t steps =
            r.Count("transition item", kMaxTransitionItems, kMinTransitionItem);
        transition.items.reserve(steps);
        for (std::size_t s = 0; s < steps; ++s) {
            TransitionItemData step;
            step.target = r.I32("transition target");
            step.property = r.Enum("transition property", TransitionProperty::Visible);
            step.time = r.F32("transition time");
            step.duration = r.F32("transition step duration");
            step.startA = r.F32("start value");
            step.startB = r.F32("start value");
            step.endA = r.F32("end value");
            step.endB = r.F32("end value");
            transition.items.push_back(step);
        }
        item.transitions.push_back(std::move(transition));
    }
    return item;
}

}  // namespace

// Takes bytes to a validated package, or throws UIError. `source` appears only in messages, to say
// which descriptor failed. The signature and version come first, since no later field can be
// interpreted without them.
PackageData PackageData::Deserialize(std::string_view bytes, std::string_view source) {
    Reader r(bytes, source);
    // Must precede memcmp, which reads four bytes regardless of how long the input is.
    r.Need(sizeof kMagic, "header");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        r.Fail("not a package descriptor (bad signature)");
    }
    // The comparison above did not move the reader, so the signature is skipped here; a bad
    // signature is thus reported at byte 0.
    for (std::size_t i = 0; i < sizeof kMagic; ++i) {
        r.U8("header");
    }
    const std::uint16_t version = r.U16("version");
    if (version != kVersion) {
        r.Fail("unsupported format version " + std::to_string(version));
    }
    PackageData package;
    package.id = r.Str("package id");
    package.name = r.Str("package name");
    const std::size_t items = r.Count("item", kMaxItems, kMinItem);
    package.items.reserve(items);
    for (std::size_t i = 0; i < items; ++i) {
        package.items.push_back(ReadItem(r));
    }
    // Leftover bytes mean that the data and this layout disagree, even if each field happened to
    // read.
    if (r.remaining() != 0) {
        r.Fail(std::to_string(r.remaining()) + " bytes after the end of the package");
    }
    try {
        package.Validate();
    } catch (const UIError& error) {
        // Validation messages name the package, item and part but not the source, so it is added
        // here. Reader errors already carry it and are thrown outside this try block, so it is not
        // added twice.
        throw UIError("package descriptor " + std::string(source) + ": " + error.what());
    }
    return package;
}

}  // namespace platform::uikit
