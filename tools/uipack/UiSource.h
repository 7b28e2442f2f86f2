/*
 * Turns the XML text of packages into plain structs in a single pass and throws ContentError at
 * the first problem, so a caller gets complete data or none. ReadContent walks the package
 * folders, ReadPackageFolder loads the bytes of one folder, and ReadPackageFiles parses them, the
 * manifest first and then one component per remaining file. All parsing goes through
 * detail::XmlFile, which checks attributes, converts values and maps nodes to lines. Raw names,
 * lines and bind flags go into the *Source structs, whose vectors run index for index beside the
 * descriptor vectors in ui::ItemData, so both must grow together.
 */
#pragma once

// Readable UI package sources: content/ui/<Package>/package.xml (the package, its atlases,
// images, movie clips and sounds) and one XML file per component item. Reading checks the form of
// every file and keeps the line of every element, so the compiler can name file and line for
// problems found later (unresolved names, kinds that do not fit).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/uikit/ElementKind.h"
#include "platform/uikit/PackageData.h"

namespace tools::uipack {

namespace ui = platform::uikit;

// Bad content: what() is "<file>:<line>: <reason>".
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, int line, const std::string& reason)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
          file_(std::move(file)),
          line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

// What the source says beyond the descriptor data: names to resolve, lines, bindings.
struct PartSource {
    int line = 0;
    // Raw references, resolved by the compiler.
    std::string item;
    // Non-empty only for image and movie clip parts; ReadPart refuses it on other kinds.
    std::string src;
    std::string group;
    // The text before the colon of gear="c1:0,2", here "c1"; the page numbers go to gearPages of
    // the part itself.
    std::string gearController;
    // The text before the colon of page="c1:1"; the number goes to relatedPage of the part. Empty
    // when there is no page attribute.
    std::string relatedController;
    // One line per <li>, at the same index as its entry in the part's listItems. Stays empty for
    // kinds other than a list.
    std::vector<int> listItemLines;
    bool bind = false;
};

// Stored at the same index as its ControllerData in data.controllers of the item.
struct ControllerSource {
    int line = 0;
    bool bind = false;
};

// Stored at the same index as its TransitionData in data.transitions. Likewise targets[i] belongs
// to items[i] of that transition, whose step is stored without its target name.
struct TransitionSource {
    int line = 0;
    bool bind = false;
    // Target part name and line of each tween.
    std::vector<std::pair<std::string, int>> targets;
};

// Serves for resources and components alike. ReadResource fills just file, line and data, so for a
// resource bind stays false and the three vectors stay empty.
struct ItemSource {
    std::string file;
    int line = 0;
    // Has a binding class.
    bool bind = false;
    ui::ItemData data;
    // parts[i] describes data.parts[i]. Code that drops or reorders entries of one vector must do
    // the same to the other, or lines and references end up on the wrong part.
    std::vector<PartSource> parts;
    std::vector<ControllerSource> controllers;
    std::vector<TransitionSource> transitions;
};

struct PackageSource {
    std::string file;
    int line = 0;
    std::string id;
    std::string name;
    // Atlases, images, movie clips and sounds declared in package.xml.
    std::vector<ItemSource> resources;
    // One entry per XML file other than the manifest, in file-name order whatever order the files
    // came in.
    std::vector<ItemSource> components;
};

struct SourceFile {
    // Used as the file part of error messages; its last path component also decides which file is
    // the manifest.
    std::string name;
    std::string text;
};

