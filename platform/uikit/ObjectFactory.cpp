/*
 * Decides which C++ class is created for a component item or an image loader. Registrations live
 * in one process-wide State; NewComponent looks up the item's URL there and falls back to the
 * toolkit's own class for the kind, and NewLoader does the same with a single creator.
 */
#include "platform/uikit/ObjectFactory.h"

#include <unordered_map>

#include "platform/engine/Process.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Slider.h"

namespace platform::uikit {

namespace {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
    std::unordered_map<std::string, ObjectFactory::ComponentCreator, StringHash, std::equal_to<>>
        creators;
    ObjectFactory::LoaderCreator loader;
    State() {
        // The callback captures this, which stays valid because S() allocates the State once and
        // does not delete it.
        engine::Process::OnReset([this] {
            creators.clear();
            loader = nullptr;
        });
    }
};

State& S() {
    static State* state = new State();
    return *state;
}

std::shared_ptr<Component> Plain(ElementKind kind) {
    switch (kind) {
        case ElementKind::Component:
            return std::make_shared<Component>();
        case ElementKind::Button:
            return std::make_shared<Button>();
        case ElementKind::ProgressBar:
            return std::make_shared<ProgressBar>();
        case ElementKind::Slider:
            return std::make_shared<Slider>();
        default:
            throw UIError("A component item cannot build a " + std::string(KindName(kind)));
    }
}

}  // namespace

void ObjectFactory::SetPackageItemExtension(std::string url, ComponentCreator creator) {
    // An empty creator takes the registration away, so the URL builds its plain class again.
    if (!creator) {
        S().creators.erase(url);
        return;
    }
    S().creators.insert_or_assign(std::move(url), std::move(creator));
}

bool ObjectFactory::HasPackageItemExtension(std::string_view url) {
    return S().creators.find(url) != S().creators.end();
}

void ObjectFactory::SetLoaderExtension(LoaderCreator creator) {
    S().loader = std::move(creator);
}

void ObjectFactory::Clear() {
    S().creators.clear();
    S().loader = nullptr;
}

std::shared_ptr<Component> ObjectFactory::NewComponent(std::string_view url, ElementKind kind) {
    // The match is on the exact text of the URL; nothing here converts a by-name URL into another
    // form.
    const auto it = S().creators.find(url);
    if (it == S().creators.end()) {
        return Plain(kind);
    }
    std::shared_ptr<Component> object = it->second();
    if (!object) {
        throw UIError("The class registered for " + std::string(url) + " created nothing");
    }
    // The kinds must be equal, not just compatible: an object whose kind is Button is refused for
    // an item of kind Component, although Button is built on Component.
    if (object->kind() != kind) {
        throw UIError("The class registered for " + std::string(url) + " is a " +
                      std::string(KindName(object->kind())) + ", but the item builds a " +
                      std::string(KindName(kind)));
    }
    return object;
}

std::shared_ptr<ImageLoader> ObjectFactory::NewLoader() {
    // An empty loader creator means the default ImageLoader; a set creator that returns null is an
    // error instead of a silent fallback.
    if (S().loader) {
        if (std::shared_ptr<ImageLoader> loader = S().loader()) {
            return loader;
        }
        throw UIError("The registered image loader class created nothing");
    }
    return std::make_shared<ImageLoader>();
}

}  // namespace platform::uikit
