/*
 * Turns the parsed sources of all packages into finished package data, atlas layouts and class
 * bindings. Compile first refuses duplicate package names and ids, then runs one PackageCompiler
 * per package, and last looks for items that contain themselves, which needs the resolved URLs of
 * every package. Within a package the order is fixed: collect items, add undeclared pictures, pack
 * atlases, resolve names, check the result, bind classes. Items and their origins are kept in two
 * lists with equal indexes, so an error at any stage can name a file and line. The first problem
 * is thrown as a ContentError.
 */
#pragma once

// From read sources to package descriptors: resolves names across packages, packs images into
// placeholder atlases, checks kinds and builds the binding model the generator writes out.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/uipack/UiSource.h"

namespace tools::uipack {

// A picture's place on its atlas in pixels, without the one-pixel margin the packer leaves around
// it.
struct AtlasRegion {
    int x = 0;
    int y = 0;
    // Of all frames side by side, for a movie clip.
    int width = 0;
    int height = 0;
    // The image or movie clip drawn here, and where it was declared or first named.
    std::string item;
    // Copied from the item's origin, so that a missing or unfitting picture can be reported there
    // later.
    std::string file;
    int line = 0;
};

// One is made for each declared atlas item, even when no picture uses it. The regions stand in
// packing order, tallest first, not in item order.
struct AtlasOutput {
    // File after "<Package>_" ("atlas0.png").
    std::string file;
    int width = 0;
    int height = 0;
    std::vector<AtlasRegion> regions;
};

// One member of a generated class.
struct FieldBinding {
    enum class What { Part, Controller, Transition };
    What what = What::Part;
    // Position in the item's parts, controllers or transitions, depending on `what`; it is not a
    // position among the bound fields.
    int index = 0;
    // "m_" + the part, controller or transition name.
    std::string field;
    // Set from the part for parts; controllers and transitions leave it at Component.
    ui::ElementKind kind = ui::ElementKind::Component;
    // Another binding class of the same package, or empty for the kind's toolkit class.
    std::string className;
};

// What the generator needs for one item marked for binding. The fields come in a fixed order:
// parts, then controllers, then transitions.
struct ClassBinding {
    std::string className;
    std::string itemName;
    std::string url;
    // Button for items that extend a button, Component for all other kinds.
    ui::ElementKind base = ui::ElementKind::Component;
    std::vector<FieldBinding> fields;
};

// The outcome for one package, with names already turned into ids and indexes. In `data.items` the
// declared resources come first, then the components, then pictures that only parts named.
struct CompiledPackage {
    std::string sourceFile;
    ui::PackageData data;
    std::vector<AtlasOutput> atlases;
    // Sound files after "<Package>_" ("bh9b8c.wav").
    std::vector<std::string> sounds;
    std::vector<ClassBinding> classes;
};

// "UI_" + the item name with blanks as "_".
inline std::string BindingClassName(std::string_view itemName) {
    // Only blanks are replaced, so "Main Menu" becomes "UI_Main_Menu". Other characters pass
    // through, and Bind refuses the result if it is not an identifier.
    std::string name = "UI_";
    for (char c : itemName) {
        name += c == ' ' ? '_' : c;
    }
    return name;
}

// ASCII letters, digits and underscores, not starting with a digit; empty text is refused. The
// ranges are spelled out so that the answer does not depend on the locale.
inline bool IsIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

namespace detail {

// Tells where the item at the same index of `data.items` came from. `source` is null for a picture
// that was never declared, and otherwise points into the package sources, which must outlive the
// compiler.
struct ItemOrigin {
    std::string file;
    int line = 0;
    const ItemSource* source = nullptr;
};

// Compiles one package and is meant for a single Run, because the origins collected on the way are
// not cleared.
class PackageCompiler {
public:
    // Both arguments are kept by reference. `all` is needed to resolve references into other
    // packages and is read only in its source form, so the packages may be compiled in any order.
    PackageCompiler(const PackageSource& source, const std::vector<PackageSource>& all)
        : source_(source), all_(all) {}