namespace detail {

// Owns the parsed document. The nodes from root() and the string views taken of their names and
// values point into it, so they must not be used after the XmlFile is gone.
class XmlFile {
public:
    XmlFile(std::string name, const std::string& text) : name_(std::move(name)) {
        // The first line has no newline before it, so its start is entered by hand; "a\nb" gives
        // the table {0, 2}. The table has to be complete before parsing, because reporting a parse
        // error already looks up a line in it.
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                lineStarts_.push_back(i + 1);
            }
        }
        // load_buffer parses a copy of its own, so `text` need not outlive the constructor. Fixing
        // the encoding to UTF-8 avoids a conversion, which keeps the parser's offsets in step with
        // lineStarts_. The whitespace flag keeps blank text only where it is the sole content of
        // an element; the readers skip such nodes by testing for node_element.
        const pugi::xml_parse_result result = doc_.load_buffer(
            text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
            pugi::encoding_utf8);
        // A document without any element, such as an empty file, fails here too. After the
        // constructor root() is therefore a real element.
        if (!result) {
            Fail(LineAt(static_cast<std::size_t>(result.offset)),
                 std::string("not well-formed XML: ") + result.description());
        }
    }

    const std::string& name() const { return name_; }
    pugi::xml_node root() const { return doc_.document_element(); }

    int LineOf(const pugi::xml_node& node) const {
        return LineAt(static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)));
    }

    // Being [[noreturn]], this lets callers carry on after a failed check without a return:
    // ReadPart dereferences `kind` right after testing it, and Bool ends in a call to Fail.
    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw ContentError(name_, line, reason);
    }
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& reason) const {
        Fail(LineOf(node), reason);
    }

    // Every attribute must be one of `allowed`.
    void CheckAttributes(const pugi::xml_node& node,
                         std::initializer_list<std::string_view> allowed) const {
        // Optional attributes fall back to a default when absent, so without this check a misspelt
        // one would be ignored in silence. Names must match exactly, and an empty list, as used
        // for <parts>, refuses every attribute.
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            if (std::find(allowed.begin(), allowed.end(), attribute.name()) == allowed.end()) {
                Fail(node, "unknown attribute \"" + std::string(attribute.name()) + "\" on <" +
                               node.name() + ">");
            }
        }
    }

    std::string Required(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        // A missing attribute and an empty one count as the same error, so the returned text is
        // never empty.
        if (!attribute || attribute.value()[0] == '\0') {
            Fail(node, "<" + std::string(node.name()) + "> needs the attribute \"" + name + "\"");
        }
        return attribute.value();
    }

    int Int(const pugi::xml_node& node, const char* name, int fallback) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        // The fallback stands in for a missing attribute only. One that is present but empty, like
        // frames="", goes on to ParseInt and fails there.
        if (!attribute) {
            return fallback;
        }
        return ParseInt(node, name, attribute.value());
    }

    int ParseInt(const pugi::xml_node& node, std::string_view what, std::string_view text) const {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so success alone is not enough:
        // "12px" yields 12 but leaves `end` at the 'p' and is refused. Leading spaces, a leading
        // '+' and values that do not fit an int are refused as well.
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            Fail(node, std::string(what) + " \"" + std::string(text) + "\" is not an integer");
        }
        return value;
    }

    float ParseFloat(const pugi::xml_node& node, std::string_view what,
                     std::string_view text) const {
        // strtof reads up to a terminating zero, which a view cut out of "a,b" by Pair does not
        // have at its end; the copy supplies it.
        const std::string copy(text);
        char* end = nullptr;
        const float value = std::strtof(copy.c_str(), &end);
        // isfinite turns away "inf", "nan" and overflow such as "1e99", which strtof itself
        // accepts. Spaces before the number are skipped by strtof, so " 20" passes, while "20 "
        // leaves a rest and fails.
        if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
            Fail(node, std::string(what) + " \"" + copy + "\" is not a number");
        }
        return value;
    }

    float Float(const pugi::xml_node& node, const char* name, float fallback) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        return attribute ? ParseFloat(node, name, attribute.value()) : fallback;
    }

    bool Bool(const pugi::xml_node& node, const char* name, bool fallback) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) {
            return fallback;
        }
        // Only the two exact spellings count; "1", "True" and an empty value all end in the error
        // below.
        const std::string_view value = attribute.value();
        if (value == "true") {
            return true;
        }
        if (value == "false") {
            return false;
        }
        Fail(node, std::string(name) + " \"" + std::string(value) + "\" is neither true nor false");
    }

    // "a,b" -> two numbers.
    std::pair<float, float> Pair(const pugi::xml_node& node, const char* name,
                                 std::pair<float, float> fallback) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) {
            return fallback;
        }
        const std::string_view text = attribute.value();
        // Splits at the first comma and leaves the rest to ParseFloat. "10, 20" gives 10 and 20,
        // while "10," fails because its second half is empty.
        const auto comma = text.find(',');
        if (comma == text.npos) {
            Fail(node, std::string(name) + " \"" + std::string(text) + "\" is not \"a,b\"");
        }
        return {ParseFloat(node, name, text.substr(0, comma)),
                ParseFloat(node, name, text.substr(comma + 1))};
    }

    // Comma-separated list ("" gives none).
    static std::vector<std::string> List(std::string_view text) {
        std::vector<std::string> out;
        if (text.empty()) {
            return out;
        }
        std::size_t start = 0;
        while (true) {
            const auto comma = text.find(',', start);
            // For the last piece `comma` is npos, which makes the count larger than what is left,
            // and substr cuts it to the rest of the text. Empty pieces are kept: "a,,b" gives "a",
            // "", "b", and "a," gives "a", "". Since `start` is at most text.size(), substr does
            // not throw.
            out.emplace_back(text.substr(start, comma - start));
            if (comma == text.npos) {
                break;
            }
            start = comma + 1;
        }
        return out;
    }

