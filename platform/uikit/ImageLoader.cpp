/*
 * Turns a url into shown content, which is either a texture or a component built from a package
 * item. SetUrl clears the old content and then loads: package urls resolve at once, while other
 * urls go through LoadExternal and report back later through the success or failure callback. Each
 * change of content passes through ClearContent, which drops the pending handle, so a late
 * completion no longer matches handle_ and is ignored. The external_ flag records whether the
 * texture came from an external load and must be handed to FreeExternal.
 */
#include "platform/uikit/ImageLoader.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Package.h"

namespace platform::uikit {

namespace {

struct State {
    ImageLoader::ExternalLoad load;
    State() {
        engine::Process::OnReset([this] { load = nullptr; });
    }
};

// The state is allocated once and never deleted, so the pointer captured by the reset callback
// stays valid for the whole process.
State& S() {
    static State* state = new State();
    return *state;
}

}  // namespace

ImageLoader::ImageLoader() : Element(ElementKind::Loader) {}

// FreeExternal is left to Dispose, because a virtual call made from a destructor no longer reaches
// a derived class.
ImageLoader::~ImageLoader() {
    ReleaseHandle();
}

void ImageLoader::SetDefaultExternalLoad(ExternalLoad load) {
    S().load = std::move(load);
}

void ImageLoader::SetUrl(std::string_view url) {
    if (url == url_ || isDisposed()) {
        return;
    }
    ClearContent();
    url_.assign(url);
    loadFailed_ = false;
    if (!url_.empty()) {
        LoadContent();
    }
}

void ImageLoader::ShowPicture(std::string_view url, std::shared_ptr<const Texture> texture) {
    if (isDisposed() || (url == url_ && texture == texture_)) {
        return;
    }
    ClearContent();
    url_.assign(url);
    texture_ = std::move(texture);
    loadFailed_ = false;
}

void ImageLoader::SetTexture(std::shared_ptr<const Texture> texture) {
    ClearContent();
    texture_ = std::move(texture);
    loadFailed_ = false;
}

void ImageLoader::LoadContent() {
    if (url_.rfind(kUrlScheme, 0) != 0) {
        // Set before the call, because a loader may report back before LoadExternal returns and
        // the report sets it to false.
        loading_ = true;
        LoadExternal();
        return;
    }
    if (const auto ref = ParseItemURL(url_)) {
        const Package* package =
            ref->byName ? Package::GetByName(ref->package) : Package::GetById(ref->package);
        const ItemData* item = nullptr;
        if (package != nullptr) {
            item = ref->byName ? package->data().FindItemByName(ref->item)
                               : package->data().FindItem(ref->item);
        }
        if (item != nullptr && item->type == ItemType::Image) {
            texture_ = package->ImageTexture(*item);
            return;
        }
        if (item != nullptr && item->type == ItemType::Component) {
            component_ = std::dynamic_pointer_cast<Component>(package->Create(*item));
            if (component_) {
                return;
            }
        }
    }
    loadFailed_ = true;
}

void ImageLoader::ClearContent() {
    ReleaseHandle();
    loading_ = false;
    // Only textures from external loads are handed back; package textures and those set by a
    // caller are merely released.
    if (texture_ && external_) {
        FreeExternal(texture_);
    }
    external_ = false;
    texture_.reset();
    if (component_) {
        component_->Dispose();
        component_.reset();
    }
}

void ImageLoader::ReleaseHandle() {
    if (handle_.IsValid()) {
        handle_.Release();
    }
    handle_ = {};
}

void ImageLoader::OnExternalLoadSuccess(std::shared_ptr<const Texture> texture) {
    loading_ = false;
    if (isDisposed()) {
        // The load outlived the element, so its result goes straight back without being shown.
        FreeExternal(texture);
        return;
    }
    texture_ = std::move(texture);
    external_ = true;
    loadFailed_ = false;
}

void ImageLoader::OnExternalLoadFailed() {
    loading_ = false;
    texture_.reset();
    external_ = false;
    loadFailed_ = true;
}

void ImageLoader::LoadExternal() {
    if (S().load) {
        S().load(*this);
        return;
    }
    // The handle is stored before the listener is attached, since HandleLoaded accepts only a
    // handle equal to handle_.
    handle_ = assets::AssetStore::LoadAssetAsync(url_);
    handle_.OnCompleted(assets::CompletedListener::Bind<&ImageLoader::HandleLoaded>(this));
}

void ImageLoader::HandleLoaded(const assets::AsyncOperationHandle& handle) {
    if (!(handle == handle_)) {
        return;
    }
    const assets::AssetPtr asset =
        handle.Status() == assets::AsyncOperationStatus::Succeeded ? handle.Result() : nullptr;
    if (asset && asset->kind() == assets::AssetKind::Image) {
        const assets::ImageInfo& image = asset->image();
        OnExternalLoadSuccess(Texture::Make(asset->address(), image.width, image.height));
    } else {
        OnExternalLoadFailed();
    }
}

void ImageLoader::FreeExternal(const std::shared_ptr<const Texture>&) {}

void ImageLoader::Dispose() {
    if (isDisposed()) {
        return;
    }
    ClearContent();
    Element::Dispose();
}

}  // namespace platform::uikit
