/*
 * Checks SVG sources and makes each picture a self-contained document. Library files come first
 * and become blocks of markup keyed by id, each with the ids it needs from other blocks. A picture
 * goes through the same element checks, its references are followed through the library, and the
 * blocks reached are copied in front of its own content together with the library's style sheets.
 * The first problem found throws an ArtError with file and line, so no partly checked library or
 * source is returned. CheckFits is a separate step that works on the viewBox size stored while
 * parsing.
 */
#include "tools/art/SvgSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

#include "tools/art/ArtError.h"

namespace tools::art {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// A parsed file that knows the line of every node.
class XmlText {
public:
    // The line starts are gathered before parsing because a parse failure already needs them to
    // turn its offset into a line.
    XmlText(std::string file, const std::string& text) : file_(std::move(file)) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                starts_.push_back(i + 1);
            }
        }
        // Naming UTF-8 keeps pugixml from detecting another encoding and converting the text, so
        // its offsets count the same bytes as starts_.
        const pugi::xml_parse_result result =
            doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) {
            Fail(LineAt(static_cast<std::size_t>(result.offset)),
                 std::string("not well-formed XML: ") + result.description());
        }
    }

    pugi::xml_document& doc() { return doc_; }
    int LineOf(const pugi::xml_node& node) const {
        return LineAt(static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)));
    }
    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw ArtError(file_, line, reason);
    }
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& reason) const {
        Fail(LineOf(node), reason);
    }

private:
    int LineAt(std::size_t offset) const {
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
        return static_cast<int>(it - starts_.begin());
    }

    std::string file_;
    pugi::xml_document doc_;
    std::vector<std::size_t> starts_;
};

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ArtError(file, 0, "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id is held without its '#'. The line is kept because an id can only be judged undefined
// after the whole tree has been walked, when the node is no longer at hand.
struct Reference {
    std::string id;
    int line = 0;
};

// Every "url(#id)" in `text`; a url() of anything but a fragment is an error.
void ScanUrls(const XmlText& xml, const pugi::xml_node& node, std::string_view text,
              std::vector<Reference>& out) {
    std::size_t at = 0;
    while ((at = text.find("url(", at)) != text.npos) {
        at += 4;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\'' || text[at] == '"')) {
            ++at;
        }
        const std::size_t end = text.find(')', at);
        if (end == text.npos) {
            xml.Fail(node, "url( without its closing parenthesis");
        }
        // The opening quotes and spaces are already behind `at`; the closing ones are trimmed
        // here. From url( '#a' ) the cut is "#a' ", which shrinks to "#a" and is recorded as "a".
        std::string target(text.substr(at, end - at));
        while (!target.empty() &&
               (target.back() == ' ' || target.back() == '\'' || target.back() == '"')) {
            target.pop_back();
        }
        // The length test also refuses a lone "#", which names no id.
        if (target.size() < 2 || target[0] != '#') {
            xml.Fail(node,
                     "url(" + target + ") points outside the picture; only url(#id) is allowed");
        }
        out.push_back({target.substr(1), xml.LineOf(node)});
        // The search resumes at the closing parenthesis, so one value may hold several references.
        at = end;
    }
}

// Declared ahead because CheckElement and Walk call each other, going one level deeper into the
// tree each time.
void Walk(const XmlText& xml, const pugi::xml_node& node, std::map<std::string, int>& ids,
          std::vector<Reference>& references);

// Checks one element and its subtree, gathering ids and references.
void CheckElement(const XmlText& xml, const pugi::xml_node& element,
                  std::map<std::string, int>& ids, std::vector<Reference>& references) {
    static const std::set<std::string_view> kRefused = {"text",    "tspan",  "textPath",
                                                        "image",   "script", "foreignObject",
                                                        "feImage", "font",   "font-face"};
    // These names are also in the set above. They are tested first so that text gets its own
    // explanation; a name added only here would still be refused.
    static const std::set<std::string_view> kTextRefused = {"text", "tspan", "textPath", "font",
                                                            "font-face"};
    const std::string_view name = element.name();
    if (kTextRefused.contains(name)) {
        xml.Fail(element, "<" + std::string(name) +
                              "> would draw with whatever fonts a machine has; draw the letters "
                              "as paths, or leave words to the UI's text");
    }
    if (kRefused.contains(name)) {
        xml.Fail(element,
                 "<" + std::string(name) + "> is not allowed: pictures are drawn from shapes only");
    }
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const std::string_view key = attribute.name();
        const std::string_view value = attribute.value();
        if (key.starts_with("on")) {
            xml.Fail(element, "event attribute \"" + std::string(key) + "\" is not allowed");
        }
        if (key == "id") {
            if (value.empty()) {
                xml.Fail(element, "empty id");
            }
            // The map is shared through the whole recursion, so a repeat at any depth is caught.
            // emplace leaves the first entry alone and reports the clash.
            if (!ids.emplace(std::string(value), xml.LineOf(element)).second) {
                xml.Fail(element, "id \"" + std::string(value) + "\" is used twice");
            }
        } else if (key == "href" || key == "xlink:href") {
            // The reference is recorded without its '#', in the same form ScanUrls uses, so both
            // kinds can be looked up alike.
            if (value.size() < 2 || value[0] != '#') {
                xml.Fail(element, "href \"" + std::string(value) +
                                      "\" points outside the picture; only #id is allowed");
            }
            references.push_back({std::string(value.substr(1)), xml.LineOf(element)});
        } else {
            // All other attributes are scanned, since fill, filter, mask or an inline style can
            // each carry url(#id).
            ScanUrls(xml, element, value, references);
        }
    }
    Walk(xml, element, ids, references);
}