private:
    int LineAt(std::size_t offset) const {
        const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        return static_cast<int>(it - lineStarts_.begin());
    }

    std::string name_;
    pugi::xml_document doc_;
    std::vector<std::size_t> lineStarts_;
};

// The element name picks the branch, and each branch checks its own attribute list before reading
// values. The finished item is appended to package.resources, so resources keep the order of the
// manifest.
inline void ReadResource(const XmlFile& file, const pugi::xml_node& node, PackageSource& package) {
    ItemSource item;
    item.file = file.name();
    item.line = file.LineOf(node);
    ui::ItemData& data = item.data;
    const std::string_view tag = node.name();
    if (tag == "atlas") {
        file.CheckAttributes(node, {"id", "file"});
        data.type = ui::ItemType::Atlas;
        data.id = file.Required(node, "id");
        data.name = data.id;
        // Without a file attribute the name is derived from the id: atlas "main" becomes
        // "main.png". Sounds do the same with ".wav".
        data.file = node.attribute("file") ? node.attribute("file").value() : data.id + ".png";
    } else if (tag == "sound") {
        file.CheckAttributes(node, {"id", "name", "file"});
        data.type = ui::ItemType::Sound;
        data.id = file.Required(node, "id");
        data.name = file.Required(node, "name");
        data.file = node.attribute("file") ? node.attribute("file").value() : data.id + ".wav";
    } else if (tag == "image" || tag == "movieclip") {
        // Images and movie clips share this list, so attributes that fit only one of the two get
        // through here and are refused further down.
        file.CheckAttributes(node, {"id", "name", "size", "atlas", "frames", "interval", "scale9"});
        data.type = tag == "image" ? ui::ItemType::Image : ui::ItemType::MovieClip;
        // Unlike for atlases and sounds the id is optional here: a missing one reads as an empty
        // string and is not an error.
        data.id = node.attribute("id").value();
        data.name = file.Required(node, "name");
        const auto [w, h] = file.Pair(node, "size", {64.0f, 64.0f});
        // Pair gives floats and the casts drop the fraction, so size="64.9,32" becomes 64 by 32.
        // The size must be set before the scale9 check below, which compares the borders with it.
        data.width = static_cast<int>(w);
        data.height = static_cast<int>(h);
        data.atlas = node.attribute("atlas").value();
        if (tag == "movieclip") {
            data.frameCount = file.Int(node, "frames", 8);
            data.interval = file.Float(node, "interval", 1.0f / 12.0f);
        } else if (node.attribute("frames") || node.attribute("interval")) {
            file.Fail(node, "frames and interval belong to a <movieclip>");
        }
        if (const pugi::xml_attribute grid = node.attribute("scale9")) {
            if (tag != "image") {
                file.Fail(node, "scale9 belongs to an <image>");
            }
            const std::vector<std::string> borders = XmlFile::List(grid.value());
            if (borders.size() != 4) {
                file.Fail(node, "scale9 \"" + std::string(grid.value()) +
                                    "\" is not \"left,top,right,bottom\"");
            }
            int values[4];
            for (int i = 0; i < 4; ++i) {
                values[i] =
                    file.ParseInt(node, "scale9 border", borders[static_cast<std::size_t>(i)]);
                if (values[i] < 0) {
                    file.Fail(node, "scale9 borders cannot be negative");
                }
            }
            data.scale9 = {values[0], values[1], values[2], values[3]};
            if (!data.scale9.IsSet()) {
                file.Fail(node, "scale9 \"0,0,0,0\" cuts nothing; leave it out");
            }
            // Equality is refused too, as the borders would then meet. At width 64, left 32 and
            // right 32 fail, while left 32 and right 31 leave a middle of 1.
            if (values[0] + values[2] >= data.width || values[1] + values[3] >= data.height) {
                file.Fail(node, "scale9 borders " + std::string(grid.value()) +
                                    " leave no middle in " + std::to_string(data.width) + " x " +
                                    std::to_string(data.height));
            }
        }
    } else {
        file.Fail(node, "unknown resource <" + std::string(tag) +
                            "> (expected atlas, image, movieclip or sound)");
    }
    package.resources.push_back(std::move(item));
}

