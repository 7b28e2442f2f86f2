#pragma once

#include <span>
#include <string>
#include <string_view>

class UIKey;

namespace headless {

// The screens of the game by the names of their UINames fields ("HALL_UI"), as scripts and
// traces write them.
class ScreenNames {
public:
    struct Entry {
        std::string_view name;
        const UIKey* key;
    };

    static std::span<const Entry> All();
    // Null for a name that is no UINames field.
    static const UIKey* Find(std::string_view name);
    static bool Contains(const UIKey& key);
    // The field name of a key of UINames, otherwise the key's own name.
    static std::string NameOf(const UIKey& key);
    // "HALL_UI, MAPBIG_UI, ..." for error messages.
    static std::string List();
};

}  // namespace headless
