// Every clip the game names has a synthesised sound in the build's Audio/ folder: the audio
// manager's and the battle's clip lists, each catalogue weapon's fire and reload sounds, the
// battle's cues and every scene's ambient sounds.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sound_content_test {

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(SoundContentTest, EveryClipTheGameNamesHasItsSound) {
    const fs::path content = fs::path(WAVESHOT_SOURCE_DIR) / "content";
    std::set<std::string> names = {"Explosion",      "Pickup",        "Battle_Start",
                                   "Battle_Success", "Battle_Failed", "Boss_Spawn"};
    for (const char* list : {"resources/Music", "resources/Sounds"}) {
        for (const auto& entry : fs::directory_iterator(content / list)) {
            if (entry.path().extension() == ".clip") {
                names.insert(ReadJson(entry.path()).at("name").get<std::string>());
            }
        }
    }
    // Each document is held while its lists are walked.
    const nlohmann::json catalogue = ReadJson(content / "resources/Weapons/WeaponCatalogue.json");
    for (const auto& weapon : catalogue.at("weapons")) {
        const std::string name = weapon.at("displayName").get<std::string>();
        names.insert(name + " Fire");
        names.insert(name + " Reload");
    }
    const nlohmann::json battleWeapons = ReadJson(content / "scenes/PlayerWeapons.json");
    for (const auto& weapon : battleWeapons.at("weapons")) {
        const std::string name = weapon.at("name").get<std::string>();
        names.insert(name + " Fire");
        names.insert(name + " Reload");
    }
    for (const auto& entry : fs::directory_iterator(content / "scenes")) {
        // Layouts only: the folder also holds the weapon list and notes.
        if (entry.path().extension() != ".json" ||
            entry.path().filename() == "PlayerWeapons.json") {
            continue;
        }
        const nlohmann::json layout = ReadJson(entry.path());
        for (const char* key : {"firstSounds", "sounds"}) {
            if (layout.contains(key)) {
                for (const auto& sound : layout.at(key)) {
                    names.insert(sound.get<std::string>());
                }
            }
        }
        if (layout.contains("music")) {
            names.insert(layout.at("music").get<std::string>());
        }
    }
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        const fs::path sound = fs::path(WAVESHOT_ASSET_DIR) / "Audio" / (name + ".ogg");
        EXPECT_TRUE(fs::is_regular_file(sound) && fs::file_size(sound) > 100)
            << "no sound for the clip \"" << name << "\" (" << sound << ")";
    }
}

}  // namespace

}  // namespace sound_content_test
