#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/Texture.h"
#include "platform/uikit/UIError.h"

namespace platform::uikit {

// A registered UI package: its descriptor, known under its address ("Assets/FGUI/Res/Hall")
// and under its own name ("Hall"), and the factory of its items. Registration also fills the
// table of loaded atlas textures, keyed by asset address ("Assets/FGUI/Res/Hall_atlas0.png").
//
// Creating an item builds the whole element tree: nested component parts are built from their
// items (of this or another registered package) through ObjectFactory, so registered binding
// classes appear wherever their item does; texts are taken from the StringSource when it has
// them; then each component's construction hook runs, the innermost first.
class Package {
public:
    // Registers `data` under `address`. A package already registered under that address (or
    // with that name) is returned unchanged. `atlases` are image assets (their addresses become
    // keys of the texture table).
    static Package& AddPackage(std::string_view address, PackageData data,
                               std::span<const assets::AssetPtr> atlases = {});
    // From a loaded set of assets: the descriptor "<address>_fui.bytes" plus the atlas images.
    // UIError naming the address when the descriptor is missing or does not read.
    static Package& AddPackage(std::string_view address, std::span<const assets::AssetPtr> assets);

    static Package* GetByName(std::string_view name);
    static Package* GetById(std::string_view id);
    static Package* GetByAddress(std::string_view address);
    static bool IsRegistered(std::string_view address) { return GetByAddress(address) != nullptr; }
    // By name or address; elements already built stay as they are. Returns whether one went.
    static bool RemovePackage(std::string_view nameOrAddress);
    static void RemoveAllPackages();

    // The item `itemName` of package `packageName`, built; null when either does not exist.
    static std::shared_ptr<Element> CreateObject(std::string_view packageName,
                                                 std::string_view itemName);
    // By "ui://" URL (package id + item id, or package name + "/" + item name); null when it
    // names nothing registered.
    static std::shared_ptr<Element> CreateObjectFromURL(std::string_view url);
    // As CreateObject; null when there is no such item, UIError when the object is not a T.
    template <typename T>
    static std::shared_ptr<T> CreateObjectAs(std::string_view packageName,
                                             std::string_view itemName) {
        std::shared_ptr<Element> object = CreateObject(packageName, itemName);
        if (!object) {
            return nullptr;
        }
        if (auto typed = std::dynamic_pointer_cast<T>(object)) {
            return typed;
        }
        ThrowWrongClass(packageName, itemName, *object, typeid(T));
    }

    // The id form ("ui://" + package id + item id) of an item URL given by name, when it
    // names a registered item; otherwise the URL unchanged.
    static std::string NormalizeURL(std::string_view url);

    // [SECTION] Texture table
    static bool IsTextureLoaded(std::string_view address);
    static std::shared_ptr<const Texture> GetTexture(std::string_view address);
    static void AddTexture(std::string address, std::shared_ptr<const Texture> texture);

    // [SECTION] This package
    const std::string& name() const { return data_.name; }
    const std::string& id() const { return data_.id; }
    const std::string& address() const { return address_; }
    const PackageData& data() const { return data_; }
    // Null when absent.
    const ItemData* FindItem(std::string_view itemName) const {
        return data_.FindItemByName(itemName);
    }
    // Building one item, with everything nested in it (parts built from other items, authored
    // list entries), makes at most kMaxBuiltElements elements; more throws UIError naming the
    // item. Nesting multiplies, so a small descriptor could otherwise ask for millions.
    static constexpr int kMaxBuiltElements = 10000;
    std::shared_ptr<Element> Create(std::string_view itemName) const;
    std::shared_ptr<Element> Create(const ItemData& item) const;
    // The picture of an image item (cut from its atlas when that is loaded).
    std::shared_ptr<const Texture> ImageTexture(const ItemData& item) const;
    // The asset address of an atlas item's file.
    std::string AtlasAddress(const ItemData& atlas) const;

    Package(std::string address, PackageData data);

private:
    [[noreturn]] static void ThrowWrongClass(std::string_view packageName,
                                             std::string_view itemName, const Element& object,
                                             const std::type_info& expected);
    std::shared_ptr<Element> Build(const ItemData& item, int depth) const;
    // Counts one element against the budget of the item being built.
    static void CountBuiltElement();
    static std::shared_ptr<Element> BuildFromURL(std::string_view url, int depth,
                                                 const std::string& where);
    static std::shared_ptr<const Texture> TextureFromURL(std::string_view url);
    std::shared_ptr<Element> BuildPart(const ItemData& owner, const PartData& part,
                                       int depth) const;
    void BuildComponent(Component& component, const ItemData& item, int depth) const;

    std::string address_;
    PackageData data_;
};

}  // namespace platform::uikit
