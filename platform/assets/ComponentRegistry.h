#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::engine {
class GameObject;
}

namespace platform::assets {

// Factories that add a component of a named type to an object being instantiated from a
// description. The program registers its types at launch; a process reset clears them, like
// the scene builders.
class ComponentRegistry {
public:
    using Factory = std::function<void(engine::GameObject& object, const nlohmann::json& params)>;

    // Replaces an earlier factory of the same name.
    static void Register(std::string type, Factory factory);
    static bool Has(std::string_view type);
    // Throws AssetError when the type is unknown.
    static void Create(std::string_view type, engine::GameObject& object,
                       const nlohmann::json& params);
};

}  // namespace platform::assets
