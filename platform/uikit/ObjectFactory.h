#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Component.h"

namespace platform::uikit {

class ImageLoader;

// Which class the toolkit creates: a creator registered for an item's "ui://" URL makes every
// instance of that item (at top level or nested in another component) an instance of its
// class, and a loader creator makes every image-loader element. A later registration of the
// same URL replaces the earlier one. A process reset clears them.
class ObjectFactory {
public:
    using ComponentCreator = std::function<std::shared_ptr<Component>()>;
    using LoaderCreator = std::function<std::shared_ptr<ImageLoader>()>;

    static void SetPackageItemExtension(std::string url, ComponentCreator creator);
    template <typename T>
    static void SetPackageItemExtension(std::string url) {
        SetPackageItemExtension(std::move(url), [] { return std::make_shared<T>(); });
    }
    static bool HasPackageItemExtension(std::string_view url);
    static void SetLoaderExtension(LoaderCreator creator);
    template <typename T>
    static void SetLoaderExtension() {
        SetLoaderExtension([] { return std::make_shared<T>(); });
    }
    static void Clear();

    // The object for an item: the registered class, or the plain class of `kind`. UIError when
    // the registered class does not fit the item (a button item needs a Button).
    static std::shared_ptr<Component> NewComponent(std::string_view url, ElementKind kind);
    static std::shared_ptr<ImageLoader> NewLoader();
};

}  // namespace platform::uikit
