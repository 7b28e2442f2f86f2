#pragma once

#include <string>
#include <vector>

#include "app/AssetInfo.h"

#include "platform/engine/Behaviour.h"

// A list of asset names placed in a scene; only scene data fills it.
class AssetCollection : public platform::engine::Behaviour {
public:
    // The component type name in object descriptions.
    static constexpr const char* kTypeName = "AssetCollection";

    // Registers the component for object descriptions:
    //   { "type": "AssetCollection", "typeName": "Gun", "assets": [ { "name": "AK47" } ] }
    // Both members are optional; any other member, or a member of the wrong type, is refused
    // with platform::assets::AssetError.
    static void RegisterComponentType();

    std::string typeName;
    std::vector<AssetInfo> assets;
};
