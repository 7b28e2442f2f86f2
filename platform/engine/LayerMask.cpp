/*
 * Maps layer names to indices and back through a fixed table of 32 slots, and combines named
 * layers into a bit mask.
 */
#include "platform/engine/LayerMask.h"

#include <array>

namespace platform::engine {

namespace {
constexpr std::array<std::string_view, 32> kNames = [] {
    std::array<std::string_view, 32> names{};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Ground";
    names[9] = "Props";
    names[10] = "Pickup";
    names[11] = "Ladder";
    names[13] = "NPC";
    names[14] = "Projectile";
    names[25] = "TargetAim";
    names[27] = "Player";
    return names;
}();
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty views, so without this test an empty name would match slot 3, the
    // first gap.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < 32; ++i) {
        if (kNames[i] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? kNames[layer] : std::string_view();
}

std::int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::int32_t mask = 0;
    for (std::string_view name : names) {
        // An unknown name gives -1, which Of turns into 0. "Ground" and "Pickup" give 256 | 1024 =
        // 1280.
        mask |= Of(NameToLayer(name));
    }
    return mask;
}

}  // namespace platform::engine