// Checks the elements under `node`, gathering their ids and references.
void Walk(const XmlText& xml, const pugi::xml_node& node, std::map<std::string, int>& ids,
          std::vector<Reference>& references) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Character data matters only inside <style>, where a sheet can refer to ids through
        // url(). Elsewhere it is passed over.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (std::string_view(node.name()) == "style") {
                ScanUrls(xml, node, child.value(), references);
            }
        } else if (child.type() == pugi::node_element) {
            CheckElement(xml, child, ids, references);
        }
    }
}

void CheckRoot(const XmlText& xml, const pugi::xml_node& root) {
    if (!root || std::string_view(root.name()) != "svg") {
        xml.Fail(root ? xml.LineOf(root) : 1, "the root element must be <svg>");
    }
    if (std::string_view(root.attribute("xmlns").value()) != kSvgNamespace) {
        xml.Fail(root, "<svg> needs xmlns=\"" + std::string(kSvgNamespace) + "\"");
    }
}

}  // namespace

// The order of `files` matters: style sheets are joined in it, and a block defined twice is
// reported against the later file.
SvgSource::Library SvgSource::Library::Read(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& file : files) {
        texts.emplace_back(file, ReadFile(file));
    }
    return FromTexts(texts);
}

SvgSource::Library SvgSource::Library::FromTexts(
    const std::vector<std::pair<std::string, std::string>>& texts) {
    Library library;
    // References wait here until every file has been read, so a block may use one that is defined
    // further down or in another file.
    std::vector<std::pair<std::string, Reference>> pending;  // file, reference
    std::map<std::string, std::string> origin;               // id -> file
    for (const auto& [file, text] : texts) {
        XmlText xml(file, text);
        const pugi::xml_node root = xml.doc().document_element();
        CheckRoot(xml, root);
        std::map<std::string, int> ids;
        std::vector<Reference> all;
        // This pass is run for its checks, such as ids repeated within the file. What it gathers
        // is not used further, because references are collected again block by block below.
        Walk(xml, root, ids, all);
        for (pugi::xml_node child : root.children()) {
            const std::string_view name = child.name();
            if (name == "style") {
                library.style_ += child.child_value();
                // The line break keeps the end of one sheet from running into the start of the
                // next.
                library.style_ += "\n";
                std::vector<Reference> used;
                ScanUrls(xml, child, child.child_value(), used);
                for (const Reference& r : used) {
                    // Recorded twice on purpose: here for the pictures that will receive the
                    // sheet, and in `pending` for the check at the end.
                    library.styleReferences_.push_back(r.id);
                    pending.push_back({file, r});
                }
                continue;
            }
            if (name != "defs") {
                xml.Fail(child, "a library holds only <defs> and <style>, not <" +
                                    std::string(name) + ">");
            }
            for (pugi::xml_node entry : child.children()) {
                if (entry.type() != pugi::node_element) {
                    continue;
                }
                const std::string id = entry.attribute("id").value();
                if (id.empty()) {
                    xml.Fail(entry, "a building block needs an id");
                }
                // Ids of blocks must be unique across all library files, since pictures look them
                // up by id alone.
                if (const auto found = origin.find(id); found != origin.end()) {
                    xml.Fail(entry,
                             "building block \"" + id + "\" is also defined in " + found->second);
                }
                origin[id] = file;
                std::map<std::string, int> entryIds;
                std::vector<Reference> references;
                // Fresh containers limit the result to this block: `entryIds` ends up with its own
                // id and those nested inside it.
                CheckElement(xml, entry, entryIds, references);
                Entry e;
                std::ostringstream markup;
                // The block is kept as text because the parsed document it belongs to is destroyed
                // at the end of this round of the loop.
                entry.print(markup, "", pugi::format_raw);
                e.markup = markup.str();
                for (const Reference& r : references) {
                    // An id defined inside the block travels with its markup and needs no lookup.
                    // A symbol that fills a shape with its own nested gradient therefore lists no
                    // reference for it.
                    if (!entryIds.contains(r.id)) {
                        e.references.push_back(r.id);
                        pending.push_back({file, r});
                    }
                }
                library.entries_[id] = std::move(e);
            }
        }
    }
    // Only ids of whole blocks resolve here. An id nested in one block is not an entry, so a
    // reference to it from another block fails.
    for (const auto& [file, reference] : pending) {
        if (!library.entries_.contains(reference.id)) {
            throw ArtError(file, reference.line,
                           "\"#" + reference.id + "\" is not a building block of the library");
        }
    }
    return library;
}

