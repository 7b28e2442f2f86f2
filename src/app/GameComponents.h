#pragma once

// Registers every component type that the content's object descriptions name (the boot
// object, the audio manager, asset collections, the older prompt panel and its frame, the
// advertising managers and the promotion feed). The program calls it at launch, and again after
// a process reset, which clears the registry.
class GameComponents {
public:
    static void RegisterAll();
};
