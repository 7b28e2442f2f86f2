/*
 * Turns locator text into live UI elements, and elements back into text. The first character picks
 * the route: '?' goes through ParseQuery and a depth-first search, '@' through ParsePoint and a
 * hit test, and other text is walked child by child from the root. Resolve and the search call
 * each other, because a query's `under` is itself a locator. Parsing is kept apart from lookup, so
 * IsWellFormed and Check can judge a locator without touching the element tree. No state is kept
 * between calls, so a lookup sees the tree as it stands at that moment.
 */
#include "ElementPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ScenarioError.h"

#include "platform/uikit/Component.h"
#include "platform/uikit/ElementKind.h"
#include "platform/uikit/Root.h"

namespace headless {

namespace {

using platform::uikit::Component;
using platform::uikit::Element;

// At most this many child names are listed in an error, so a long list stays readable.
constexpr int kListedChildren = 24;

// Names are quoted so that blanks and empty names stay visible; a null child shows as "". With 30
// children the first 24 are listed, followed by ", ...".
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

// A lone '#' is too short to be an index and is looked up as a name. "#2x" or an index past the
// end gives null without trying the name, so a child really named "#2x" can be reached only by its
// index; PathOf allows for this.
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

// nth stays outside the query because FindAll works with a limit; only Resolve turns nth into a
// choice among the matches.
struct ParsedQuery {
    ElementPath::Query query;
    int nth = 0;
};

// Throws ScenarioError for a criterion that is not name, kind, text, nth or under.
ParsedQuery ParseQuery(std::string_view text) {
    ParsedQuery parsed;
    // Starts at 1 to step over the '?'. The loop still runs when start equals the size, so a bare
    // "?" and a trailing ';' both produce an empty item, which is rejected below.
    std::size_t start = 1;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view item = text.substr(start, end - start);
        // Only the first '=' splits the item, so a value may hold more of them: "under=?name=Hall"
        // has the key `under` and the value "?name=Hall". A value cannot hold ';', which has
        // already ended the item.
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            throw ScenarioError("bad query \"" + std::string(text) +
                                "\": write criteria as name=value separated by ';'");
        }
        const std::string_view key = item.substr(0, equals);
        const std::string value(item.substr(equals + 1));
        if (key == "name") {
            parsed.query.name = value;
        } else if (key == "kind") {
            // Without this check a misspelt kind would surface only later, as a search that finds
            // nothing.
            if (!platform::uikit::KindFromName(value)) {
                throw ScenarioError("unknown element kind \"" + value + "\" in a query");
            }
            parsed.query.kind = value;
        } else if (key == "text") {
            parsed.query.text = value;
        } else if (key == "under") {
            parsed.query.under = value;
        } else if (key == "nth") {
            const auto [last, error] =
                std::from_chars(value.data(), value.data() + value.size(), parsed.nth);
            // from_chars stops at the first character it cannot use, so comparing `last` with the
            // end is what refuses "1x".
            if (error != std::errc() || last != value.data() + value.size() || parsed.nth < 0) {
                throw ScenarioError("\"nth\" must be a whole number from 0, found \"" + value +
                                    "\"");
            }
        } else {
            throw ScenarioError("unknown query criterion \"" + std::string(key) +
                                "\" (name, kind, text, nth, under)");
        }
        start = end + 1;
    }
    return parsed;
}

// Throws ScenarioError unless the text is '@' and two finite numbers separated by ','.
platform::engine::Vector2 ParsePoint(std::string_view text) {
    const std::size_t comma = text.find(',');
    float x = 0.0f;
    float y = 0.0f;
    const char* end = text.data() + text.size();
    // Without a comma this reads to the end of the text; the npos test in `good` then fails first,
    // before comma is used as an offset.
    const auto first =
        std::from_chars(text.data() + 1, text.data() + std::min(comma, text.size()), x);
    bool good = comma != std::string_view::npos && first.ec == std::errc() &&
                first.ptr == text.data() + comma;
    if (good) {
        // from_chars skips no blanks, so "@640, 360" is refused. It does accept "inf" and "nan",
        // hence the separate isfinite tests.
        const auto second = std::from_chars(text.data() + comma + 1, end, y);
        good =
            second.ec == std::errc() && second.ptr == end && std::isfinite(x) && std::isfinite(y);
    }
    if (!good) {
        throw ScenarioError("bad point \"" + std::string(text) + "\": write @x,y (\"@640,360\")");
    }
    return {x, y};
}

}  // namespace

