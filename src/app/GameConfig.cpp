/*
 * Holds one mutable set of store settings for the whole process and builds page addresses from it
 * on request. Setters replace the set, a process reset restores the defaults, and the page getters
 * fill in the application identifier at call time, so a changed identifier shows in the next
 * address without further work.
 */
#include "app/GameConfig.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Process.h"

namespace {

constexpr float kRealScreenWidth = 1334.0f;
constexpr std::string_view kApplicationIdToken = "{applicationId}";

// A function-local static is built on first use, so it is ready even if other static initialisers
// ask for it early.
GameConfig::StoreSettings& Current() {
    static GameConfig::StoreSettings settings = GameConfig::DefaultStoreSettings();
    return settings;
}

// Runs during static initialisation to add the reset hook once. The defaults live in a separate
// constant object, so edits to the current settings cannot alter what a reset restores.
const bool kResetRegistered = [] {
    platform::engine::Process::OnReset([] {
        GameConfig::realScreenWidth = kRealScreenWidth;
        Current() = GameConfig::DefaultStoreSettings();
    });
    return true;
}();

// Replaces every token in a copy, leaving the stored template intact. With the default identifier,
// a page ending in "id={applicationId}" comes out ending in "id=com.waveshot.game"; a page without
// the token is returned unchanged.
std::string Expand(const std::string& page) {
    std::string out = page;
    const std::string& id = Current().applicationId;
    // The search resumes after the inserted identifier, so an identifier that itself contained the
    // token could not cause an endless loop.
    for (std::size_t at = out.find(kApplicationIdToken); at != std::string::npos;
         at = out.find(kApplicationIdToken, at + id.size())) {
        out.replace(at, kApplicationIdToken.size(), id);
    }
    return out;
}

}  // namespace

float GameConfig::realScreenWidth = kRealScreenWidth;

const GameConfig::StoreSettings& GameConfig::DefaultStoreSettings() {
    static const StoreSettings defaults{
        "com.waveshot.game",
        "https://apps.example.com/store/apps/developer?id=Waveshot",
        "https://apps.example.com/store/apps/details?id={applicationId}",
        "https://store.example.net/developer/waveshot",
        "https://store.example.net/app/{applicationId}",
    };
    return defaults;
}

const GameConfig::StoreSettings& GameConfig::storeSettings() {
    (void)kResetRegistered;
    // This refers to the live settings, so a reference kept by a caller shows later changes.
    return Current();
}

void GameConfig::SetStoreSettings(StoreSettings settings) {
    Current() = std::move(settings);
}

void GameConfig::LoadStoreSettings(std::string_view json) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument(std::string("store settings are not valid JSON: ") + e.what());
    }
    if (!document.is_object()) {
        throw std::invalid_argument("store settings must be a JSON object");
    }
    // Members are written to a copy that replaces the current settings only after the whole loop
    // succeeds; a bad third member therefore discards the first two as well.
    StoreSettings next = Current();
    for (const auto& [key, value] : document.items()) {
        // Picks the field that matches the member name; null marks an unknown name, which is
        // refused before its value is looked at.
        std::string* field = key == "applicationId"             ? &next.applicationId
                             : key == "developerPage"           ? &next.developerPage
                             : key == "ratingPage"              ? &next.ratingPage
                             : key == "otherStoreDeveloperPage" ? &next.otherStoreDeveloperPage
                             : key == "otherStoreRatingPage"    ? &next.otherStoreRatingPage
                                                                : nullptr;
        if (field == nullptr) {
            throw std::invalid_argument("unknown store setting '" + key + "'");
        }
        if (!value.is_string()) {
            throw std::invalid_argument("store setting '" + key + "' must be a string");
        }
        *field = value.get<std::string>();
    }
    Current() = std::move(next);
}

std::string GameConfig::DeveloperPage() {
    return Expand(Current().developerPage);
}

std::string GameConfig::RatingPage() {
    return Expand(Current().ratingPage);
}

std::string GameConfig::OtherStoreDeveloperPage() {
    return Expand(Current().otherStoreDeveloperPage);
}

std::string GameConfig::OtherStoreRatingPage() {
    return Expand(Current().otherStoreRatingPage);
}
