/*
 * Maps element kinds to their text names and back through one table, so both directions agree.
 */
#include "platform/uikit/ElementKind.h"

#include <array>
#include <utility>

namespace platform::uikit {

namespace {

// A new kind needs its own row and a larger array size; a size left too big adds blank rows that
// match an empty name.
constexpr std::array<std::pair<ElementKind, std::string_view>, 13> kNames{{
    {ElementKind::Element, "element"},
    {ElementKind::Image, "image"},
    {ElementKind::Text, "text"},
    {ElementKind::TextInput, "input"},
    {ElementKind::Component, "component"},
    {ElementKind::Button, "button"},
    {ElementKind::Loader, "loader"},
    {ElementKind::Graph, "graph"},
    {ElementKind::List, "list"},
    {ElementKind::ProgressBar, "progressbar"},
    {ElementKind::Slider, "slider"},
    {ElementKind::MovieClip, "movieclip"},
    {ElementKind::Group, "group"},
}};

}  // namespace

std::string_view KindName(ElementKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return name;
        }
    }
    // Reached only for a kind with no row.
    return "element";
}

// Matching is exact and case-sensitive: "button" gives Button, "Button" gives nullopt.
std::optional<ElementKind> KindFromName(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        if (n == name) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace platform::uikit
