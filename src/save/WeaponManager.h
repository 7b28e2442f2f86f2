#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "save/WeaponItem.h"

#include "platform/engine/Behaviour.h"

// The weapon catalogue of the run: the ordered entries with prices, pack sizes and ownership,
// and the trial weapon of the running battle. Ownership is stored as one character per entry
// ("1" owned, "0" not) under the preference key "weapon".
//
// Catalogue order matters: entries 0 and 1 are always owned once a stored string is loaded,
// entry 1 is never listed, entry 3 is the trial fallback.
class WeaponManager : public platform::engine::Behaviour {
public:
    // The first manager created; a later one does not replace it. Null when none lives.
    static WeaponManager* Instance;

    // Text resource that holds the catalogue (JSON: {"weapons": [ {field: value, …}, … ]}).
    static constexpr const char* catalogueResource = "Weapons/WeaponCatalogue";
    static constexpr const char* ownershipKey = "weapon";

    std::vector<WeaponItem> weapons;
    // Display name of the trial weapon of the running battle; "null" when there is none.
    std::string tryWeaponName = "null";

    WeaponManager();
    ~WeaponManager() override;

    // Reads the catalogue text into `weapons`. A malformed catalogue is logged as an error and
    // leaves `weapons` unchanged; returns whether it was read.
    bool LoadCatalogue(std::string_view jsonText);
    // Parses catalogue text; on failure returns false with the reason in `error`.
    static bool ParseCatalogue(std::string_view jsonText, std::vector<WeaponItem>& out,
                               std::string& error);

    // Applies the stored ownership string to the catalogue (or, on a first run, marks every
    // entry from index 3 on not owned and stores the string).
    void InitWeapon();
    // Stores the ownership string, keeping any flags a longer stored string holds past the
    // catalogue; a change of a stored string raises the data version. With `isUpload` the cloud
    // record is then saved too.
    void Save2File(bool isUpload);
    std::string WeaponString() const;

    // The first entry with that display name, or null.
    WeaponItem* FindByDisplayName(std::string_view displayName);
    WeaponItem* FindById(int id);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
