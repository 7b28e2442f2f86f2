#pragma once

#include <string>

// Address prefixes of assets that are completed at run time.
class Global {
public:
    // Head icons: + the icon's file name.
    static inline const std::string IconPath = "Assets/AddressableRes/ICON/";
    // Weapon models: + the weapon's display name + the model asset's file extension.
    static inline const std::string GunPath = "Assets/AddressableRes/GunPrefab/";
    // Flag images: + the country code + ".png".
    static inline const std::string CountryCodePath = "Assets/UI/CountryFlag/";
};
