/*
 * Finds engine objects by paths that start with '/', writes such paths back, and reads texts or
 * clicks buttons on what it finds. Resolve is the common entry for paths: names alone go to
 * GameObject::Find, while a path with a "#N" segment goes through Walk. PathOf has to count
 * siblings exactly as Walk does, so both get their lists from ChildrenOf. Indexes therefore hold
 * only while the set of active roots and the order of children stay the same.
 */
#include "EngineObjectPath.h"

#include <charconv>
#include <ostream>

#include "ScenarioError.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace headless {

using platform::engine::GameObject;

namespace {

// Inactive roots are left out and the rest keep the engine's order, so activating an earlier root
// shifts the "#N" of those after it.
std::vector<GameObject*> ActiveRoots() {
    std::vector<GameObject*> roots;
    for (GameObject* object : platform::engine::Engine::Get().objects()) {
        if (object != nullptr && object->parent() == nullptr && object->activeInHierarchy()) {
            roots.push_back(object);
        }
    }
    return roots;
}

// Null stands for the level above the roots. Below that level inactive children are included, so
// their indexes do not depend on what is active.
std::vector<GameObject*> ChildrenOf(const GameObject* parent) {
    if (parent == nullptr) {
        return ActiveRoots();
    }
    std::vector<GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i) {
        children.push_back(parent->GetChild(i));
    }
    return children;
}

// The index of a "#N" segment, or -1 for a name.
int IndexOf(std::string_view segment) {
    // A "#" alone counts as a name. A malformed index such as "#2x" gives -2, which Walk treats as
    // neither index nor name, so the path fails.
    if (segment.size() < 2 || segment[0] != '#') {
        return -1;
    }
    int index = -1;
    const auto [end, error] =
        std::from_chars(segment.data() + 1, segment.data() + segment.size(), index);
    return error == std::errc() && end == segment.data() + segment.size() ? index : -2;
}

// A path with an index segment, walked from the roots one segment at a time.
GameObject* Walk(std::string_view relative) {
    GameObject* at = nullptr;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string_view segment = relative.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const std::vector<GameObject*> children = ChildrenOf(at);
        const int index = IndexOf(segment);
        GameObject* next = nullptr;
        if (index >= 0) {
            next = index < static_cast<int>(children.size())
                       ? children[static_cast<std::size_t>(index)]
                       : nullptr;
        } else if (index == -1) {
            // The first child with the name wins, with no return to a later namesake if the rest
            // of the path fails. PathOf relies on this when it looks for earlier namesakes.
            for (GameObject* child : children) {
                if (child != nullptr && child->name() == segment) {
                    next = child;
                    break;
                }
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        if (slash == std::string_view::npos) {
            return at;
        }
        start = slash + 1;
    }
}

// A '#' counts only at the start of a segment: "Menu/#1" has an index, "Menu#1" is a plain name.
bool HasIndexSegment(std::string_view relative) {
    return relative.starts_with('#') || relative.find("/#") != std::string_view::npos;
}

// Gives an empty string both for an empty Text and for an object without one; callers cannot tell
// the two apart.
std::string TextOf(const GameObject& object) {
    const auto* text = object.GetComponent<platform::engine::ui::Text>();
    return text != nullptr ? text->text() : std::string();
}

}  // namespace

GameObject& EngineObjectPath::Resolve(std::string_view path) {
    // Drops the leading '/' without looking at it, so the path must not be empty. A lone "/"
    // leaves nothing to look up and ends in the error below.
    const std::string_view relative = path.substr(1);
    GameObject* object = nullptr;
    if (!relative.empty()) {
        object = HasIndexSegment(relative) ? Walk(relative) : GameObject::Find(relative);
    }
    // Walk does not test activity on its way, so an inactive object it reaches is refused here.
    if (object == nullptr || !object->activeInHierarchy()) {
        throw ScenarioError("no active engine object at \"" + std::string(path) + "\"");
    }
    return *object;
}

std::string EngineObjectPath::PathOf(const GameObject& object) {
    std::vector<std::string> segments;
    for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
        const std::vector<GameObject*> siblings = ChildrenOf(at->parent());
        std::size_t index = 0;
        // For siblings "Item", "Item", "Menu" the segments are "Item", "#1" and "Menu": by name,
        // the second one would lead to the first.
        bool earlierNamesake = false;
        for (; index < siblings.size() && siblings[index] != at; ++index) {
            earlierNamesake = earlierNamesake || siblings[index]->name() == at->name();
        }
        const bool plain = !earlierNamesake && !at->name().empty() &&
                           at->name().find('/') == std::string::npos && at->name()[0] != '#';
        segments.push_back(plain ? at->name() : "#" + std::to_string(index));
    }
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        path += '/' + *it;
    }
    // A path of names alone finds the first object of the first name anywhere; when that is
    // another object, the root's index makes the path start at the root.
    if (!HasIndexSegment(path.substr(1)) && GameObject::Find(path.substr(1)) != &object) {
        const std::vector<GameObject*> roots = ActiveRoots();
        const GameObject* root = &object;
        while (root->parent() != nullptr) {
            root = root->parent();
        }
        std::size_t index = 0;
        while (index < roots.size() && roots[index] != root) {
            ++index;
        }
        // Replaces only the first segment. With the root at index 2, "/Canvas/Menu" becomes
        // "/#2/Menu", and "/Canvas" alone becomes "/#2". The index also sends Resolve through
        // Walk, which reads the remaining names one level at a time.
        path =
            "/#" + std::to_string(index) +
            path.substr(path.find('/', 1) == std::string::npos ? path.size() : path.find('/', 1));
    }
    return path;
}

