/*
 * Reads translation XML into a list of entries plus an index from a joined key to the entry's
 * position. Load reads the file and derives the document name, Parse checks the structure while
 * walking package, component and string, and Find and Get look texts up through the same Key
 * function that built the index. Parsing is strict: the first structural problem throws an error
 * naming the document and line, so no partly filled document is returned.
 */
#include "platform/l10n/TranslationDocument.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/engine/FileSystem.h"

namespace platform::l10n {

namespace {

// pugixml reports byte offsets; people read lines.
int LineAt(std::string_view xml, std::ptrdiff_t offset) {
    const auto end = xml.begin() + std::clamp<std::ptrdiff_t>(offset, 0, xml.size());
    return 1 + static_cast<int>(std::count(xml.begin(), end, '\n'));
}

// Holds the checks shared by all levels of the document, along with the text needed to report
// lines. It keeps views, so the XML and the name must outlive it.
class Checker {
public:
    Checker(std::string_view xml, std::string_view name) : xml_(xml), name_(name) {}

    [[noreturn]] void Fail(const pugi::xml_node& node, std::string_view reason) const {
        throw TranslationDocumentError(
            "Translation document \"" + std::string(name_) + "\", line " +
            std::to_string(LineAt(xml_, node.offset_debug())) + ": " + std::string(reason));
    }

    std::string NameOf(const pugi::xml_node& node, const char* attribute) const {
        const pugi::xml_attribute found = node.attribute(attribute);
        const std::string value = found.value();
        // A missing attribute and an empty one are refused alike.
        if (!found || value.empty()) {
            Fail(node, "<" + std::string(node.name()) + "> needs a non-empty " + attribute);
        }
        // The character \x1f separates the parts of a key; inside a name it could make two
        // different triples produce the same key.
        if (value.find('\n') != std::string::npos || value.find('\x1f') != std::string::npos) {
            Fail(node, std::string(attribute) + " \"" + value + "\" holds a control character");
        }
        return value;
    }

    // Only element children (and comments or blank text) are allowed under a container.
    void ExpectOnly(const pugi::xml_node& parent, const char* child) const {
        for (const pugi::xml_node& node : parent.children()) {
            if (node.type() == pugi::node_element && std::string_view(node.name()) != child) {
                Fail(node, "unexpected <" + std::string(node.name()) + "> inside <" +
                               parent.name() + ">, expected <" + child + ">");
            }
            // Blank text such as indentation passes; any other text directly under a container is
            // an error.
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                const std::string_view text = node.value();
                if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    Fail(node, "stray text inside <" + std::string(parent.name()) + ">");
                }
            }
        }
    }

private:
    std::string_view xml_;
    std::string_view name_;
};

}  // namespace

// The separators keep the parts apart: without them "ab" + "c" and "a" + "bc" would give the same
// key. The extra 2 in the reserved size is for them.
std::string TranslationDocument::Key(std::string_view package, std::string_view component,
                                     std::string_view element) {
    std::string key;
    key.reserve(package.size() + component.size() + element.size() + 2);
    key.append(package).append(1, '\x1f').append(component).append(1, '\x1f').append(element);
    return key;
}

TranslationDocument TranslationDocument::Parse(std::string_view xml,
                                               std::string_view documentName) {
    pugi::xml_document document;
    // load_buffer works on its own copy, so the original text stays intact for counting lines.
    // Fixing the encoding to UTF-8 avoids any guess from the content.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        throw TranslationDocumentError("Translation document \"" + std::string(documentName) +
                                       "\", line " + std::to_string(LineAt(xml, parsed.offset)) +
                                       ": malformed XML: " + parsed.description());
    }
    Checker check(xml, documentName);
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "translations") {
        check.Fail(root, "the root element must be <translations>, not <" +
                             std::string(root.name()) + ">");
    }

    TranslationDocument result;
    result.name_ = std::string(documentName);
    result.language_ = check.NameOf(root, "language");
    check.ExpectOnly(root, "package");
    for (const pugi::xml_node& package : root.children("package")) {
        const std::string packageName = check.NameOf(package, "name");
        check.ExpectOnly(package, "component");
        for (const pugi::xml_node& component : package.children("component")) {
            const std::string componentName = check.NameOf(component, "name");
            check.ExpectOnly(component, "string");
            for (const pugi::xml_node& entry : component.children("string")) {
                const std::string element = check.NameOf(entry, "element");
                for (const pugi::xml_node& child : entry.children()) {
                    if (child.type() == pugi::node_element) {
                        check.Fail(child, "a <string> holds text only");
                    }
                }
                std::string key = Key(packageName, componentName, element);
                // A repeated triple is an error, so neither text silently wins.
                if (result.index_.count(key) != 0) {
                    check.Fail(entry, "duplicate string " + packageName + "/" + componentName +
                                          "/" + element);
                }
                // The size before push_back is the position the new entry is about to get, so the
                // index must be filled first.
                result.index_.emplace(std::move(key), result.entries_.size());
                // A string element without content yields an empty text, which still counts as an
                // entry.
                result.entries_.push_back(
                    Entry{packageName, componentName, element, entry.child_value()});
            }
        }
    }
    return result;
}

// The document name is the file name without folder and last extension: "data/menu.en.xml" gives
// "menu.en".
TranslationDocument TranslationDocument::Load(std::string_view path) {
    const std::string xml = platform::engine::FileSystem::ReadAllText(path);
    std::string_view name = path;
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return Parse(xml, name);
}

// The returned view points into the stored entry, so it must not be used after the document is
// gone. An absent string gives nullopt, which differs from a present but empty one.
std::optional<std::string_view> TranslationDocument::Find(std::string_view package,
                                                          std::string_view component,
                                                          std::string_view element) const {
    auto found = index_.find(Key(package, component, element));
    if (found == index_.end()) {
        return std::nullopt;
    }
    return std::string_view(entries_[found->second].text);
}

// The fallback replaces only an absent string; an empty translation is returned as empty. The
// result is a copy, so it may outlive the document.
std::string TranslationDocument::Get(std::string_view package, std::string_view component,
                                     std::string_view element, std::string_view fallback) const {
    auto text = Find(package, component, element);
    return std::string(text ? *text : fallback);
}

}  // namespace platform::l10n
