#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace platform::engine {

// A set of the 32 physics layers, one bit per layer. Layers have fixed names (below); queries
// take a mask, `LayerMask::Everything` by default.
//
//   0 "Default"  1 "TransparentFX"  2 "Ignore Raycast"  4 "Water"  5 "UI"
//   8 "Ground"   9 "Props"  10 "Pickup"  11 "Ladder"  13 "NPC"  14 "Projectile"
//  25 "TargetAim"  27 "Player"
class LayerMask {
public:
    static constexpr std::int32_t Everything = -1;
    static constexpr std::int32_t Nothing = 0;

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kGround = 8;
    static constexpr int kProps = 9;
    static constexpr int kPickup = 10;
    static constexpr int kLadder = 11;
    static constexpr int kNpc = 13;
    static constexpr int kProjectile = 14;
    static constexpr int kTargetAim = 25;
    static constexpr int kPlayer = 27;

    // -1 for a name without a layer.
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name or out of range.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static std::int32_t GetMask(std::initializer_list<std::string_view> names);

    static constexpr std::int32_t Of(int layer) {
        return layer >= 0 && layer < 32 ? static_cast<std::int32_t>(1u << layer) : 0;
    }
    static constexpr bool Contains(std::int32_t mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace platform::engine