SvgSource SvgSource::Read(const std::string& file, const Library& library) {
    return FromText(file, ReadFile(file), library);
}

SvgSource SvgSource::FromText(const std::string& file, const std::string& text,
                              const Library& library) {
    XmlText xml(file, text);
    pugi::xml_node root = xml.doc().document_element();
    CheckRoot(xml, root);
    SvgSource source;
    source.file_ = file;
    source.rootLine_ = xml.LineOf(root);
    {
        // The origin is read only to get past it to the size. A missing viewBox reads as an empty
        // string, so the first extraction fails and ends in the same error as a zero size.
        std::istringstream box(root.attribute("viewBox").value());
        double x = 0;
        double y = 0;
        if (!(box >> x >> y >> source.width_ >> source.height_) || source.width_ <= 0 ||
            source.height_ <= 0) {
            xml.Fail(root, "<svg> needs viewBox=\"x y width height\" with a positive size");
        }
    }
    std::map<std::string, int> ids;
    std::vector<Reference> references;
    Walk(xml, root, ids, references);

    // The library blocks used, directly or through other blocks, in id order.
    std::set<std::string> needed;
    std::vector<std::string> queue;
    // An id the picture defines itself wins over a library block of the same name, so that block
    // is neither looked up nor copied for it.
    for (const Reference& r : references) {
        if (ids.contains(r.id)) {
            continue;
        }
        if (!library.entries_.contains(r.id)) {
            xml.Fail(r.line, "\"#" + r.id + "\" is defined neither here nor in the art library");
        }
        queue.push_back(r.id);
    }
    // These ids need no test here: FromTexts has already made sure that each one, like each
    // reference between blocks, is an entry. The at() calls below rely on that.
    queue.insert(queue.end(), library.styleReferences_.begin(), library.styleReferences_.end());
    while (!queue.empty()) {
        const std::string id = queue.back();
        queue.pop_back();
        // Marking a block before following its references ends cycles: with a using b and b using
        // a, the second visit to a stops here. Ids of the picture are tested again because a
        // library block can refer to one, and copying that block would define the id twice.
        if (ids.contains(id) || !needed.insert(id).second) {
            continue;
        }
        for (const std::string& next : library.entries_.at(id).references) {
            queue.push_back(next);
        }
    }
    std::string blocks;
    // Walking the sorted set makes the joined text independent of the order in which references
    // were met.
    for (const std::string& id : needed) {
        blocks += library.entries_.at(id).markup;
    }
    pugi::xml_document added;
    // The <g> only gives the fragment the single root that XML needs; its children are copied and
    // it is left behind. CDATA lets the sheet keep characters such as '&' and '<', which were
    // unescaped when the library was parsed.
    const std::string wrapped =
        "<g>" +
        (library.style_.empty() ? std::string()
                                : "<style><![CDATA[" + library.style_ + "]]></style>") +
        "<defs>" + blocks + "</defs></g>";
    if (!added.load_buffer(wrapped.data(), wrapped.size())) {
        xml.Fail(root, "the art library's blocks could not be joined to this picture");
    }
    // The anchor stays the picture's original first child, so inserting before it each time yields
    // style, defs, then the picture's own content. A root without children has no anchor and gets
    // them appended.
    pugi::xml_node anchor = root.first_child();
    for (pugi::xml_node node : added.first_child().children()) {
        if (anchor) {
            root.insert_copy_before(node, anchor);
        } else {
            root.append_copy(node);
        }
    }
    std::ostringstream out;
    xml.doc().save(out, "", pugi::format_raw | pugi::format_no_declaration);
    source.document_ = out.str();
    return source;
}

// Dividing one ratio by the other makes the limit relative. A 100 x 50 viewBox has ratio 2: a 201
// x 100 target gives 2 / 2.01, about 0.5% off, and passes, while 64 x 64 gives 2 / 1 and fails.
void SvgSource::CheckFits(int width, int height) const {
    const double wanted = static_cast<double>(width) / height;
    const double have = width_ / height_;
    if (std::abs(have / wanted - 1.0) > 0.02) {
        std::ostringstream reason;
        reason << "the viewBox is " << width_ << " x " << height_ << " but the picture is drawn at "
               << width << " x " << height << "; give it the proportions of its rectangle";
        throw ArtError(file_, rootLine_, reason.str());
    }
}

}  // namespace tools::art
