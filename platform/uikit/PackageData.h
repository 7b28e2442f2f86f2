#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/ElementKind.h"
#include "platform/uikit/TextAlign.h"

namespace platform::uikit {

// The in-memory form of a package descriptor ("<Package>_fui.bytes"): the package's items and,
// for component items, every part with its kind, place and settings. Package registration builds
// elements from it; the content compiler writes it. Everything cross-referenced inside one
// descriptor (groups, display gears, transition targets, atlases, items of this package) is
// checked by Validate(), which Deserialize() runs, so a registered descriptor never holds an
// index out of range.
//
// [SECTION] Addresses
// [SECTION] Parts of a component item
// [SECTION] Items
// [SECTION] The package and its binary form

// [SECTION] Addresses

// A package item named by URL: "ui://" + package id + item id (package ids are exactly
// kPackageIdLength characters, so the split is unambiguous), or "ui://" + package name + "/" +
// item name.
struct ItemRef {
    bool byName = false;
    // The package id, or the package name when byName.
    std::string package;
    // The item id, or the item name when byName.
    std::string item;
};

inline constexpr std::size_t kPackageIdLength = 8;
inline constexpr std::string_view kUrlScheme = "ui://";

// "ui://" + packageId + itemId.
std::string MakeItemURL(std::string_view packageId, std::string_view itemId);
// Nothing for text that is not a well-formed item URL.
std::optional<ItemRef> ParseItemURL(std::string_view url);
// Lower-case letters and digits, exactly kPackageIdLength of them.
bool IsValidPackageId(std::string_view id);
// Lower-case letters and digits, 1 to 16 of them ("atlas_..." and other file-backed items may
// also use '_').
bool IsValidItemId(std::string_view id);

// [SECTION] Parts of a component item

// What a transition item animates on its target part.
enum class TransitionProperty : std::uint8_t { XY, Alpha, Scale, Visible };

struct TransitionItemData {
    // Index of the animated part in the owning component.
    int target = 0;
    TransitionProperty property = TransitionProperty::Alpha;
    // Start time and length within the transition, seconds.
    float time = 0.0f;
    float duration = 0.0f;
    // Values at the start and at the end: (x, y) for XY and Scale; the first one for Alpha and
    // Visible (non-zero = visible).
    float startA = 0.0f;
    float startB = 0.0f;
    float endA = 0.0f;
    float endB = 0.0f;

    bool operator==(const TransitionItemData&) const = default;
};

struct TransitionData {
    std::string name;
    // Whole length in seconds (at least the end of the last item).
    float duration = 0.0f;
    bool autoPlay = false;
    std::vector<TransitionItemData> items;

    bool operator==(const TransitionData&) const = default;
};

struct ControllerData {
    std::string name;
    std::vector<std::string> pages;
    // The page selected when the component is built (0 when there are pages).
    int selected = 0;

    bool operator==(const ControllerData&) const = default;
};

// One entry authored into a list part.
struct ListItemData {
    // Item URL; empty means the list's default item.
    std::string url;
    std::string name;
    std::string text;
    std::string icon;

    bool operator==(const ListItemData&) const = default;
};

enum class ListLayout : std::uint8_t { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };
enum class GraphShape : std::uint8_t { Empty, Rect, Ellipse };

// One child of a component item. Parts are stored in child order: part i is child i.
struct PartData {
    // Unique within the owning item ("n0", "n1"...).
    std::string id;
    std::string name;
    ElementKind kind = ElementKind::Image;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 1.0f;
    bool visible = true;
    bool touchable = true;

    // Text, button title, initial input text.
    std::string text;
    // Image: the image item URL. Loader: its url (an item URL or an asset address). Button: its
    // icon. MovieClip: the movie-clip item URL.
    std::string url;
    // Component, Button, ProgressBar, Slider: the item URL the part is built from (may name an
    // item of another package).
    std::string itemUrl;

    // Text and input look.
    int fontSize = 0;
    // 0xRRGGBB; graphs use it as the fill.
    std::uint32_t color = 0;
    // Where a text's lines sit in its box.
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;

