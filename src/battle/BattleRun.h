#pragma once

#include <string>
#include <vector>

// Plays one battle on the running game: sets the battle selection, loads the map's battle
// scene, lets a scripted player (the kit's AimBot) play it and steps frames until the finish
// step has opened the settlement, or a frame limit is reached. Used by `waveshot battle`, the
// battle tests and the benchmark; the caller has started the game (or at least pointed the
// asset store at the content and registered the scenes).
class BattleRun {
public:
    struct Setup {
        std::string map = "ChooseMapBtn1";
        int level = 1;
        // "aim", "idle", "casual" or "skilled".
        std::string bot = "aim";
        // Game seconds after the battle's own clock before giving up.
        double graceSeconds = 30.0;
    };
    struct Result {
        std::string map;
        std::string scene;
        int level = 0;
        bool finished = false;
        bool success = false;
        int kills = 0;
        int headshots = 0;
        int coins = 0;
        // Game seconds from the scene's first frame to the end of the battle.
        double gameSeconds = 0.0;
        int frames = 0;
        // The battle's trace lines ("battle" and "player" entries), in order.
        std::vector<std::string> trace;

        // "map=ChooseMapBtn1 level=1 result=success kills=3 headshots=2 coins=600 time=21.4s"
        std::string Line() const;
    };

    // The map names the battle accepts ("ChooseMapBtn1" … "ChooseMapBtn5"; anything else
    // plays "ab").
    static bool IsKnownBot(const std::string& bot);

    // Makes the weapon catalogue when no one has (the lobby normally does at start-up).
    static void EnsureCatalogue();
    // Loads the battle scene and steps until it is built (its controller exists).
    static bool Enter(const Setup& setup);
    // Adds the scripted player to the battle's player.
    static void AttachBot(const std::string& bot);
    static Result Play(const Setup& setup);
};