    CompiledPackage Run() {
        CompiledPackage out;
        out.sourceFile = source_.file;
        ui::PackageData& data = out.data;
        data.id = source_.id;
        data.name = source_.name;
        // Checked before anything else, since the id becomes part of the item URLs built later.
        if (!ui::IsValidPackageId(data.id)) {
            Fail(source_.file, source_.line,
                 "package id \"" + data.id + "\" is not 8 lower-case letters or digits");
        }
        for (const ItemSource& item : source_.resources) {
            Add(data, item);
        }
        for (const ItemSource& item : source_.components) {
            Add(data, item);
        }
        // Needs all declared names in place, or a part naming a declared picture would get a
        // second item. It must also come before packing, so that the new pictures receive a place.
        AddImplicitResources(data);
        PackAtlases(data, out);
        for (std::size_t i = 0; i < data.items.size(); ++i) {
            if (data.items[i].type == ui::ItemType::Component) {
                // The origin's source is never null here: undeclared items are only images or
                // movie clips. From this point the item list no longer grows, so references into
                // it stay valid.
                Resolve(data, data.items[i], *origins_[i].source);
            }
            if (data.items[i].type == ui::ItemType::Sound) {
                out.sounds.push_back(data.items[i].file);
            }
        }
        // Runs on the resolved data, because before that step the references are still names.
        if (const auto problem = data.FindProblem()) {
            std::string file = source_.file;
            int line = source_.line;
            if (problem->item >= 0) {
                const ItemOrigin& origin = origins_[static_cast<std::size_t>(problem->item)];
                file = origin.file;
                line = origin.line;
                // The part's own line is more exact than the item's, but is used only if the item
                // has a source holding a part at that index.
                if (problem->part >= 0 && origin.source != nullptr &&
                    problem->part < static_cast<int>(origin.source->parts.size())) {
                    line = origin.source->parts[static_cast<std::size_t>(problem->part)].line;
                }
            }
            Fail(file, line, problem->message);
        }
        // Comes after Resolve because Bind reads the resolved item URLs of the parts.
        for (std::size_t i = 0; i < data.items.size(); ++i) {
            if (origins_[i].source != nullptr && origins_[i].source->bind) {
                out.classes.push_back(Bind(data, data.items[i], *origins_[i].source));
            }
        }
        return out;
    }

private:
    // Marked as never returning, so functions that give back a value may end in a call to it.
    [[noreturn]] static void Fail(const std::string& file, int line, const std::string& reason) {
        throw ContentError(file, line, reason);
    }

    // Works on a copy, since the id may be filled in while the sources stay const.
    void Add(ui::PackageData& data, const ItemSource& source) {
        ItemSource item = source;
        const bool picture =
            item.data.type == ui::ItemType::Image || item.data.type == ui::ItemType::MovieClip;
        // Only images and movie clips may leave out the id. Another item without one fails the
        // validity check that follows.
        if (picture && item.data.id.empty()) {
            item.data.id = DerivedId(data, item.data.name);
        }
        if (!ui::IsValidItemId(item.data.id)) {
            Fail(item.file, item.line,
                 "item id \"" + item.data.id + "\" is not 1 to 16 lower-case letters or digits");
        }
        if (data.FindItem(item.data.id) != nullptr) {
            Fail(item.file, item.line, "item id \"" + item.data.id + "\" is used twice");
        }
        if (data.FindItemByName(item.data.name) != nullptr) {
            Fail(item.file, item.line, "item name \"" + item.data.name + "\" is used twice");
        }
        data.items.push_back(item.data);
        // The address of the original is stored, not of the local copy, which dies at the end of
        // this call. Both lists must grow together, as they are matched by index.
        origins_.push_back({source.file, source.line, &source});
    }