std::vector<GameObject*> EngineObjectPath::FindAll(const std::optional<std::string>& name,
                                                   const std::optional<std::string>& text,
                                                   std::string_view under, int limit) {
    std::vector<GameObject*> pending;
    if (under.empty()) {
        const std::vector<GameObject*> roots = ActiveRoots();
        // Reversed because the stack is popped from the back, so the first root is visited first.
        // Roots can match themselves, whereas the object named by `under` is left out and only its
        // descendants are searched.
        pending.assign(roots.rbegin(), roots.rend());
    } else {
        GameObject& from = Resolve(under);
        for (int i = from.childCount() - 1; i >= 0; --i) {
            pending.push_back(from.GetChild(i));
        }
    }
    std::vector<GameObject*> matches;
    while (!pending.empty() && static_cast<int>(matches.size()) < limit) {
        GameObject* object = pending.back();
        pending.pop_back();
        // Skips the whole subtree, since children are pushed only after this test.
        if (object == nullptr || !object->activeInHierarchy()) {
            continue;
        }
        // Compares the object's own Text only, so a button whose label sits in a child is not
        // matched by that label; the child is. An empty text criterion also matches objects
        // without a Text.
        if ((!name || object->name() == *name) && (!text || TextOf(*object) == *text)) {
            matches.push_back(object);
        }
        for (int i = object->childCount() - 1; i >= 0; --i) {
            pending.push_back(object->GetChild(i));
        }
    }
    return matches;
}

void EngineObjectPath::Dump(const GameObject& object, int maxDepth, int& budget,
                            std::ostream& out) {
    struct Item {
        const GameObject* object;
        int depth;
    };
    // The starting object is printed whether it is active or not; the activity test below applies
    // to its descendants.
    std::vector<Item> pending{{&object, 0}};
    while (!pending.empty() && budget > 0) {
        const Item item = pending.back();
        pending.pop_back();
        // One unit is spent per line printed. The budget is the caller's variable, so several
        // dumps can share one total.
        --budget;
        out << std::string(static_cast<std::size_t>(item.depth) * 2, ' ') << PathOf(*item.object);
        if (const auto* button = item.object->GetComponent<platform::engine::ui::Button>()) {
            out << (button->IsInteractable() ? " [button]" : " [button, not interactable]");
        }
        if (const std::string text = TextOf(*item.object); !text.empty()) {
            out << " \"" << text << "\"";
        }
        out << "\n";
        // Depth counts from the starting object, so a maxDepth of 0 prints that object alone.
        if (item.depth >= maxDepth) {
            continue;
        }
        for (int i = item.object->childCount() - 1; i >= 0; --i) {
            const GameObject* child = item.object->GetChild(i);
            if (child != nullptr && child->activeInHierarchy()) {
                pending.push_back({child, item.depth + 1});
            }
        }
    }
}

// An empty result means the object can be tapped: it is active and has an interactable button. A
// failed lookup is returned as text instead of being thrown, so callers can ask without handling
// ScenarioError.
std::string EngineObjectPath::WhyUnreachable(std::string_view path) {
    GameObject* object = nullptr;
    try {
        object = &Resolve(path);
    } catch (const ScenarioError& error) {
        return error.what();
    }
    const auto* button = object->GetComponent<platform::engine::ui::Button>();
    if (button == nullptr) {
        return "\"" + std::string(path) + "\" has no button";
    }
    if (!button->IsInteractable()) {
        return "the button of \"" + std::string(path) + "\" does not take taps now";
    }
    return {};
}

void EngineObjectPath::Tap(std::string_view path) {
    const std::string why = WhyUnreachable(path);
    if (!why.empty()) {
        throw ScenarioError("expected an object a player can tap, found: " + why);
    }
    // The button pointer needs no null test, because an empty reason has just shown that this path
    // leads to an object with a button.
    Resolve(path).GetComponent<platform::engine::ui::Button>()->Click();
}

std::string EngineObjectPath::Text(std::string_view path) {
    const GameObject& object = Resolve(path);
    const auto* text = object.GetComponent<platform::engine::ui::Text>();
    // The object's own Text comes first, then one among its children, so the path of a button also
    // gives the label placed inside it.
    if (text == nullptr) {
        text = object.GetComponentInChildren<platform::engine::ui::Text>();
    }
    if (text == nullptr) {
        throw ScenarioError("\"" + std::string(path) + "\" has no text");
    }
    return text->text();
}

}  // namespace headless
