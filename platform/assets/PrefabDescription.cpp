/*
 * Turns JSON text into a tree of PrefabNode values, and that tree into live objects. Parse checks
 * the shape of the document while ReadNode recurses through it, so Instantiate can use the values
 * without checking them again. Instantiate then walks the tree in three passes: component types
 * are looked up, objects are created, and components are added. A failure in the last pass
 * destroys the new root before the error is passed on.
 */
#include "platform/assets/PrefabDescription.h"

#include <exception>

#include "platform/assets/AssetError.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace platform::assets {

namespace {

using nlohmann::json;

// The where argument is a path from the document root that grows during the descent, for example
// $.children[1].components[0].
[[noreturn]] void Fail(std::string_view source, const std::string& where, const std::string& why) {
    throw AssetError("Object description '" + std::string(source) + "': " + where + ": " + why);
}

engine::Vector3 ReadVector(const json& value, std::string_view source, const std::string& where) {
    if (!value.is_array() || value.size() != 3) {
        Fail(source, where, "expected an array of three numbers");
    }
    float v[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            Fail(source, where, "expected an array of three numbers");
        }
        v[i] = value[i].get<float>();
    }
    return {v[0], v[1], v[2]};
}

// Starts from the defaults in PrefabNode and overwrites only the members that are present. Each
// type is tested before get is called, so a wrong type is reported as an AssetError with its path
// and not as the JSON library's own exception.
PrefabNode ReadNode(const json& node, std::string_view source, const std::string& where) {
    if (!node.is_object()) {
        Fail(source, where, "expected an object");
    }
    PrefabNode out;
    for (const auto& [key, value] : node.items()) {
        const std::string at = where + "." + key;
        if (key == "name" || key == "tag") {
            if (!value.is_string()) {
                Fail(source, at, "expected a string");
            }
            (key == "name" ? out.name : out.tag) = value.get<std::string>();
        } else if (key == "layer") {
            // The range is tested on a long long before narrowing to int; 4294967301 would
            // otherwise be able to wrap to 5 and pass. 0 and 31 are accepted, -1 and 32 are not.
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > 31) {
                Fail(source, at, "expected an integer from 0 to 31");
            }
            out.layer = value.get<int>();
        } else if (key == "active") {
            if (!value.is_boolean()) {
                Fail(source, at, "expected true or false");
            }
            out.active = value.get<bool>();
        } else if (key == "position") {
            out.position = ReadVector(value, source, at);
        } else if (key == "rotation") {
            out.rotation = ReadVector(value, source, at);
        } else if (key == "scale") {
            out.scale = ReadVector(value, source, at);
        } else if (key == "components") {
            if (!value.is_array()) {
                Fail(source, at, "expected an array");
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const json& c = value[i];
                const std::string cat = at + "[" + std::to_string(i) + "]";
                // The order of these tests matters: indexing a const JSON object with a missing
                // key is undefined, so contains has to come before the lookup of the type.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string() ||
                    c["type"].get<std::string>().empty()) {
                    Fail(source, cat, "expected an object with a \"type\" string");
                }
                PrefabComponent component;
                component.type = c["type"].get<std::string>();
                // The parameters are a copy of the whole object with the type removed, so {
                // "type": "AudioSource", "loop": true } leaves { "loop": true } for the factory.
                component.params = c;
                component.params.erase("type");
                out.components.push_back(std::move(component));
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                Fail(source, at, "expected an array");
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                out.children.push_back(
                    ReadNode(value[i], source, at + "[" + std::to_string(i) + "]"));
            }
        } else {
            Fail(source, at, "unknown member");
        }
    }
    return out;
}

// Runs on instantiation and not in Parse, so a description can be parsed before its component
// types are registered. The first unknown type found, parents before children, ends the walk.
void CheckComponents(const PrefabNode& node, const std::string& source) {
    for (const auto& component : node.components) {
        if (!ComponentRegistry::Has(component.type)) {
            throw AssetError("Object description '" + source + "': object '" + node.name +
                             "' uses the unknown component type '" + component.type + "'");
        }
    }
    for (const auto& child : node.children) {
        CheckComponents(child, source);
    }
}

// Objects first (inactive ones already inactive), then their components, so a component's
// Awake sees its children and runs only on objects that are active.
engine::GameObject* CreateObjects(const PrefabNode& node, engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create(node.name, parent);
    object->SetTag(node.tag);
    object->SetLayer(node.layer);
    auto& transform = object->transform();
    transform.SetLocalPosition(node.position);
    transform.SetLocalEulerAngles(node.rotation);
    transform.SetLocalScale(node.scale);
    if (!node.active) {
        object->SetActive(false);
    }
    for (const auto& child : node.children) {
        CreateObjects(child, object);
    }
    return object;
}

void AddComponents(const PrefabNode& node, engine::GameObject& object) {
    for (const auto& component : node.components) {
        ComponentRegistry::Create(component.type, object, component.params);
    }
    // Pairs description i with child i of the object. This relies on CreateObjects having made the
    // children in the same order, and on the factories run so far not removing or reordering them.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        AddComponents(node.children[i], *object.GetChild(static_cast<int>(i)));
    }
}

}  // namespace

PrefabDescription PrefabDescription::Parse(std::string_view text, std::string_view source) {
    json document;
    // Converts the library's parse error so that malformed text and a wrong member both reach the
    // caller as AssetError.
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        throw AssetError("Object description '" + std::string(source) +
                         "' is not valid JSON: " + e.what());
    }
    PrefabDescription description;
    description.source_ = std::string(source);
    // The $ stands for the document root in the paths of error messages.
    description.root_ = ReadNode(document, source, "$");
    return description;
}

engine::GameObject* PrefabDescription::Instantiate(engine::GameObject* parent) const {
    // Stays outside the try block, since nothing exists yet to destroy and its message already
    // names the source.
    CheckComponents(root_, source_);
    engine::GameObject* root = CreateObjects(root_, parent);
    try {
        // Components are added only once the whole tree exists. If a factory throws, some objects
        // may already have theirs, so the catch block destroys from the root down and not just the
        // object that failed.
        AddComponents(root_, *root);
    } catch (const std::exception& e) {
        engine::Object::DestroyImmediate(root);
        throw AssetError("Object description '" + source_ +
                         "' could not be instantiated: " + e.what());
    }
    return root;
}

}  // namespace platform::assets
