#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/engine/Color.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Texture.h"

namespace platform::uikit {

class Component;

// Shows a picture named by its url: a "ui://" package item (an image, or a component that
// becomes its content), or an external picture. In address mode the url is an asset address.
//
// External pictures load through LoadExternal(), which a derived class may replace (the game
// registers its own loader class with ObjectFactory). The toolkit's own external load runs the
// process-wide function set with SetDefaultExternalLoad, or, when none is set, loads the url
// from the asset store. A load reports back through OnExternalLoadSuccess or
// OnExternalLoadFailed; a failed load leaves no picture and loadFailed() true.
class ImageLoader : public Element {
public:
    using ExternalLoad = std::function<void(ImageLoader&)>;

    ImageLoader();
    ~ImageLoader() override;

    const std::string& url() const { return url_; }
    // Loads the picture it names (a url equal to the current one changes nothing; an empty one
    // only clears).
    void SetUrl(std::string_view url);
    std::string icon() const override { return url_; }
    void SetIcon(std::string_view url) override { SetUrl(url); }
    bool addressMode() const { return addressMode_; }
    void SetAddressMode(bool value) { addressMode_ = value; }

    // Shows `texture` directly (a picture held by the game); the url is left unchanged.
    void SetTexture(std::shared_ptr<const Texture> texture);
    // Shows `texture` as the picture `url` names, which the caller has loaded before: url()
    // becomes `url` and nothing loads.
    void ShowPicture(std::string_view url, std::shared_ptr<const Texture> texture);
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    // The content made from a "ui://" component item, or null.
    Component* component() const { return component_.get(); }
    bool loadFailed() const { return loadFailed_; }
    // True from the start of an external load until it reports back.
    bool loading() const { return loading_; }
    const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }

    // Called by external loads.
    void OnExternalLoadSuccess(std::shared_ptr<const Texture> texture);
    void OnExternalLoadFailed();

    static void SetDefaultExternalLoad(ExternalLoad load);

    void Dispose() override;

protected:
    // Starts loading url() from outside the packages. The toolkit's own: see the class comment.
    virtual void LoadExternal();
    // The external picture `texture` is no longer shown (url changed, disposed).
    virtual void FreeExternal(const std::shared_ptr<const Texture>& texture);

private:
    void LoadContent();
    void ClearContent();
    void ReleaseHandle();
    void HandleLoaded(const assets::AsyncOperationHandle& handle);

    std::string url_;
    bool addressMode_ = false;
    bool loadFailed_ = false;
    bool loading_ = false;
    bool external_ = false;
    std::shared_ptr<const Texture> texture_;
    std::shared_ptr<Component> component_;
    engine::Color color_ = engine::Color::white();
    assets::AsyncOperationHandle handle_;
};

}  // namespace platform::uikit
