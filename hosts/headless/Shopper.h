#pragma once

#include <functional>
#include <string>
#include <vector>

namespace headless {

// Spends coins between battles as a player would, on the weapons screen opened from the hall:
// the dearest gun it can afford that costs more than the one it carries (bought and equipped),
// then a grenade pack and a medical-kit pack when it has none left. It reads what the screen
// shows (names, prices, the balance) from the catalogue behind it and taps the screen's own
// list entries and buttons, so a screen that does not sell stops the session.
class Shopper {
public:
    // Runs one scenario line (tap, until-shown, ...) as the player's step; throws ScenarioError
    // when the step fails.
    using Step = std::function<void(const std::string& line)>;

    struct Purchase {
        std::string name;
        int price = 0;
    };

    // What a visit would buy with `coins`, cheapest decision first; empty when nothing is worth
    // the trip to the weapons screen.
    static std::vector<Purchase> Plan(int coins);
    // From the hall: opens the weapons screen, buys what Plan(balance) says, equips a bought gun
    // and goes back to the hall. Throws ScenarioError when a purchase does not go through.
    static std::vector<Purchase> Visit(const Step& step);
};

}  // namespace headless
