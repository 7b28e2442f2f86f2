#pragma once

// Registers the component types that the battle's panels and the older windows name in their
// object descriptions: the engine's interface elements (button, image, toggle, group alpha,
// rectangle) and the battle's own behaviours. Types registered already are left as they are.
class BattleComponents {
public:
    static void RegisterAll();
};