    // Images and movie clips named by parts but not declared get an item of the part's size;
    // declared ones without an id get one derived from the name.
    void AddImplicitResources(ui::PackageData& data) {
        for (const ItemSource& component : source_.components) {
            for (std::size_t p = 0; p < component.parts.size(); ++p) {
                const PartSource& part = component.parts[p];
                const ui::PartData& partData = component.data.parts[p];
                // When several parts name the same undeclared picture, the first one creates the
                // item and sets its size; later ones find it here and are skipped.
                if (part.src.empty() || data.FindItemByName(part.src) != nullptr) {
                    continue;
                }
                ui::ItemData item;
                item.name = part.src;
                item.id = DerivedId(data, item.name);
                item.type = partData.kind == ui::ElementKind::MovieClip ? ui::ItemType::MovieClip
                                                                        : ui::ItemType::Image;
                // The fraction is cut and the result is at least 1: a width of 31.9 gives 31, and
                // 0.4 gives 1.
                item.width = std::max(1, static_cast<int>(partData.width));
                item.height = std::max(1, static_cast<int>(partData.height));
                if (item.type == ui::ItemType::MovieClip) {
                    // An undeclared clip gets eight frames at twelve per second, so its atlas
                    // region is eight times as wide as the part.
                    item.frameCount = 8;
                    item.interval = 1.0f / 12.0f;
                }
                data.items.push_back(std::move(item));
                // There is no source to point at, so errors about this item lead to the part that
                // named it first.
                origins_.push_back({component.file, part.line, nullptr});
            }
        }
    }

