#include "ElementPath.h"

#include <charconv>

#include "ScenarioError.h"

#include "platform/uikit/Component.h"
#include "platform/uikit/Root.h"

namespace headless {

namespace {

using platform::uikit::Component;
using platform::uikit::Element;

// At most this many child names are listed in an error, so a long list stays readable.
constexpr int kListedChildren = 24;

std::string ChildNames(const Component& parent) {
    std::string names;
    const int count = parent.numChildren();
    for (int i = 0; i < count && i < kListedChildren; ++i) {
        if (i > 0) {
            names += ", ";
        }
        const Element* child = parent.GetChildAt(i);
        names += '"' + (child != nullptr ? child->name() : std::string()) + '"';
    }
    if (count > kListedChildren) {
        names += ", ...";
    }
    return names.empty() ? "none" : names;
}

Element* ChildOf(const Component& parent, std::string_view segment) {
    if (segment.size() > 1 && segment[0] == '#') {
        int index = -1;
        const char* first = segment.data() + 1;
        const char* last = segment.data() + segment.size();
        const auto [end, error] = std::from_chars(first, last, index);
        if (error == std::errc() && end == last && index >= 0 && index < parent.numChildren()) {
            return parent.GetChildAt(index);
        }
        return nullptr;
    }
    return parent.GetChild(segment);
}

}  // namespace

bool ElementPath::IsWellFormed(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end == start) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

Element& ElementPath::Resolve(std::string_view path) {
    if (!IsWellFormed(path)) {
        throw ScenarioError("bad element path \"" + std::string(path) +
                            "\": write a layer id and child names separated by '/'");
    }
    const Component* parent = &platform::uikit::Root::inst();
    std::string walked;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        Element* child = ChildOf(*parent, segment);
        if (child == nullptr) {
            const std::string where = walked.empty() ? "the root" : "\"" + walked + "\"";
            throw ScenarioError("no element \"" + std::string(segment) + "\" under " + where +
                                " (its children: " + ChildNames(*parent) + ")");
        }
        if (!walked.empty()) {
            walked += '/';
        }
        walked += segment;
        if (slash == std::string_view::npos) {
            return *child;
        }
        parent = dynamic_cast<const Component*>(child);
        if (parent == nullptr) {
            throw ScenarioError("\"" + walked + "\" has no children (it is not a component)");
        }
        start = slash + 1;
    }
}

}  // namespace headless
