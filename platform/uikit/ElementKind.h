#pragma once

#include <optional>
#include <string_view>

namespace platform::uikit {

// What an element is. Bindings check parts against these kinds; descriptors name them in text.
enum class ElementKind {
    Element,
    Image,
    Text,
    TextInput,
    Component,
    Button,
    Loader,
    Graph,
    List,
    ProgressBar,
    Slider,
    MovieClip,
    Group,
};

// "image", "text", "input", "component", "button", "loader", "graph", "list", "progressbar",
// "slider", "movieclip", "group" ("element" for the bare base).
std::string_view KindName(ElementKind kind);
std::optional<ElementKind> KindFromName(std::string_view name);

// True for kinds built from a component item of a package (they have children).
constexpr bool IsComponentKind(ElementKind kind) {
    return kind == ElementKind::Component || kind == ElementKind::Button ||
           kind == ElementKind::List || kind == ElementKind::ProgressBar ||
           kind == ElementKind::Slider;
}

}  // namespace platform::uikit