// `inButton`: the part belongs to a button item, whose texts sit in the middle unless told.
inline ui::PartData ReadPart(const XmlFile& file, const pugi::xml_node& node, int index,
                             PartSource& source, bool inButton) {
    // The result and `source` are two halves of one part, and the caller has to store them at the
    // same index. `index` is the number of parts already read for this item.
    ui::PartData part;
    const auto kind = ui::KindFromName(node.name());
    if (!kind) {
        file.Fail(node, "unknown part <" + std::string(node.name()) + ">");
    }
    // One list serves all kinds. Attributes tied to certain kinds, such as src, item, align,
    // layout or min, are tested again below, where the message can say which parts they belong to.
    file.CheckAttributes(
        node, {"at",        "id",    "name",     "xy",    "size",    "alpha",    "visible",
               "touchable", "text",  "src",      "url",   "item",    "fontSize", "color",
               "group",     "gear",  "selected", "page",  "default", "layout",   "lineGap",
               "colGap",    "min",   "max",      "value", "playing", "frame",    "maxLength",
               "prompt",    "shape", "bind",     "align", "valign"});
    source.line = file.LineOf(node);
    part.kind = *kind;
    if (node.attribute("at")) {
        // "at" does not place the part; it only states the position the part is expected to have.
        // On the third part `index` is 2, so at="2" passes and at="3" stops the read.
        const int at = file.Int(node, "at", -1);
        if (at != index) {
            file.Fail(node, "part \"" + std::string(node.attribute("name").value()) +
                                "\" is marked at=" + std::to_string(at) + " but is child " +
                                std::to_string(index));
        }
    }
    part.name = file.Required(node, "name");
    // The default id follows the position: a third part without an id becomes "n2". Inserting a
    // part before it therefore changes that id.
    part.id = node.attribute("id") ? node.attribute("id").value() : "n" + std::to_string(index);
    std::tie(part.x, part.y) = file.Pair(node, "xy", {0.0f, 0.0f});
    std::tie(part.width, part.height) = file.Pair(node, "size", {100.0f, 40.0f});
    part.alpha = file.Float(node, "alpha", 1.0f);
    part.visible = file.Bool(node, "visible", true);
    part.touchable = file.Bool(node, "touchable", true);
    part.text = node.attribute("text").value();
    part.url = node.attribute("url").value();
    source.item = node.attribute("item").value();
    source.src = node.attribute("src").value();
    if (!source.src.empty() && part.kind != ui::ElementKind::Image &&
        part.kind != ui::ElementKind::MovieClip) {
        file.Fail(node, "src names an image or movie clip item; use url on a " +
                            std::string(node.name()));
    }
    if (!source.item.empty() && !ui::IsComponentKind(part.kind)) {
        file.Fail(node, "item belongs to component, button, progressbar and slider parts");
    }
    // A list is exempt and may come without an item.
    if (ui::IsComponentKind(part.kind) && part.kind != ui::ElementKind::List &&
        source.item.empty()) {
        file.Fail(node, "a <" + std::string(node.name()) + "> part needs item=\"...\"");
    }
    // Only the default depends on the kind, 24 for text and input and 0 for the others; a value
    // that is given is taken for any kind.
    part.fontSize = file.Int(
        node, "fontSize",
        part.kind == ui::ElementKind::Text || part.kind == ui::ElementKind::TextInput ? 24 : 0);
    if (const pugi::xml_attribute color = node.attribute("color")) {
        const std::string_view text = color.value();
        unsigned value = 0;
        // A wrong length or a missing '#' is turned into a from_chars error by hand, so one test
        // below covers both that and bad digits. "#FF8000" gives 0xFF8000, while "#12345G" stops
        // at the 'G' and is refused. Without the attribute part.color is left as it was.
        const auto [end, error] =
            text.size() == 7 && text[0] == '#'
                ? std::from_chars(text.data() + 1, text.data() + text.size(), value, 16)
                : std::from_chars_result{text.data(), std::errc::invalid_argument};
        if (error != std::errc() || end != text.data() + text.size()) {
            file.Fail(node, "color \"" + std::string(text) + "\" is not #RRGGBB");
        }
        part.color = value;
    }
    const bool isText =
        part.kind == ui::ElementKind::Text || part.kind == ui::ElementKind::TextInput;
    if ((node.attribute("align") || node.attribute("valign")) && !isText) {
        file.Fail(node, "align and valign belong to text and input parts");
    }
    // These defaults are set on parts of every kind, not just on texts. They must come before the
    // two attribute blocks, which overwrite one axis each, so align="left" in a button still
    // leaves the text in the vertical middle.
    part.align = inButton ? ui::AlignType::Center : ui::AlignType::Left;
    part.verticalAlign = inButton ? ui::VertAlignType::Middle : ui::VertAlignType::Top;
    if (const pugi::xml_attribute align = node.attribute("align")) {
        const std::string_view text = align.value();
        if (text == "left") {
            part.align = ui::AlignType::Left;
        } else if (text == "center") {
            part.align = ui::AlignType::Center;
        } else if (text == "right") {
            part.align = ui::AlignType::Right;
        } else {
            file.Fail(node, "align \"" + std::string(text) + "\" is not left, center or right");
        }
    }
    if (const pugi::xml_attribute align = node.attribute("valign")) {
        const std::string_view text = align.value();
        if (text == "top") {
            part.verticalAlign = ui::VertAlignType::Top;
        } else if (text == "middle") {
            part.verticalAlign = ui::VertAlignType::Middle;
        } else if (text == "bottom") {
            part.verticalAlign = ui::VertAlignType::Bottom;
        } else {
            file.Fail(node, "valign \"" + std::string(text) + "\" is not top, middle or bottom");
        }
    }
    source.group = node.attribute("group").value();
    if (const pugi::xml_attribute gear = node.attribute("gear")) {
        // "c1:0,2"
        const std::string_view text = gear.value();
        const auto colon = text.find(':');
        // A colon at position 0 means that the controller name is empty.
        if (colon == text.npos || colon == 0) {
            file.Fail(node, "gear \"" + std::string(text) + "\" is not \"controller:pages\"");
        }
        source.gearController = std::string(text.substr(0, colon));
        // "c1:0,2" gives the pages 0 and 2, and "c1:" gives none. "c1:0," fails, because List
        // keeps the empty piece at the end and ParseInt refuses it.
        for (const std::string& page : XmlFile::List(text.substr(colon + 1))) {
            part.gearPages.push_back(file.ParseInt(node, "gear page", page));
        }
    }
    part.selected = file.Bool(node, "selected", false);
    if (const pugi::xml_attribute page = node.attribute("page")) {
        // "c1:1": a click selects page 1 of controller c1 of the owning item.
        const std::string_view text = page.value();
        const auto colon = text.find(':');
        if (colon == text.npos || colon == 0) {
            file.Fail(node, "page \"" + std::string(text) + "\" is not \"controller:page\"");
        }
        source.relatedController = std::string(text.substr(0, colon));
        // Takes exactly one number, unlike gear: both "c1:" and "c1:0,1" are refused by ParseInt.
        part.relatedPage = file.ParseInt(node, "page", text.substr(colon + 1));
    }
    if (part.kind == ui::ElementKind::List) {
        part.defaultItem = node.attribute("default").value();
        // A missing attribute reads as empty text, so no layout and layout="column" mean the same.
        const std::string_view layout = node.attribute("layout").value();
        if (layout.empty() || layout == "column") {
            part.layout = ui::ListLayout::SingleColumn;
        } else if (layout == "row") {
            part.layout = ui::ListLayout::SingleRow;
        } else if (layout == "flowh") {
            part.layout = ui::ListLayout::FlowHorizontal;
        } else if (layout == "flowv") {
            part.layout = ui::ListLayout::FlowVertical;
        } else {
            file.Fail(node,
                      "layout \"" + std::string(layout) + "\" is not column, row, flowh or flowv");
        }
        part.lineGap = file.Int(node, "lineGap", 0);
        part.columnGap = file.Int(node, "colGap", 0);
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::string_view(child.name()) != "li") {
                file.Fail(child,
                          "a list holds <li> entries, not <" + std::string(child.name()) + ">");
            }
            file.CheckAttributes(child, {"item", "name", "text", "icon"});
            // Attributes that are left out become empty strings. The line is pushed right after
            // the entry to keep both vectors at equal length.
            part.listItems.push_back(
                {child.attribute("item").value(), child.attribute("name").value(),
                 child.attribute("text").value(), child.attribute("icon").value()});
            source.listItemLines.push_back(file.LineOf(child));
        }
    } else {
        if (node.attribute("default") || node.attribute("layout") || node.attribute("lineGap") ||
            node.attribute("colGap")) {
            file.Fail(node, "default, layout and gaps belong to a <list>");
        }
        if (node.first_child().type() == pugi::node_element) {
            file.Fail(node.first_child(), "only a <list> holds child elements");
        }
    }
    const bool ranged =
        part.kind == ui::ElementKind::ProgressBar || part.kind == ui::ElementKind::Slider;
    if (!ranged && (node.attribute("min") || node.attribute("max") || node.attribute("value"))) {
        file.Fail(node, "min, max and value belong to a progressbar or slider");
    }
    part.min = file.Float(node, "min", 0.0f);
    part.max = file.Float(node, "max", 100.0f);
    // Falls back to part.min, so min has to be read first: min="10" without a value starts the
    // part at 10.
    part.value = file.Float(node, "value", part.min);
    part.playing = file.Bool(node, "playing", true);
    part.frame = file.Int(node, "frame", 0);
    part.maxLength = file.Int(node, "maxLength", 0);
    part.promptText = node.attribute("prompt").value();
    // Without a shape, or with "empty", part.shape is left at the value PartData starts with.
    const std::string_view shape = node.attribute("shape").value();
    if (shape == "rect") {
        part.shape = ui::GraphShape::Rect;
    } else if (shape == "ellipse") {
        part.shape = ui::GraphShape::Ellipse;
    } else if (!shape.empty() && shape != "empty") {
        file.Fail(node, "shape \"" + std::string(shape) + "\" is not empty, rect or ellipse");
    }
    source.bind = file.Bool(node, "bind", false);
    return part;
}