    // Hashes the name and writes six base-36 digits after an "i", lowest digit first. A value of
    // 37 would give "i110000". The seven characters fit the rules for item ids, and the same name
    // gives the same id on each run unless a clash moves it.
    static std::string DerivedId(const ui::PackageData& data, std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (char c : name) {
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
        while (true) {
            std::string id = "i";
            std::uint32_t value = hash;
            for (int i = 0; i < 6; ++i) {
                id += "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
                value /= 36;
            }
            // Two names can reach the same six digits. The hash then goes up by one until the id
            // is free, so the result for a clashing name depends on which item came first.
            if (data.FindItem(id) == nullptr) {
                return id;
            }
            ++hash;
        }
    }

    // Shelf packing, tallest first; each atlas grows to the powers of two that hold it.
    void PackAtlases(ui::PackageData& data, CompiledPackage& out) {
        // Positions of the atlas items in declaration order; the first one serves as the default.
        std::vector<std::size_t> atlases;
        for (std::size_t i = 0; i < data.items.size(); ++i) {
            if (data.items[i].type == ui::ItemType::Atlas) {
                atlases.push_back(i);
            }
        }
        for (std::size_t i = 0; i < data.items.size(); ++i) {
            auto& item = data.items[i];
            if (item.type != ui::ItemType::Image && item.type != ui::ItemType::MovieClip) {
                continue;
            }
            // A picture without an atlas goes to the first one declared. Having no atlas is an
            // error only when there is a picture to place.
            if (item.atlas.empty()) {
                if (atlases.empty()) {
                    Fail(origins_[i].file, origins_[i].line,
                         "image \"" + item.name + "\" needs an atlas, and package \"" + data.name +
                             "\" declares none");
                }
                item.atlas = data.items[atlases.front()].id;
            }
            // The name must belong to an item of type atlas; the id of some other item in the
            // package is refused too.
            const ui::ItemData* atlas = data.FindItem(item.atlas);
            if (atlas == nullptr || atlas->type != ui::ItemType::Atlas) {
                Fail(origins_[i].file, origins_[i].line,
                     "image \"" + item.name + "\" names atlas \"" + item.atlas +
                         "\", which the package does not declare");
            }
        }
        for (std::size_t a : atlases) {
            std::vector<std::size_t> members;
            for (std::size_t i = 0; i < data.items.size(); ++i) {
                if ((data.items[i].type == ui::ItemType::Image ||
                     data.items[i].type == ui::ItemType::MovieClip) &&
                    data.items[i].atlas == data.items[a].id) {
                    members.push_back(i);
                }
            }
            // Counts at least one frame, so a clip with a frame count of zero still takes up the
            // width of one.
            auto frames = [&](std::size_t i) {
                return data.items[i].type == ui::ItemType::MovieClip
                           ? std::max(1, data.items[i].frameCount)
                           : 1;
            };
            // Tallest first means the first region on a shelf sets its height. The stable sort
            // keeps item order among equal heights, so the layout does not change between runs.
            std::stable_sort(members.begin(), members.end(), [&](std::size_t l, std::size_t r) {
                return data.items[l].height > data.items[r].height;
            });
            // Wide enough for the widest region and for a roughly square sheet.
            double area = 0.0;
            int widest = 0;
            for (std::size_t i : members) {
                // The 2 is one pixel of margin on either side of the region.
                widest = std::max(widest, data.items[i].width * frames(i) + 2);
                area += static_cast<double>(data.items[i].width * frames(i) + 2) *
                        (data.items[i].height + 2);
            }
            // Doubles from 256 until the widest region fits and the square holds one and a half
            // times the summed area, which leaves room for gaps on the shelves. An area of 60000
            // asks for 90000 pixels: 256 squared is 65536, so the width becomes 512.
            int width = 256;
            while (width < widest || static_cast<double>(width) * width < area * 1.5) {
                width *= 2;
            }
            int x = 0;
            int y = 0;
            int shelf = 0;
            AtlasOutput atlas;
            for (std::size_t i : members) {
                auto& item = data.items[i];
                const int w = item.width * frames(i);
                // Starts a new shelf below the tallest region so far. In a sheet 256 wide, a 100 x
                // 50 region sits at 1,1; a 200 x 30 one would need 304 pixels, so it goes to 1,53.
                // The first region never wraps, as the width was chosen to hold the widest.
                if (x + w + 2 > width) {
                    y += shelf + 2;
                    x = 0;
                    shelf = 0;
                }
                item.regionX = x + 1;
                item.regionY = y + 1;
                // The region is recorded with its full width over all frames, and with the item's
                // origin for later errors.
                atlas.regions.push_back({item.regionX, item.regionY, w, item.height, item.name,
                                         origins_[i].file, origins_[i].line});
                x += w + 2;
                shelf = std::max(shelf, item.height);
            }
            int height = 64;
            // The example above ends at 52 + 30 + 2 = 84, so the height doubles from 64 to 128. An
            // atlas without pictures comes out at 256 x 64.
            while (height < y + shelf + 2) {
                height *= 2;
            }
            if (width > 4096 || height > 4096) {
                Fail(origins_[a].file, origins_[a].line,
                     "atlas \"" + data.items[a].id + "\" would be " + std::to_string(width) +
                         " x " + std::to_string(height) + ", over 4096 x 4096");
            }
            // The size is stored in the atlas item too, so the package data and the layout agree.
            data.items[a].width = width;
            data.items[a].height = height;
            atlas.file = data.items[a].file;
            atlas.width = width;
            atlas.height = height;
            out.atlases.push_back(std::move(atlas));
        }
    }

    // A reference to an item: "Name" in this package, "Package/Name" in another, or an
    // item URL. Returns the id URL and the item.
    std::pair<std::string, const ItemSource*> ResolveItem(const ui::PackageData& data,
                                                          const std::string& ref,
                                                          const std::string& file, int line) const {
        // An unqualified name is looked up in the package being compiled.
        std::string packageName = source_.name;
        std::string itemName = ref;
        // Tests whether the text starts with the URL scheme: searching backwards from position 0
        // can only match there.
        if (ref.rfind(ui::kUrlScheme, 0) == 0) {
            const auto parsed = ui::ParseItemURL(ref);
            if (!parsed) {
                Fail(file, line, "\"" + ref + "\" is not a ui:// item URL");
            }
            // A URL by id is returned unchanged once a component with that id is found in the
            // package with that id. Pictures are not searched, so a URL by id to one fails here.
            if (!parsed->byName) {
                for (const PackageSource& package : all_) {
                    if (package.id == parsed->package) {
                        for (const ItemSource& item : package.components) {
                            if (item.data.id == parsed->item) {
                                return {ref, &item};
                            }
                        }
                    }
                }
                Fail(file, line, "\"" + ref + "\" names no component item of any package");
            }
            // A URL by name is split into package and item and joins the path for plain names
            // below.
            packageName = parsed->package;
            itemName = parsed->item;
        } else if (const auto slash = ref.find('/'); slash != ref.npos) {
            // Splits at the first slash; whatever follows, further slashes included, is the item
            // name.
            packageName = ref.substr(0, slash);
            itemName = ref.substr(slash + 1);
        }
        if (packageName == source_.name) {
            // Searches every item of the package, not just components. Pictures can be found as
            // well, with a null source if undeclared, so a caller that needs a component must
            // check the target.
            if (const ui::ItemData* item = data.FindItemByName(itemName)) {
                for (std::size_t i = 0; i < data.items.size(); ++i) {
                    // Compares addresses to turn the found item back into its index, which is what
                    // leads to its origin.
                    if (&data.items[i] == item) {
                        return {data.ItemURL(*item), origins_[i].source};
                    }
                }
            }
            Fail(file, line,
                 "package \"" + source_.name + "\" has no item named \"" + itemName + "\"");
        }
        // Other packages are searched in their source form. That works because a component must
        // declare its id, so it is known before its package is compiled.
        for (const PackageSource& package : all_) {
            if (package.name != packageName) {
                continue;
            }
            for (const ItemSource& item : package.components) {
                if (item.data.name == itemName) {
                    return {ui::MakeItemURL(package.id, item.data.id), &item};
                }
            }
            Fail(file, line,
                 "package \"" + packageName + "\" has no component named \"" + itemName + "\"");
        }
        Fail(file, line, "no package is named \"" + packageName + "\"");
    }

    // Finds the position of the first controller with this name. The compiled data refers to
    // controllers by index, and a missing name ends the compilation.
    static int ControllerIndex(const ui::ItemData& item, const std::string& name,
                               const std::string& file, int line) {
        for (std::size_t i = 0; i < item.controllers.size(); ++i) {
            if (item.controllers[i].name == name) {
                return static_cast<int>(i);
            }
        }
        Fail(file, line, "item \"" + item.name + "\" has no controller \"" + name + "\"");
    }

    // The first part with the name wins, which matters where unbound parts share one.
    static int PartIndex(const ui::ItemData& item, const std::string& name, const std::string& file,
                         int line) {
        for (std::size_t i = 0; i < item.parts.size(); ++i) {
            if (item.parts[i].name == name) {
                return static_cast<int>(i);
            }
        }
        Fail(file, line, "item \"" + item.name + "\" has no part \"" + name + "\"");
    }

    // Replaces the names in one component by URLs and indexes, in place. `item.parts` and
    // `source.parts` run in step: the first holds the data to complete, the second the names and
    // lines as written.
    void Resolve(const ui::PackageData& data, ui::ItemData& item, const ItemSource& source) {
        const std::string& file = source.file;
        std::set<std::string_view> names;
        for (std::size_t p = 0; p < item.parts.size(); ++p) {
            ui::PartData& part = item.parts[p];
            const PartSource& ps = source.parts[p];
            // Each name is recorded, but a repeat is refused only if the repeating part is bound.
            // Unbound parts may share a name.
            if (!names.insert(part.name).second && ps.bind) {
                Fail(file, ps.line, "bound part name \"" + part.name + "\" is used twice");
            }
            if (!ps.item.empty()) {
                const auto [url, target] = ResolveItem(data, ps.item, file, ps.line);
                // The target is null for an undeclared picture, and pictures are not allowed as
                // the content of a part.
                if (target == nullptr || target->data.type != ui::ItemType::Component) {
                    Fail(file, ps.line, "\"" + ps.item + "\" is not a component item");
                }
                // The referenced component must extend the same kind the part was declared as, for
                // instance a button part with a button item.
                if (target->data.extension != part.kind) {
                    Fail(file, ps.line,
                         "part \"" + part.name + "\" is a " + std::string(ui::KindName(part.kind)) +
                             " but item \"" + target->data.name + "\" is a " +
                             std::string(ui::KindName(target->data.extension)));
                }
                part.itemUrl = url;
            }
            if (!ps.src.empty()) {
                const ui::ItemData* image = data.FindItemByName(ps.src);
                // A movie clip part needs a movie clip and any other part an image. Undeclared
                // pictures take their type from the first part that named them, so a second part
                // of the other sort fails here.
                const auto wanted = part.kind == ui::ElementKind::MovieClip
                                        ? ui::ItemType::MovieClip
                                        : ui::ItemType::Image;
                if (image == nullptr || image->type != wanted) {
                    Fail(file, ps.line,
                         "\"" + ps.src + "\" is not " +
                             (wanted == ui::ItemType::Image ? "an image" : "a movie clip") +
                             " of the package");
                }
                part.url = data.ItemURL(*image);
            }
            if (part.kind == ui::ElementKind::Loader || part.kind == ui::ElementKind::Button) {
                // Only URLs that use names are rewritten; an empty URL or one that already uses
                // ids is left as it is.
                if (const auto ref = ui::ParseItemURL(part.url); ref && ref->byName) {
                    part.url = ResolveImage(data, *ref, file, ps.line);
                }
            }
            if (!ps.group.empty()) {
                // Groups are parts of the same item, so the name becomes an index into the same
                // list, and the part found must really be a group.
                part.group = PartIndex(item, ps.group, file, ps.line);
                if (item.parts[static_cast<std::size_t>(part.group)].kind !=
                    ui::ElementKind::Group) {
                    Fail(file, ps.line, "\"" + ps.group + "\" is not a group");
                }
            }
            if (!ps.gearController.empty()) {
                part.gearController = ControllerIndex(item, ps.gearController, file, ps.line);
            }
            if (!ps.relatedController.empty()) {
                part.relatedController = ControllerIndex(item, ps.relatedController, file, ps.line);
            }
            if (part.kind == ui::ElementKind::List) {
                if (!part.defaultItem.empty()) {
                    part.defaultItem = ResolveItem(data, part.defaultItem, file, ps.line).first;
                }
                for (std::size_t i = 0; i < part.listItems.size(); ++i) {
                    auto& entry = part.listItems[i];
                    // An entry without a URL stays empty and stands for the list's default item;
                    // the cycle check reads it the same way.
                    if (!entry.url.empty()) {
                        entry.url = ResolveItem(data, entry.url, file, ps.listItemLines[i]).first;
                    }
                }
            }
        }
        for (std::size_t t = 0; t < item.transitions.size(); ++t) {
            auto& transition = item.transitions[t];
            const TransitionSource& ts = source.transitions[t];
            for (std::size_t s = 0; s < transition.items.size(); ++s) {
                // Target names and their lines are kept in the source beside the transition, one
                // pair for each of its items.
                const auto& [target, line] = ts.targets[s];
                transition.items[s].target = PartIndex(item, target, file, line);
            }
        }
    }

    // A loader or icon naming "ui://Package/Image" points at that package's image by id.
    std::string ResolveImage(const ui::PackageData& data, const ui::ItemRef& ref,
                             const std::string& file, int line) const {
        const std::string url = "ui://" + ref.package + "/" + ref.item;
        // In the package being compiled all ids are settled by now, so the name can be replaced by
        // the URL with the id.
        if (ref.package == source_.name) {
            if (const ui::ItemData* image = data.FindItemByName(ref.item)) {
                return data.ItemURL(*image);
            }
            Fail(file, line, "\"" + url + "\" names no image of this package");
        }
        // Another package's pictures get their ids when that package compiles; the toolkit
        // resolves the name form itself.
        for (const PackageSource& package : all_) {
            if (package.name == ref.package) {
                return url;
            }
        }
        Fail(file, line, "\"" + url + "\" names no package");
    }

    // Builds the class for one item from its resolved data, using the source for the bind marks
    // and lines.
    ClassBinding Bind(const ui::PackageData& data, const ui::ItemData& item,
                      const ItemSource& source) const {
        ClassBinding binding;
        binding.className = BindingClassName(item.name);
        binding.itemName = item.name;
        binding.url = data.ItemURL(item);
        binding.base = item.extension == ui::ElementKind::Button ? ui::ElementKind::Button
                                                                 : ui::ElementKind::Component;
        // The "UI_" in front already rules out an empty name or a leading digit, so what fails is
        // a character such as the hyphen in "Shop-Item".
        if (!IsIdentifier(binding.className)) {
            Fail(source.file, source.line,
                 "item name \"" + item.name + "\" does not make a class name");
        }
        std::set<std::string> fields;
        // All fields go through this check and share one set of names. A part and a controller
        // both called "close" would each become "m_close", and the second is refused.
        auto add = [&](FieldBinding field, int line) {
            if (!IsIdentifier(field.field)) {
                Fail(source.file, line, "\"" + field.field + "\" is not a field name");
            }
            if (!fields.insert(field.field).second) {
                Fail(source.file, line, "field \"" + field.field + "\" is bound twice");
            }
            binding.fields.push_back(std::move(field));
        };
        for (std::size_t p = 0; p < item.parts.size(); ++p) {
            const PartSource& ps = source.parts[p];
            if (!ps.bind) {
                continue;
            }
            const ui::PartData& part = item.parts[p];
            FieldBinding field;
            field.what = FieldBinding::What::Part;
            // Keeps the part's position in the full list, counting the unbound parts that were
            // skipped.
            field.index = static_cast<int>(p);
            field.field = "m_" + part.name;
            field.kind = part.kind;
            if (!part.itemUrl.empty()) {
                const auto ref = ui::ParseItemURL(part.itemUrl);
                // A generated class is used only if the part's item lies in this package and is
                // bound itself. Otherwise the class name stays empty.
                if (ref && ref->package == data.id) {
                    for (const ItemSource& other : source_.components) {
                        if (other.data.id == ref->item && other.bind) {
                            field.className = BindingClassName(other.data.name);
                        }
                    }
                }
            }
            add(std::move(field), ps.line);
        }
        for (std::size_t c = 0; c < item.controllers.size(); ++c) {
            if (source.controllers[c].bind) {
                // Filled by position, so the values must follow the member order of FieldBinding.
                add({FieldBinding::What::Controller,
                     static_cast<int>(c),
                     "m_" + item.controllers[c].name,
                     ui::ElementKind::Component,
                     {}},
                    source.controllers[c].line);
            }
        }
        for (std::size_t t = 0; t < item.transitions.size(); ++t) {
            if (source.transitions[t].bind) {
                add({FieldBinding::What::Transition,
                     static_cast<int>(t),
                     "m_" + item.transitions[t].name,
                     ui::ElementKind::Component,
                     {}},
                    source.transitions[t].line);
            }
        }
        return binding;
    }

    const PackageSource& source_;
    const std::vector<PackageSource>& all_;
    // Has one entry per item of the package data, in the same order; whatever adds an item must
    // add its origin as well.
    std::vector<ItemOrigin> origins_;
};

// An item that contains itself (directly, through other items or other packages, or through
// an authored list entry) could never be built.
inline void CheckNoCycles(const std::vector<PackageSource>& sources,
                          const std::vector<CompiledPackage>& packages) {
    // Components of all packages by URL, with the index of their package. The pointers lead into
    // `packages`, which must not change during the walk.
    std::map<std::string, std::pair<std::size_t, const ui::ItemData*>> items;
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (const auto& item : packages[p].data.items) {
            if (item.type == ui::ItemType::Component) {
                items[packages[p].data.ItemURL(item)] = {p, &item};
            }
        }
    }
    // 0 unvisited, 1 on the current path, 2 done.
    std::map<std::string, int> state;
    // The URLs from the starting item down to the current one, kept to spell out the chain in the
    // message.
    std::vector<std::string> path;
    // A depth-first walk over what each item contains. It is a std::function because a lambda
    // cannot refer to itself by name while it is being defined.
    std::function<void(const std::string&)> visit = [&](const std::string& url) {
        const auto found = items.find(url);
        // Empty URLs and those of pictures are not in the map and end the walk here. Finished
        // items are not entered again, which keeps shared items cheap.
        if (found == items.end() || state[url] == 2) {
            return;
        }
        const auto& [p, item] = found->second;
        if (state[url] == 1) {
            std::string chain;
            // Starts at the repeated item, not at the root of the walk. If X holds A, A holds B
            // and B holds A, the message reads "A -> B -> A" and leaves out X.
            for (auto it = std::find(path.begin(), path.end(), url); it != path.end(); ++it) {
                chain += items[*it].second->name + " -> ";
            }
            const ItemSource* source = nullptr;
            for (const auto& component : sources[p].components) {
                // The compiled item has no line of its own, so the source component with the same
                // id supplies the place to report.
                if (component.data.id == item->id) {
                    source = &component;
                }
            }
            throw ContentError(
                source != nullptr ? source->file : sources[p].file,
                source != nullptr ? source->line : sources[p].line,
                "item \"" + item->name + "\" contains itself: " + chain + item->name);
        }
        state[url] = 1;
        path.push_back(url);
        for (const auto& part : item->parts) {
            visit(part.itemUrl);
            for (const auto& entry : part.listItems) {
                // An entry without a URL is checked as the default item it stands for.
                visit(entry.url.empty() ? part.defaultItem : entry.url);
            }
        }
        path.pop_back();
        // Marked as done only after everything below it has been walked; until then, meeting it
        // again means a cycle.
        state[url] = 2;
    };
    // Starts from every component, because a cycle need not be reachable from any particular item.
    for (const auto& [url, unused] : items) {
        visit(url);
    }
}

}  // namespace detail

// Compiles every package; throws ContentError for the first problem, before anything is
// written.
inline std::vector<CompiledPackage> Compile(const std::vector<PackageSource>& packages) {
    std::map<std::string, const PackageSource*> names;
    std::map<std::string, const PackageSource*> ids;
    for (const PackageSource& package : packages) {
        // A failed emplace leaves the first entry in place, so the lookup in the message names the
        // package that took the name earlier.
        if (!names.emplace(package.name, &package).second) {
            throw ContentError(package.file, package.line,
                               "package name \"" + package.name + "\" is also used by " +
                                   names[package.name]->file);
        }
        if (!ids.emplace(package.id, &package).second) {
            throw ContentError(
                package.file, package.line,
                "package id \"" + package.id + "\" is also used by " + ids[package.id]->file);
        }
    }
    std::vector<CompiledPackage> out;
    for (const PackageSource& package : packages) {
        // Each package sees the sources of all the others, never their compiled form.
        out.push_back(detail::PackageCompiler(package, packages).Run());
    }
    // Has to wait until all packages are compiled: a cycle may cross packages, and the walk
    // follows resolved URLs.
    detail::CheckNoCycles(packages, out);
    return out;
}

}  // namespace tools::uipack
