#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Vector3.h"

namespace platform::engine {
class GameObject;
}

namespace platform::assets {

// A component of a described object: its registered type name and its parameters (the
// description's object minus "type"), handed to the type's factory.
struct PrefabComponent {
    std::string type;
    nlohmann::json params;
};

// One object of a description and its children.
struct PrefabNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    engine::Vector3 position = engine::Vector3::zero();
    engine::Vector3 rotation = engine::Vector3::zero();  // Euler angles in degrees
    engine::Vector3 scale = engine::Vector3::one();
    std::vector<PrefabComponent> components;
    std::vector<PrefabNode> children;
};

// A small JSON description of an object tree that can be instantiated into the scene:
//
//   { "name": "Flame", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "AudioSource", "loop": true } ],
//     "children": [ { "name": "Sparks" } ] }
//
// Every member is optional; unknown members and members of the wrong type are errors, so a
// misspelt field never goes unnoticed. Components are made by the factories registered with
// ComponentRegistry.
class PrefabDescription {
public:
    // Throws AssetError naming `source` and the offending member.
    static PrefabDescription Parse(std::string_view json, std::string_view source);

    const PrefabNode& root() const { return root_; }
    const std::string& source() const { return source_; }

    // Creates the tree (local position, rotation and scale as described) under `parent`, or in
    // the active scene. Every component type is checked before anything is created; a factory
    // that throws destroys what was created. Both fail with AssetError naming the source.
    engine::GameObject* Instantiate(engine::GameObject* parent = nullptr) const;

private:
    PrefabNode root_;
    std::string source_;
};

}  // namespace platform::assets
