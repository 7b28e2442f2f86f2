/*
 * Keeps one process-wide set of advertising settings, built from the defaults on first use and put
 * back to them by a process reset. Reads return the stored set itself, while writes replace it
 * whole. JSON input is checked member by member on a copy, which is stored once the entire
 * document has been accepted.
 */
#include "ads/AdSettings.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Process.h"

namespace {

AdSettings::Values& Stored() {
    static AdSettings::Values values = AdSettings::Defaults();
    // Registered on first access; before that there is nothing to restore, as the values begin as
    // the defaults.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Stored() = AdSettings::Defaults(); });
        return true;
    }();
    (void)registered;
    return values;
}

}  // namespace

const AdSettings::Values& AdSettings::Defaults() {
    static const Values defaults{
        "waveshot-mediation-app",
        {"waveshot-appopen-unit-0", "waveshot-appopen-unit-1"},
    };
    return defaults;
}

// The reference shows later Set, Load and reset changes; copy the values to keep them fixed.
const AdSettings::Values& AdSettings::Current() {
    return Stored();
}

void AdSettings::Set(Values values) {
    Stored() = std::move(values);
}

void AdSettings::Load(std::string_view json) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        // Translated so that callers handle one exception type for malformed text and for wrong
        // members.
        throw std::invalid_argument(std::string("ad settings are not valid JSON: ") + e.what());
    }
    if (!document.is_object()) {
        throw std::invalid_argument("ad settings must be a JSON object");
    }
    // With {"adUnitIds": ["a"], "appKey": 5} the ids reach this copy, then the key throws and the
    // stored set is untouched.
    Values next = Stored();
    for (const auto& [key, value] : document.items()) {
        if (key == "appKey") {
            if (!value.is_string()) {
                throw std::invalid_argument("ad setting 'appKey' must be a string");
            }
            next.appKey = value.get<std::string>();
        } else if (key == "adUnitIds") {
            if (!value.is_array()) {
                throw std::invalid_argument("ad setting 'adUnitIds' must be an array of strings");
            }
            std::vector<std::string> ids;
            for (const auto& id : value) {
                if (!id.is_string()) {
                    throw std::invalid_argument(
                        "ad setting 'adUnitIds' must be an array of strings");
                }
                ids.push_back(id.get<std::string>());
            }
            // Replaces the list instead of appending, so [] leaves no ids.
            next.adUnitIds = std::move(ids);
        } else {
            throw std::invalid_argument("unknown ad setting '" + key + "'");
        }
    }
    Stored() = std::move(next);
}