// The root element decides the kind of item. Controllers, transitions and the <parts> block may
// follow in any order, since none of them looks at the others here; names that link them are only
// recorded.
inline ItemSource ReadComponent(const XmlFile& file) {
    const pugi::xml_node root = file.root();
    ItemSource item;
    item.file = file.name();
    item.line = file.LineOf(root);
    ui::ItemData& data = item.data;
    data.type = ui::ItemType::Component;
    const std::string_view tag = root.name();
    if (tag == "component") {
        data.extension = ui::ElementKind::Component;
    } else if (tag == "button") {
        data.extension = ui::ElementKind::Button;
    } else if (tag == "progressbar") {
        data.extension = ui::ElementKind::ProgressBar;
    } else if (tag == "slider") {
        data.extension = ui::ElementKind::Slider;
    } else {
        file.Fail(root,
                  "an item file starts with <component>, <button>, <progressbar> or "
                  "<slider>, not <" +
                      std::string(tag) + ">");
    }
    // mode is in the list for all four root elements and is refused further down unless the item
    // is a button.
    file.CheckAttributes(root, {"id", "name", "size", "mode", "bind"});
    data.id = file.Required(root, "id");
    data.name = file.Required(root, "name");
    const auto [w, h] = file.Pair(root, "size", {1280.0f, 720.0f});
    data.width = static_cast<int>(w);
    data.height = static_cast<int>(h);
    const std::string_view mode = root.attribute("mode").value();
    if (mode.empty() || mode == "common") {
        data.buttonMode = ui::ButtonMode::Common;
    } else if (mode == "check") {
        data.buttonMode = ui::ButtonMode::Check;
    } else if (mode == "radio") {
        data.buttonMode = ui::ButtonMode::Radio;
    } else {
        file.Fail(root, "mode \"" + std::string(mode) + "\" is not common, check or radio");
    }
    // Tests the text and not data.buttonMode, which is Common for items without a mode as well. So
    // mode="common" on a slider is an error too.
    if (!mode.empty() && data.extension != ui::ElementKind::Button) {
        file.Fail(root, "mode belongs to a <button> item");
    }
    item.bind = file.Bool(root, "bind", false);

    bool seenParts = false;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = node.name();
        if (name == "controller") {
            file.CheckAttributes(node, {"at", "name", "pages", "selected", "bind"});
            ui::ControllerData controller;
            controller.name = file.Required(node, "name");
            controller.pages = XmlFile::List(file.Required(node, "pages"));
            controller.selected = file.Int(node, "selected", 0);
            // The size before the push is the index this controller will get. As with parts, "at"
            // is compared with it and never moves anything.
            const int index = static_cast<int>(data.controllers.size());
            if (node.attribute("at") && file.Int(node, "at", -1) != index) {
                file.Fail(node, "controller \"" + controller.name +
                                    "\" is marked at=" + node.attribute("at").value() +
                                    " but is controller " + std::to_string(index));
            }
            data.controllers.push_back(std::move(controller));
            item.controllers.push_back({file.LineOf(node), file.Bool(node, "bind", false)});
        } else if (name == "transition") {
            file.CheckAttributes(node, {"at", "name", "duration", "autoplay", "bind"});
            ui::TransitionData transition;
            // Line and bind flag are set at once; the targets are added below, one per tween.
            TransitionSource source{file.LineOf(node), file.Bool(node, "bind", false), {}};
            transition.name = file.Required(node, "name");
            transition.duration = file.Float(node, "duration", 0.3f);
            transition.autoPlay = file.Bool(node, "autoplay", false);
            const int index = static_cast<int>(data.transitions.size());
            if (node.attribute("at") && file.Int(node, "at", -1) != index) {
                file.Fail(node, "transition \"" + transition.name +
                                    "\" is marked at=" + node.attribute("at").value() +
                                    " but is transition " + std::to_string(index));
            }
            for (const pugi::xml_node& tween : node.children()) {
                if (tween.type() != pugi::node_element) {
                    continue;
                }
                if (std::string_view(tween.name()) != "tween") {
                    file.Fail(tween, "a transition holds <tween> steps, not <" +
                                         std::string(tween.name()) + ">");
                }
                file.CheckAttributes(tween,
                                     {"target", "property", "time", "duration", "from", "to"});
                ui::TransitionItemData step;
                const std::string property = file.Required(tween, "property");
                if (property == "xy") {
                    step.property = ui::TransitionProperty::XY;
                } else if (property == "alpha") {
                    step.property = ui::TransitionProperty::Alpha;
                } else if (property == "scale") {
                    step.property = ui::TransitionProperty::Scale;
                } else if (property == "visible") {
                    step.property = ui::TransitionProperty::Visible;
                } else {
                    file.Fail(tween, "property \"" + std::string(property) +
                                         "\" is not xy, alpha, scale or visible");
                }
                step.time = file.Float(tween, "time", 0.0f);
                // By default a step lasts until the end of the transition: with a duration of 0.3
                // and time="0.1" it gets 0.2. This needs transition.duration and step.time to be
                // read before it.
                step.duration = file.Float(tween, "duration", transition.duration - step.time);
                const bool two = step.property == ui::TransitionProperty::XY ||
                                 step.property == ui::TransitionProperty::Scale;
                // xy and scale take "a,b" pairs that default to 0,0 at both ends. alpha and
                // visible take one number each, from 0 to 1 by default, so visible is written as a
                // number and "true" is refused; startB and endB are not set for them.
                if (two) {
                    std::tie(step.startA, step.startB) = file.Pair(tween, "from", {0.0f, 0.0f});
                    std::tie(step.endA, step.endB) = file.Pair(tween, "to", {0.0f, 0.0f});
                } else {
                    step.startA = file.Float(tween, "from", 0.0f);
                    step.endA = file.Float(tween, "to", 1.0f);
                }
                transition.items.push_back(step);
                // The step above and this entry are added in the same pass, which keeps targets[i]
                // matched to items[i].
                source.targets.emplace_back(file.Required(tween, "target"), file.LineOf(tween));
            }
            data.transitions.push_back(std::move(transition));
            item.transitions.push_back(std::move(source));
        } else if (name == "parts") {
            if (seenParts) {
                file.Fail(node, "an item has one <parts> block");
            }
            seenParts = true;
            // The empty list means that <parts> may carry no attributes at all.
            file.CheckAttributes(node, {});
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) {
                    continue;
                }
                PartSource source;
                // The arguments are evaluated before the push, so the size is the index the new
                // part will have; text between the elements does not count. ReadPart fills
                // `source` during this call, so it can be moved into item.parts only afterwards.
                data.parts.push_back(ReadPart(file, child, static_cast<int>(data.parts.size()),
                                              source, data.extension == ui::ElementKind::Button));
                item.parts.push_back(std::move(source));
            }
        } else {
            file.Fail(node, "unknown element <" + std::string(name) +
                                "> (expected controller, transition or parts)");
        }
    }
    return item;
}

}  // namespace detail

