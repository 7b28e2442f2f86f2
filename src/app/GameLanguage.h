#pragma once

// The language the game runs in, decided at boot from the device language. No value 0.
enum class GameLanguage {
    English = 1,
    ChineseSimplified = 2,
    ChineseTraditional = 3,
    Japanese = 4,
    Portuguese = 5
};
