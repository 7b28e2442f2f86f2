#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::l10n {

// A translation document that is not well-formed XML or not in the expected shape; the text
// names the document and the line.
class TranslationDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One language's UI strings, keyed by package, component (or item) and element:
//
//   <translations language="en">
//     <package name="Hall">
//       <component name="UI_Hall">
//         <string element="m_Btn_Start">START</string>
//       </component>
//     </package>
//   </translations>
//
// Every package, component and string carries its name; a (package, component, element) triple
// appears once.
class TranslationDocument {
public:
    struct Entry {
        std::string package;
        std::string component;
        std::string element;
        std::string text;
    };

    // Throws TranslationDocumentError; `documentName` (for example "en") appears in the text.
    static TranslationDocument Parse(std::string_view xml, std::string_view documentName);
    // Reads the file through the platform's file system, then parses it.
    static TranslationDocument Load(std::string_view path);

    // The text, or nothing when the document has no such entry.
    std::optional<std::string_view> Find(std::string_view package, std::string_view component,
                                         std::string_view element) const;
    // The text, or `fallback` when absent.
    std::string Get(std::string_view package, std::string_view component, std::string_view element,
                    std::string_view fallback = {}) const;

    // The root's language attribute ("cn", "en").
    const std::string& Language() const { return language_; }
    const std::string& Name() const { return name_; }
    // Entries in document order.
    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

private:
    static std::string Key(std::string_view package, std::string_view component,
                           std::string_view element);

    std::string name_;
    std::string language_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform::l10n