// Reads one package from its files: `files` holds package.xml and the item files (any order;
// items are taken in file-name order).
inline PackageSource ReadPackageFiles(std::vector<SourceFile> files) {
    // Sorting makes the result independent of the order in which the files were listed. It has to
    // happen before the search below, as sorting later would leave `manifest` pointing at another
    // file.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    const auto manifest = std::find_if(files.begin(), files.end(), [](const SourceFile& f) {
        return std::filesystem::path(f.name).filename() == "package.xml";
    });
    // There is no manifest to name, so the error names the first file in sorted order, or a
    // placeholder when the list is empty.
    if (manifest == files.end()) {
        throw ContentError(files.empty() ? std::string("(no files)") : files.front().name, 1,
                           "the package folder has no package.xml");
    }
    PackageSource package;
    {
        // The braces end this XmlFile, and with it the parsed manifest, before the item files are
        // read. Each of those gets an XmlFile of its own for one round of the loop.
        const detail::XmlFile file(manifest->name, manifest->text);
        const pugi::xml_node root = file.root();
        if (std::string_view(root.name()) != "package") {
            file.Fail(root,
                      "package.xml starts with <package>, not <" + std::string(root.name()) + ">");
        }
        file.CheckAttributes(root, {"id", "name"});
        package.file = manifest->name;
        package.line = file.LineOf(root);
        package.id = file.Required(root, "id");
        package.name = file.Required(root, "name");
        for (const pugi::xml_node& node : root.children()) {
            if (node.type() == pugi::node_element) {
                detail::ReadResource(file, node, package);
            }
        }
    }
    for (const SourceFile& source : files) {
        // Compares addresses, so exactly the entry read as the manifest is skipped.
        if (&source == &*manifest) {
            continue;
        }
        const detail::XmlFile file(source.name, source.text);
        package.components.push_back(detail::ReadComponent(file));
    }
    return package;
}

