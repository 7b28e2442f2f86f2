#pragma once

#include <string>
#include <string_view>
#include <vector>

// The advertising settings: the mediation service's application key and the app-open unit ids.
// Defaults built in, replaceable at start-up (Set / Load) and restored by a process reset.
class AdSettings {
public:
    struct Values {
        std::string appKey;
        // Empty entries are allowed and skipped; an entry's index is its unit's layer.
        std::vector<std::string> adUnitIds;
    };

    static const Values& Defaults();
    static const Values& Current();
    static void Set(Values values);
    // Applies a JSON object with the members "appKey" (string) and "adUnitIds" (array of
    // strings); members left out keep their value. Anything else is refused with
    // std::invalid_argument and changes nothing.
    static void Load(std::string_view json);
};
