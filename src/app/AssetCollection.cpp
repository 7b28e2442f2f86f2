/*
 * Turns a JSON description into an AssetCollection component. The registered callback runs Parse
 * over the parameters, then adds the component and moves the parsed values into it. Parse throws
 * at the first thing it does not accept, so a partly read description never reaches a game object.
 */
#include "app/AssetCollection.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

using platform::assets::AssetError;

namespace {

// Returns the error instead of throwing it, so each `throw` stays visible where it happens; the
// component type name is put in front.
AssetError Bad(const std::string& why) {
    return AssetError(std::string(AssetCollection::kTypeName) + ": " + why);
}

struct Parsed {
    std::string typeName;
    std::vector<AssetInfo> assets;
};

// An empty object gives an empty collection, while null is refused. Names are kept in file order,
// and repeated or empty ones are not filtered out.
Parsed Parse(const nlohmann::json& params) {
    Parsed collection;
    if (!params.is_object()) {
        throw Bad("parameters must be an object");
    }
    for (const auto& [key, value] : params.items()) {
        if (key == "typeName") {
            if (!value.is_string()) {
                throw Bad("'typeName' must be a string");
            }
            collection.typeName = value.get<std::string>();
        } else if (key == "assets") {
            if (!value.is_array()) {
                throw Bad("'assets' must be an array");
            }
            for (const auto& entry : value) {
                // The order of the tests matters: `contains` must pass before `entry["name"]` is
                // read, as reading a missing key of a const JSON object is undefined. The size
                // test refuses extra members, such as { "name": "AK47", "count": 1 }.
                if (!entry.is_object() || entry.size() != 1 || !entry.contains("name") ||
                    !entry["name"].is_string()) {
                    throw Bad("each entry of 'assets' must be an object with one string 'name'");
                }
                collection.assets.push_back(AssetInfo{entry["name"].get<std::string>()});
            }
        } else {
            throw Bad("unknown member '" + key + "'");
        }
    }
    return collection;
}

}  // namespace

void AssetCollection::RegisterComponentType() {
    platform::assets::ComponentRegistry::Register(
        kTypeName, [](platform::engine::GameObject& object, const nlohmann::json& params) {
            // Checked before the component exists, so bad data leaves nothing behind.
            Parsed parsed = Parse(params);
            auto* collection = object.AddComponent<AssetCollection>();
            collection->typeName = std::move(parsed.typeName);
            collection->assets = std::move(parsed.assets);
        });
}