// Reads content/ui/<Package>/: package.xml and every other *.xml file in it.
inline PackageSource ReadPackageFolder(const std::filesystem::path& folder) {
    std::vector<SourceFile> files;
    std::error_code error;
    // With the error code a folder that cannot be opened yields an end iterator instead of an
    // exception. The loop then does not run, and the code is looked at after it. Subfolders are
    // not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The extension must match exactly, so a file ending in ".XML" is passed over without an
        // error.
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") {
            continue;
        }
        // Binary mode hands the bytes to the parser without newline translation. Lines are counted
        // by '\n', which works for files with "\r\n" too.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        if (in.is_open()) {
            text << in.rdbuf();
        }
        // Looks at the input stream only. An empty file makes the insertion set a fail bit on
        // `text`, not on `in`, so it gets past this test and is reported by XmlFile as having no
        // document element.
        if (!in.is_open() || in.bad()) {
            throw ContentError(entry.path().string(), 0, "cannot read the file");
        }
        files.push_back({entry.path().string(), text.str()});
    }
    if (error) {
        throw ContentError(folder.string(), 0, "cannot list the folder: " + error.message());
    }
    if (files.empty()) {
        throw ContentError(folder.string(), 0, "the package folder holds no .xml files");
    }
    PackageSource package = ReadPackageFiles(std::move(files));
    // Compared exactly, including case. `folder` must not end in a separator, because filename()
    // is then empty and cannot equal the name, which Required keeps from being empty.
    if (package.name != folder.filename().string()) {
        throw ContentError(package.file, package.line,
                           "package \"" + package.name + "\" must live in a folder of that name");
    }
    return package;
}

// Every package folder below `root` (content/ui), in folder-name order.
inline std::vector<PackageSource> ReadContent(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    // Files lying directly in `root` are ignored. A root without folders gives an empty result,
    // not an error.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        }
    }
    if (error) {
        throw ContentError(root.string(), 0, "cannot list the folder: " + error.message());
    }
    // The order of a directory listing is unspecified; sorting the paths gives the same package
    // order on each run.
    std::sort(folders.begin(), folders.end());
    std::vector<PackageSource> packages;
    for (const auto& folder : folders) {
        // An exception from one package leaves this function at once, so packages read before it
        // are discarded and later ones are not looked at.
        packages.push_back(ReadPackageFolder(folder));
    }
    return packages;
}

}  // namespace tools::uipack