// Depth-first search with an explicit stack. `under` is resolved first, so a missing one throws
// ScenarioError instead of giving an empty result.
std::vector<Element*> ElementPath::FindAll(const Query& query, int limit) {
    Element* from = query.under.empty() ? &platform::uikit::Root::inst() : &Resolve(query.under);
    std::vector<Element*> matches;
    std::vector<Element*> pending{from};
    while (!pending.empty() && static_cast<int>(matches.size()) < limit) {
        Element* element = pending.back();
        pending.pop_back();
        // The starting element is never a match itself, only what lies below it.
        if (element != from && (!query.name || element->name() == *query.name) &&
            (!query.kind || platform::uikit::KindName(element->kind()) == *query.kind) &&
            (!query.text || element->text() == *query.text)) {
            matches.push_back(element);
        }
        if (const auto* component = dynamic_cast<const Component*>(element)) {
            // Children are pushed last to first, so the first child is popped next and its whole
            // subtree is visited before its sibling. A matching element is descended into as well,
            // so matches may be nested.
            for (int i = component->numChildren() - 1; i >= 0; --i) {
                if (Element* child = component->GetChildAt(i)) {
                    pending.push_back(child);
                }
            }
        }
    }
    return matches;
}

ElementPath::Query ElementPath::QueryOf(std::string_view query) {
    return ParseQuery(query).query;
}

std::vector<Element*> ElementPath::FindAll(std::string_view query, int limit) {
    return FindAll(ParseQuery(query).query, limit);
}

std::string ElementPath::PathOf(const Element& element) {
    std::vector<std::string> segments;
    // Climbs until an element has no parent. That topmost element adds no segment, just as Resolve
    // starts below the root, so its own path is an empty string.
    for (const Element* e = &element; e != nullptr && e->parent() != nullptr; e = e->parent()) {
        const Component& parent = *e->parent();
        const Element* byName = e->name().empty() ? nullptr : parent.GetChild(e->name());
        // A name is used only if looking it up leads back to this very element. A name with '/'
        // would be split by Resolve, and one starting with '#' could be read as an index, so both
        // are written as "#N".
        const bool plain =
            byName == e && e->name().find('/') == std::string::npos && e->name()[0] != '#';
        segments.push_back(plain ? e->name() : "#" + std::to_string(parent.GetChildIndex(e)));
    }
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += *it;
    }
    return path;
}

bool ElementPath::IsWellFormed(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    try {
        if (path[0] == '?') {
            (void)ParseQuery(path);
            return true;
        }
        if (path[0] == '@') {
            (void)ParsePoint(path);
            return true;
        }
    } catch (const ScenarioError&) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Catches "a//b" and also "a/", where start reaches the end of the path. A leading '/'
        // fails here too, which is why Check lets engine paths through before calling this.
        if (end == start) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

void ElementPath::Check(std::string_view path) {
    // A lone "/" names no object, so it is not let through and ends in the error below.
    if (path.size() > 1 && path[0] == '/') {
        return;  // an engine object's path, resolved by EngineObjectPath
    }
    // Queries and points are parsed directly, because IsWellFormed swallows the ScenarioError and
    // its precise message with it.
    if (!path.empty() && path[0] == '?') {
        (void)ParseQuery(path);
    } else if (!path.empty() && path[0] == '@') {
        (void)ParsePoint(path);
    } else if (!IsWellFormed(path)) {
        throw ScenarioError("bad element path \"" + std::string(path) +
                            "\": write a layer id and child names separated by '/', a query "
                            "(?name=...;kind=...;text=...;nth=...) or a point (@x,y)");
    }
}

Element& ElementPath::Resolve(std::string_view path) {
    if (!path.empty() && path[0] == '?') {
        const ParsedQuery parsed = ParseQuery(path);
        // The search may stop once the wanted match is in: nth=1 needs a limit of 2. If only one
        // is found, 1 <= 1 throws, and the reported count is complete because the search ran out
        // before its limit.
        const auto matches = FindAll(parsed.query, parsed.nth + 1);
        if (static_cast<int>(matches.size()) <= parsed.nth) {
            throw ScenarioError("no element matches \"" + std::string(path) + "\" (found " +
                                std::to_string(matches.size()) + " matching elements)");
        }
        return *matches[static_cast<std::size_t>(parsed.nth)];
    }
    if (!path.empty() && path[0] == '@') {
        const platform::engine::Vector2 point = ParsePoint(path);
        Element* hit = platform::uikit::Root::inst().HitTest(point.x, point.y);
        if (hit == nullptr) {
            throw ScenarioError("nothing a finger can touch at \"" + std::string(path) + "\"");
        }
        return *hit;
    }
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
        // Extended before the component check below, so that error names the element that cannot
        // be entered.
        walked += segment;
        if (slash == std::string_view::npos) {
            return *child;
        }
        // Reached only when more segments follow, so the last segment may be an element without
        // children.
        parent = dynamic_cast<const Component*>(child);
        if (parent == nullptr) {
            throw ScenarioError("\"" + walked + "\" has no children (it is not a component)");
        }
        start = slash + 1;
    }
}

}  // namespace headless
