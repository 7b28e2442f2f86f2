/*
 * Makes a single random choice in Start; without a renderer or any materials, the mesh keeps the
 * material it has.
 */
#include "battle/RandomTextureChange.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

void RandomTextureChange::Start() {
    auto* renderer = GetComponent<platform::engine::SkinnedMeshRenderer>();
    if (renderer == nullptr || Matr.empty()) {
        return;
    }
    renderer->material = Matr[static_cast<std::size_t>(
        platform::engine::Random::Range(0, static_cast<int>(Matr.size())))];
}
