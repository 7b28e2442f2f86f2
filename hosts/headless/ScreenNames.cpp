/*
 * Translates between the screen names that scripts use and the game's UIKey objects through one
 * fixed table. Names are compared by text, keys by address.
 */
#include "ScreenNames.h"

#include <array>

#include "ui/framework/UIKey.h"
#include "ui/framework/UINames.h"

namespace headless {

namespace {

// Built on the first call and kept until the process ends. It holds addresses and copies no key.
// The array size must equal the number of rows: missing rows would become entries with an empty
// name and a null key.
const std::array<ScreenNames::Entry, 12>& Table() {
    static const std::array<ScreenNames::Entry, 12> table = {{
        {"HALL_UI", &UINames::HALL_UI},
        {"MAPBIG_UI", &UINames::MAPBIG_UI},
        {"MAPSMALL_UI", &UINames::MAPSMALL_UI},
        {"PLAYERINFO_UI", &UINames::PLAYERINFO_UI},
        {"GAMESETTING_UI", &UINames::GAMESETTING_UI},
        {"WEAPON_UI", &UINames::WEAPON_UI},
        {"GAMEOVER_UI", &UINames::GAMEOVER_UI},
        {"RATE_UI", &UINames::RATE_UI},
        {"RANK_UI", &UINames::RANK_UI},
        {"LUCKDRAW_UI", &UINames::LUCKDRAW_UI},
        {"SEVENDAY_UI", &UINames::SEVENDAY_UI},
        {"QUITGAME_UI", &UINames::QUITGAME_UI},
    }};
    return table;
}

}  // namespace

std::span<const ScreenNames::Entry> ScreenNames::All() {
    return Table();
}

const UIKey* ScreenNames::Find(std::string_view name) {
    for (const Entry& entry : Table()) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    return nullptr;
}

// Compares addresses, so another UIKey object with the same text is not found; NameOf then falls
// back to that text.
bool ScreenNames::Contains(const UIKey& key) {
    for (const Entry& entry : Table()) {
        if (entry.key == &key) {
            return true;
        }
    }
    return false;
}

std::string ScreenNames::NameOf(const UIKey& key) {
    for (const Entry& entry : Table()) {
        if (entry.key == &key) {
            return std::string(entry.name);
        }
    }
    return key.key;
}

std::string ScreenNames::List() {
    std::string list;
    for (const Entry& entry : Table()) {
        if (!list.empty()) {
            list += ", ";
        }
        list += entry.name;
    }
    return list;
}

}  // namespace headless
