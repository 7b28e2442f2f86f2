/*
 * Keeps the process-wide registry of packages and textures, and turns the items described in
 * package data into trees of elements. AddPackage must run first: creation and URL lookups see
 * only what is registered. The public create calls find an item and hand it to Create, which opens
 * the element budget; Build then makes the element, and for a component item BuildComponent and
 * BuildPart recurse through its parts, coming back to Build for parts that refer to other items.
 * The budget counters live in the shared State, so builds started from inside another build draw
 * on the same allowance.
 */
#include "platform/uikit/Package.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include <cxxabi.h>

#include "platform/engine/Process.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/Group.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/ObjectFactory.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/StringSource.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"

namespace platform::uikit {

namespace {

// Deeper nesting than this means an item contains itself.
constexpr int kMaxDepth = 32;

// Transparent together with std::equal_to<>, so the texture map can be searched with a string_view
// without first building a std::string key.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
    // Held by unique_ptr so a Package stays at its address when the vector grows; AddPackage and
    // the GetBy functions hand out references and pointers into it.
    std::vector<std::unique_ptr<Package>> packages;
    std::unordered_map<std::string, std::shared_ptr<const Texture>, StringHash, std::equal_to<>>
        textures;
    // The outermost item being built and the elements built for it so far; nested creations
    // (list entries built from the pool) count against the same budget.
    int buildsActive = 0;
    // Set back to 0 when an outermost build starts, not when one ends.
    int builtElements = 0;
    // This and buildingItem are only meaningful while buildsActive is above 0; they supply the
    // names in the budget error. They are raw pointers into a registered package and are not
    // cleared after the build.
    const Package* buildingPackage = nullptr;
    const ItemData* buildingItem = nullptr;
    State() {
        engine::Process::OnReset([this] {
            packages.clear();
            textures.clear();
        });
    }
};

// The state is created on first use and never deleted, so the reset hook that captured its address
// stays valid until the process ends.
State& S() {
    static State* state = new State();
    return *state;
}

// Falls back to the raw name when demangling fails. The buffer from __cxa_demangle is malloc'ed
// and belongs to the caller, hence std::free, which also accepts the null returned on failure.
std::string Demangle(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled != nullptr ? demangled : name;
    std::free(demangled);
    return result;
}

// Takes 0xRRGGBB and makes an opaque colour: 0xFF8000 gives red 1.0, green 128/255 (about 0.502)
// and blue 0.0. Bits above the low 24 are ignored.
engine::Color FromRgb(std::uint32_t rgb) {
    return engine::Color(static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
                         static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>(rgb & 0xFFu) / 255.0f, 1.0f);
}

// "ui/Main" gives "Main"; an address without a slash is returned whole, and one that ends in a
// slash gives an empty view. The result points into the argument's characters.
std::string_view LastSegment(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

// Either both pointers are set or both are null, so callers test only `item`. They point into the
// registry and hold until the package is removed.
struct Resolved {
    const Package* package = nullptr;
    const ItemData* item = nullptr;
};

// Finds the item behind a URL in either form, by names or by ids; the parsed reference says which,
// and the same form is used for both the package and the item. A malformed URL, an unknown package
// and an unknown item all give the empty result, leaving it to the caller whether that is an
// error.
Resolved Resolve(std::string_view url) {
    const auto ref = ParseItemURL(url);
    if (!ref) {
        return {};
    }
    const Package* package =
        ref->byName ? Package::GetByName(ref->package) : Package::GetById(ref->package);
    if (package == nullptr) {
        return {};
    }
    const ItemData* item = ref->byName ? package->data().FindItemByName(ref->item)
                                       : package->data().FindItem(ref->item);
    return item != nullptr ? Resolved{package, item} : Resolved{};
}

}  // namespace

Package::Package(std::string address, PackageData data)
    : address_(std::move(address)), data_(std::move(data)) {}

// [SECTION] Registration

Package& Package::AddPackage(std::string_view address, PackageData data,
                             std::span<const assets::AssetPtr> atlases) {
    // Registering twice is harmless: the existing package is returned, and the data and atlases
    // passed in are dropped. The same holds for a name match below, where the returned package may
    // have a different address from the one asked for.
    if (Package* existing = GetByAddress(address)) {
        return *existing;
    }
    if (Package* existing = GetByName(data.name)) {
        return *existing;
    }
    // Runs before the textures and the package list are touched, so an exception here leaves the
    // registry as it was.
    data.Validate();
    for (const assets::AssetPtr& asset : atlases) {
        if (asset && asset->kind() == assets::AssetKind::Image) {
            const assets::ImageInfo& image = asset->image();
            // The key is the asset's own address, and AtlasAddress has to produce the same string
            // for images to find their atlas. A texture already stored under that address is
            // replaced.
            AddTexture(asset->address(),
                       Texture::Make(asset->address(), image.width, image.height));
        }
    }
    S().packages.push_back(std::make_unique<Package>(std::string(address), std::move(data)));
    return *S().packages.back();
}

// Finds the package's descriptor among the loaded assets, deserializes it and passes the image
// assets on as atlases to the other overload. The address is checked first, so a package that is
// already registered is not parsed again; the name can only be checked by the other overload, once
// the data is known.
Package& Package::AddPackage(std::string_view address, std::span<const assets::AssetPtr> assets) {
    if (Package* existing = GetByAddress(address)) {
        return *existing;
    }
    // For the address "ui/Main" the descriptor is the asset at "ui/Main_fui.bytes", or one named
    // "Main_fui" wherever it is. The first asset that meets either test wins.
    const std::string descriptor = std::string(address) + "_fui.bytes";
    const std::string descriptorName = std::string(LastSegment(address)) + "_fui";
    const assets::AssetPtr* found = nullptr;
    for (const assets::AssetPtr& asset : assets) {
        if (asset && (asset->address() == descriptor || asset->name() == descriptorName)) {
            found = &asset;
            break;
        }
    }
    if (found == nullptr) {
        throw UIError("Package \"" + std::string(address) + "\": the loaded assets have no " +
                      descriptor);
    }
    PackageData data = PackageData::Deserialize((*found)->text(), (*found)->address());
    std::vector<assets::AssetPtr> atlases;
    for (const assets::AssetPtr& asset : assets) {
        if (asset && asset->kind() == assets::AssetKind::Image) {
            atlases.push_back(asset);
        }
    }
    return AddPackage(address, std::move(data), atlases);
}

Package* Package::GetByName(std::string_view name) {
    for (const auto& package : S().packages) {
        if (package->name() == name) {
            return package.get();
        }
    }
    return nullptr;
}

Package* Package::GetById(std::string_view id) {
    for (const auto& package : S().packages) {
        if (package->id() == id) {
            return package.get();
        }
    }
    return nullptr;
}

Package* Package::GetByAddress(std::string_view address) {
    for (const auto& package : S().packages) {
        if (package->address() == address) {
            return package.get();
        }
    }
    return nullptr;
}

// One string is tested against both name and address, package by package in registration order, so
// an earlier package matching by address wins over a later one matching by name. Erasing destroys
// the Package, which invalidates pointers to it and to its item data. Its textures stay in the
// texture map.
bool Package::RemovePackage(std::string_view nameOrAddress) {
    auto& packages = S().packages;
    const auto it = std::find_if(packages.begin(), packages.end(), [&](const auto& p) {
        return p->name() == nameOrAddress || p->address() == nameOrAddress;
    });
    if (it == packages.end()) {
        return false;
    }
    packages.erase(it);
    return true;
}

// Leaves the texture map alone; a process reset clears both.
void Package::RemoveAllPackages() {
    S().packages.clear();
}

// Rewrites a by-name URL into the form ItemURL gives, so that different spellings of one item
// compare equal. A URL that is not by name, or whose item is not registered at the moment, comes
// back unchanged.
std::string Package::NormalizeURL(std::string_view url) {
    const auto ref = ParseItemURL(url);
    if (ref && ref->byName) {
        if (const Resolved r = Resolve(url); r.item != nullptr) {
            return r.package->data().ItemURL(*r.item);
        }
    }
    return std::string(url);
}

// [SECTION] Textures

bool Package::IsTextureLoaded(std::string_view address) {
    return S().textures.find(address) != S().textures.end();
}

std::shared_ptr<const Texture> Package::GetTexture(std::string_view address) {
    const auto it = S().textures.find(address);
    return it != S().textures.end() ? it->second : nullptr;
}

// Replaces an earlier texture at the same address. Holders of the old one keep it alive through
// their shared_ptr.
void Package::AddTexture(std::string address, std::shared_ptr<const Texture> texture) {
    S().textures.insert_or_assign(std::move(address), std::move(texture));
}

// Package "ui/Main" with atlas file "atlas0.png" gives "ui/Main_atlas0.png", which must be the
// address the atlas image was loaded under.
std::string Package::AtlasAddress(const ItemData& atlas) const {
    return address_ + "_" + atlas.file;
}

// Makes a new Texture on each call, with the item's size and a link to its atlas. The atlas is
// looked up once, here: if it is not registered yet the link stays null, and adding it later does
// not change textures already made.
std::shared_ptr<const Texture> Package::ImageTexture(const ItemData& item) const {
    auto texture = std::make_shared<Texture>();
    texture->address = data_.ItemURL(item);
    texture->width = item.width;
    texture->height = item.height;
    if (const ItemData* atlas = data_.FindItem(item.atlas)) {
        texture->atlas = GetTexture(AtlasAddress(*atlas));
    }
    return texture;
}

// Null both for a URL that does not resolve and for an item that is not an image.
std::shared_ptr<const Texture> Package::TextureFromURL(std::string_view url) {
    const Resolved r = Resolve(url);
    if (r.item == nullptr || r.item->type != ItemType::Image) {
        return nullptr;
    }
    return r.package->ImageTexture(*r.item);
}

// [SECTION] Creation

std::shared_ptr<Element> Package::CreateObject(std::string_view packageName,
                                               std::string_view itemName) {
    const Package* package = GetByName(packageName);
    return package != nullptr ? package->Create(itemName) : nullptr;
}

std::shared_ptr<Element> Package::CreateObjectFromURL(std::string_view url) {
    const Resolved r = Resolve(url);
    return r.item != nullptr ? r.package->Create(*r.item) : nullptr;
}

std::shared_ptr<Element> Package::Create(std::string_view itemName) const {
    const ItemData* item = FindItem(itemName);
    return item != nullptr ? Create(*item) : nullptr;
}

// The entry to a build for an item already found. List entries that are not in the pool come back
// through here while their owner is still being built; they start again at depth 0, so an item
// that contains itself through a list entry is not caught by kMaxDepth but by the element budget.
std::shared_ptr<Element> Package::Create(const ItemData& item) const {
    State& state = S();
    // Only the outermost build resets the count and becomes the item named in the error. Resetting
    // in nested calls would give each list entry a fresh allowance.
    if (state.buildsActive == 0) {
        state.builtElements = 0;
        state.buildingPackage = this;
        state.buildingItem = &item;
    }
    // Decrements on every way out, including a UIError thrown deep in the build. A count left
    // above 0 would make the next outermost build look nested and inherit the old total.
    struct Active {
        State& state;
        explicit Active(State& s) : state(s) { ++state.buildsActive; }
        ~Active() { --state.buildsActive; }
    } active(state);
    return Build(item, 0);
}

// Counts one element against the running build. The increment comes before the comparison, so
// exactly kMaxBuiltElements elements are allowed and the next one throws. Outside a build it does
// nothing, as there is no item to charge.
void Package::CountBuiltElement() {
    State& state = S();
    if (state.buildsActive > 0 && ++state.builtElements > kMaxBuiltElements) {
        throw UIError("Item \"" + state.buildingItem->name + "\" of package \"" +
                      state.buildingPackage->name() + "\" builds more than " +
                      std::to_string(kMaxBuiltElements) +
                      " elements (its nested items and list entries multiply); refused");
    }
}

void Package::ThrowWrongClass(std::string_view packageName, std::string_view itemName,
                              const Element& object, const std::type_info& expected) {
    // typeid on the reference gives the object's dynamic class, so the message names the class
    // really created rather than Element.
    throw UIError("Item \"" + std::string(itemName) + "\" of package \"" +
                  std::string(packageName) + "\" was created as " +
                  Demangle(typeid(object).name()) + ", not " + Demangle(expected.name()));
}

// Unlike CreateObjectFromURL, a URL that does not resolve is an error here, because a part of an
// item depends on it; `where` names that part in the message. The item is built by the package
// that owns it, which may differ from the one holding the part.
std::shared_ptr<Element> Package::BuildFromURL(std::string_view url, int depth,
                                               const std::string& where) {
    const Resolved r = Resolve(url);
    if (r.item == nullptr) {
        throw UIError(where + ": no registered package item for \"" + std::string(url) + "\"");
    }
    return r.package->Build(*r.item, depth);
}

std::shared_ptr<Element> Package::Build(const ItemData& item, int depth) const {
    // The outermost item has depth 0, so depths 0 to 32 are built and 33 throws.
    if (depth > kMaxDepth) {
        throw UIError("Item \"" + item.name + "\" of package \"" + name() +
                      "\" is nested too deeply (does it contain itself?)");
    }
    // Sounds and atlases produce no element and return null below, so they cost nothing.
    if (item.type != ItemType::Sound && item.type != ItemType::Atlas) {
        CountBuiltElement();
    }
    std::shared_ptr<Element> element;
    switch (item.type) {
        case ItemType::Image: {
            auto image = std::make_shared<Image>();
            image->SetTexture(ImageTexture(item));
            element = image;
            break;
        }
        case ItemType::MovieClip: {
            auto clip = std::make_shared<MovieClip>();
            clip->SetFrameCount(item.frameCount);
            // SetInterval throws on non-positive values, so an item without a usable interval
            // keeps the clip's default of 1/12 second.
            if (item.interval > 0.0f) {
                clip->SetInterval(item.interval);
            }
            element = clip;
            break;
        }
        case ItemType::Component: {
            const std::string url = data_.ItemURL(item);
            // Passing the item's URL lets a class registered for it take the place of the plain
            // one, for nested instances as well as top-level ones.
            std::shared_ptr<Component> component = ObjectFactory::NewComponent(url, item.extension);
            BuildComponent(*component, item, depth);
            // Comes after BuildComponent so that the construction step finds the children,
            // controllers and transitions in place. BuildComponent has already set the name, URL
            // and size, which is why this case returns without reaching the shared lines at the
            // end.
            component->RunConstruction();
            return component;
        }
        case ItemType::Sound:
        case ItemType::Atlas:
            return nullptr;
    }
    element->SetName(item.name);
    element->SetResourceURL(data_.ItemURL(item));
    element->SetPackageItem(name(), item.name);
    element->SetSize(static_cast<float>(item.width), static_cast<float>(item.height));
    return element;
}

// Fills an empty component from its item in a fixed order: controllers, then all the parts as
// children, then the links between them, then transitions. Later steps refer to the results of
// earlier ones by index, so the order matters.
void Package::BuildComponent(Component& component, const ItemData& item, int depth) const {
    component.SetName(item.name);
    component.SetResourceURL(data_.ItemURL(item));
    component.SetPackageItem(name(), item.name);
    component.SetSize(static_cast<float>(item.width), static_cast<float>(item.height));
    if (auto* button = dynamic_cast<Button*>(&component)) {
        button->SetMode(item.buttonMode);
    }
    for (const ControllerData& data : item.controllers) {
        Controller* controller = component.AddController(data.name, data.pages);
        // An index outside the pages leaves the controller on the page it started with.
        if (data.selected >= 0 && data.selected < controller->pageCount()) {
            controller->SetSelectedIndex(data.selected);
        }
    }
    // Children are added in part order, because part.group and the transition targets are part
    // indices used directly as child indices.
    for (const PartData& part : item.parts) {
        component.AddChild(BuildPart(item, part, depth));
    }
    // A second pass, since a part may name a group that comes after it: when part 0 belongs to the
    // group at index 3, child 3 does not exist until the first loop is done. Negative indices mean
    // no link.
    for (std::size_t i = 0; i < item.parts.size(); ++i) {
        const PartData& part = item.parts[i];
        Element& child = *component.GetChildAt(static_cast<int>(i));
        if (part.group >= 0) {
            child.SetGroup(dynamic_cast<Group*>(component.GetChildAt(part.group)));
        }
        if (part.gearController >= 0) {
            child.SetDisplayGear(component.GetControllerAt(part.gearController), part.gearPages);
        }
        if (part.relatedController >= 0) {
            if (auto* button = dynamic_cast<Button*>(&child)) {
                button->SetRelatedController(component.GetControllerAt(part.relatedController),
                                             part.relatedPage);
            }
        }
    }
    for (const TransitionData& data : item.transitions) {
        Transition* transition = component.AddTransition(data.name, data.duration);
        transition->SetAutoPlay(data.autoPlay);
        for (const TransitionItemData& animated : data.items) {
            // Animations whose target is not an existing child are skipped; the rest of the
            // transition still gets its items.
            if (animated.target >= 0 && animated.target < component.numChildren()) {
                transition->AddItem(animated, component.SharedChildAt(animated.target));
            }
        }
    }
}

// Makes one child in three steps: create the element for the part's kind with its own settings,
// apply the properties common to all kinds, then fill lists and loaders. Throws UIError when the
// part's item is not registered or builds the wrong kind.
std::shared_ptr<Element> Package::BuildPart(const ItemData& owner, const PartData& part,
                                            int depth) const {
    const std::string where = "Part " + part.id + " (\"" + part.name + "\") of item \"" +
                              owner.name + "\" of package \"" + name() + "\"";
    // Looks for a replacement text under package, owner item and part name, and falls back to the
    // authored text. Two parts of one item that share a name therefore share the replacement.
    const auto translated = [&](const std::string& authored) -> std::string {
        if (const auto text = StringSource::Find(name(), owner.name, part.name)) {
            return std::string(*text);
        }
        return authored;
    };

    // A part built from an item is counted by that item's build.
    if (part.itemUrl.empty() ||
        (part.kind != ElementKind::Component && part.kind != ElementKind::Button &&
         part.kind != ElementKind::ProgressBar && part.kind != ElementKind::Slider)) {
        CountBuiltElement();
    }
    std::shared_ptr<Element> element;
    switch (part.kind) {
        case ElementKind::Component:
        case ElementKind::Button:
        case ElementKind::ProgressBar:
        case ElementKind::Slider: {
            std::shared_ptr<Component> component;
            if (!part.itemUrl.empty()) {
                // The cast gives null when the item builds an image or a movie clip, or nothing at
                // all, as a sound does; the check below turns that into an error. Depth grows by
                // one here, which is what lets Build detect an item nested in itself.
                component = std::dynamic_pointer_cast<Component>(
                    BuildFromURL(part.itemUrl, depth + 1, where));
                // A plain Component part accepts any component, while the other kinds need an
                // exact match: a Button part whose item builds a Slider is refused.
                if (!component ||
                    (part.kind != ElementKind::Component && component->kind() != part.kind)) {
                    throw UIError(where + " is a " + std::string(KindName(part.kind)) +
                                  ", but its item \"" + part.itemUrl + "\" builds " +
                                  (component ? "a " + std::string(KindName(component->kind()))
                                             : std::string("no component")));
                }
            } else {
                component = ObjectFactory::NewComponent({}, part.kind);
                // There is no item here, so Build does not run the construction step and it has to
                // be run at this point. In the branch above Build has already done it.
                component->RunConstruction();
            }
            // Settings of this one instance, applied over what its item set up. An empty title or
            // icon keeps the item's own, whereas the selected state is always applied.
            if (auto* button = dynamic_cast<Button*>(component.get())) {
                const std::string title = translated(part.text);
                if (!title.empty()) {
                    button->SetTitle(title);
                }
                if (!part.url.empty()) {
                    button->SetIcon(part.url);
                }
                button->SetSelected(part.selected);
            } else if (auto* bar = dynamic_cast<ProgressBar*>(component.get())) {
                // Without a proper range in the part, such as min 0 and max 0, the bar keeps the
                // range it already has and only the value is set. The slider below follows the
                // same rule.
                if (part.max > part.min) {
                    bar->SetRange(part.min, part.max);
                }
                bar->SetValue(part.value);
            } else if (auto* slider = dynamic_cast<Slider*>(component.get())) {
                if (part.max > part.min) {
                    slider->SetRange(part.min, part.max);
                }
                slider->SetValue(part.value);
            }
            element = component;
            break;
        }
        case ElementKind::Image: {
            auto image = std::make_shared<Image>();
            if (!part.url.empty()) {
                image->SetTexture(TextureFromURL(part.url));
            }
            element = image;
            break;
        }
        case ElementKind::Text:
        case ElementKind::TextInput: {
            std::shared_ptr<Text> text;
            if (part.kind == ElementKind::TextInput) {
                auto input = std::make_shared<TextInput>();
                input->SetMaxLength(part.maxLength);
                input->SetPromptText(part.promptText);
                text = input;
            } else {
                text = std::make_shared<Text>();
            }
            text->SetText(translated(part.text));
            // A size of 0 or less keeps the text's default font size.
            if (part.fontSize > 0) {
                text->SetFontSize(part.fontSize);
            }
            text->SetColor(FromRgb(part.color));
            text->SetAlign(part.align);
            text->SetVerticalAlign(part.verticalAlign);
            element = text;
            break;
        }
        case ElementKind::Loader:
            // Goes through the factory so that a registered loader class is used. Its URL is set
            // at the very end, after the size and other common properties.
            element = ObjectFactory::NewLoader();
            break;
        case ElementKind::Graph: {
            auto graph = std::make_shared<Graph>();
            if (part.shape == GraphShape::Rect) {
                graph->DrawRect(0.0f, engine::Color::black(), FromRgb(part.color));
            } else if (part.shape == GraphShape::Ellipse) {
                graph->DrawEllipse(FromRgb(part.color));
            }
            element = graph;
            break;
        }
        case ElementKind::List: {
            auto list = std::make_shared<List>();
            // Has to be set before the entries are added further down, because an entry with an
            // empty URL is made from the default item.
            list->SetDefaultItem(part.defaultItem);
            list->SetLayout(part.layout);
            list->SetGaps(static_cast<float>(part.lineGap), static_cast<float>(part.columnGap));
            element = list;
            break;
        }
        case ElementKind::MovieClip: {
            auto clip = std::make_shared<MovieClip>();
            // When the URL does not lead to a movie clip item, the clip keeps its single default
            // frame and default interval.
            if (const Resolved r = Resolve(part.url);
                r.item != nullptr && r.item->type == ItemType::MovieClip) {
                // The draw pass finds the clip's frames through it.
                clip->SetResourceURL(r.package->data().ItemURL(*r.item));
                clip->SetFrameCount(r.item->frameCount);
                if (r.item->interval > 0.0f) {
                    clip->SetInterval(r.item->interval);
                }
            }
            // Must follow SetFrameCount, since SetFrame clamps to the frames there are: frame 5 of
            // a 12-frame clip would become 0 while the count is still 1.
            clip->SetFrame(part.frame);
            clip->SetPlaying(part.playing);
            element = clip;
            break;
        }
        case ElementKind::Group:
            element = std::make_shared<Group>();
            break;
        case ElementKind::Element:
            element = std::make_shared<Element>();
            break;
    }

    // For a part built from an item these replace the name and size that came from the item; the
    // resource URL and package item still point to the item it was built from.
    element->SetName(part.name);
    element->SetId(part.id);
    element->SetXY(part.x, part.y);
    element->SetSize(part.width, part.height);
    element->SetAlpha(part.alpha);
    element->SetVisible(part.visible);
    element->SetTouchable(part.touchable);

    // Filled only now that the list has its size, which the wrapping layouts use to break lines.
    // Entries that have to be created are built through the package again and count against the
    // budget of the item being built.
    if (auto* list = dynamic_cast<List*>(element.get())) {
        for (const ListItemData& entry : part.listItems) {
            Element* item = list->AddItemFromPool(entry.url);
            // Empty fields leave the name, text or icon that the entry's own item gave it.
            if (!entry.name.empty()) {
                item->SetName(entry.name);
            }
            if (!entry.text.empty()) {
                item->SetText(entry.text);
            }
            if (!entry.icon.empty()) {
                item->SetIcon(entry.icon);
            }
        }
    } else if (auto* loader = dynamic_cast<ImageLoader*>(element.get())) {
        loader->SetUrl(part.url);
    }
    return element;
}

}  // namespace platform::uikit