    // Index of the group part this part belongs to, -1 for none.
    int group = -1;
    // Display gear: visible only while controller `gearController` (index in the owning item)
    // shows one of `gearPages`; -1 for no gear.
    int gearController = -1;
    std::vector<int> gearPages;

    // Button parts: initially selected; a click selects page `relatedPage` of the owning item's
    // controller `relatedController` (-1 for none).
    bool selected = false;
    int relatedController = -1;
    int relatedPage = -1;

    // List parts.
    std::string defaultItem;
    ListLayout layout = ListLayout::SingleColumn;
    int lineGap = 0;
    int columnGap = 0;
    std::vector<ListItemData> listItems;

    // ProgressBar and Slider parts.
    float min = 0.0f;
    float max = 100.0f;
    float value = 0.0f;

    // MovieClip parts.
    bool playing = true;
    int frame = 0;

    // TextInput parts.
    int maxLength = 0;
    std::string promptText;

    // Graph parts.
    GraphShape shape = GraphShape::Empty;

    bool operator==(const PartData&) const = default;
};

// [SECTION] Items

enum class ItemType : std::uint8_t { Component, Image, MovieClip, Sound, Atlas };

// Button items: how a click changes `selected`.
enum class ButtonMode : std::uint8_t { Common, Check, Radio };

struct ItemData {
    std::string id;
    std::string name;
    ItemType type = ItemType::Component;
    int width = 0;
    int height = 0;

    // Atlas and Sound items: the file after "<Package>_" in the asset address ("atlas0.png" is
    // "Assets/FGUI/Res/<Package>_atlas0.png").
    std::string file;

    // Image and MovieClip items: the atlas item (its id) and the region's top-left corner; the
    // region's size is width x height (for a movie clip, of one frame; frames lie side by side).
    std::string atlas;
    int regionX = 0;
    int regionY = 0;

    // Image items drawn nine-slice: the widths of the fixed borders, in pixels of the region
    // (left, top, right, bottom). The middle stretches, the corners keep their size; all zero
    // draws the picture simply scaled.
    struct NineSlice {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool IsSet() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
        bool operator==(const NineSlice&) const = default;
    };
    NineSlice scale9;

    // MovieClip items.
    int frameCount = 0;
    // Seconds per frame.
    float interval = 0.0f;

    // Component items: what the item builds (Component, Button, ProgressBar or Slider).
    ElementKind extension = ElementKind::Component;
    ButtonMode buttonMode = ButtonMode::Common;
    std::vector<PartData> parts;
    std::vector<ControllerData> controllers;
    std::vector<TransitionData> transitions;

    bool operator==(const ItemData&) const = default;
};

// [SECTION] The package and its binary form

struct PackageData {
    std::string id;
    std::string name;
    std::vector<ItemData> items;

    bool operator==(const PackageData&) const = default;

    const ItemData* FindItem(std::string_view itemId) const;
    const ItemData* FindItemByName(std::string_view itemName) const;
    // "ui://" + id + item id.
    std::string ItemURL(const ItemData& item) const { return MakeItemURL(id, item.id); }

    // The first problem found: a bad id or name, duplicate item ids or names, a kind that does
    // not fit, an index out of range, a reference to a missing item of this package.
    struct Problem {
        // Index in `items`, -1 for the package itself.
        int item = -1;
        // Index of the part in that item, -1 for the item itself.
        int part = -1;
        // Names the package, item and part, then the reason.
        std::string message;
    };
    std::optional<Problem> FindProblem() const;
    // Throws UIError with the message of FindProblem().
    void Validate() const;

    // Format version 1: "WSUI", a 16-bit version, then the package (little-endian; strings as a
    // 32-bit length and UTF-8 bytes).
    std::string Serialize() const;
    // Reads and validates; throws UIError naming `source` (the asset address) and the byte
    // offset for truncated, oversized, malformed or inconsistent data.
    static PackageData Deserialize(std::string_view bytes, std::string_view source);
};

}  // namespace platform::uikit
