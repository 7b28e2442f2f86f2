/*
 * Decides what to buy from the weapon catalogue and the saved balance, then buys it by sending
 * scenario lines to the caller's step function. Plan only reads and returns names with prices;
 * Visit opens the screen, calls Plan with the current balance and works through the result in
 * order. After each purchase Visit compares the archive with what the plan promised, and throws at
 * the first difference. A throw ends the visit where it stands, without the steps that lead back
 * to the hall.
 */
#include "Shopper.h"

#include "ScenarioError.h"
#include "save/ArchiveData.h"
#include "save/WeaponItem.h"
#include "save/WeaponManager.h"

namespace headless {

namespace {

const std::vector<WeaponItem>& Catalogue() {
    if (WeaponManager::Instance == nullptr) {
        throw ScenarioError("expected the weapon catalogue, found none");
    }
    return WeaponManager::Instance->weapons;
}

// The weapons screen lists the catalogue without its second entry: entry 0 at position 0,
// entry i at position i - 1 after that.
std::string EntryPath(std::size_t entry) {
    // Entry 5 is at position 4. Entry 1 has no position of its own and would get that of entry 0,
    // so it must not be passed in.
    return "0/Weapons/Weapons/#" + std::to_string(entry == 0 ? 0 : entry - 1);
}

const WeaponItem* Equipped(const std::vector<WeaponItem>& catalogue) {
    const int id = ArchiveData::GetInstance().GetFirstWeaponIndex();
    for (const WeaponItem& item : catalogue) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// The first entry with the name wins, so purchases are told apart only as long as display names
// differ.
std::size_t IndexOf(const std::vector<WeaponItem>& catalogue, const std::string& name) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].displayName == name) {
            return i;
        }
    }
    throw ScenarioError("expected \"" + name + "\" in the weapon catalogue, found it gone");
}

}  // namespace

std::vector<Shopper::Purchase> Shopper::Plan(int coins) {
    const std::vector<WeaponItem>& catalogue = Catalogue();
    const ArchiveData& archive = ArchiveData::GetInstance();
    std::vector<Purchase> plan;
    // A price is what a player reads as how good a gun is.
    const WeaponItem* equipped = Equipped(catalogue);
    // With no equipped weapon in the catalogue the bar is 0, so a gun with any price above that
    // can qualify.
    const int carried = equipped != nullptr ? equipped->price : 0;
    const WeaponItem* gun = nullptr;
    // Starting at 2 leaves out the first two entries, among them the one the screen does not list.
    // With 2000 coins, a carried gun of 500 and others at 800, 1500 and 2500, the 1500 one is
    // picked. Of two guns at the same price the earlier stays, because a later one must cost more
    // to replace it.
    for (std::size_t i = 2; i < catalogue.size(); ++i) {
        const WeaponItem& item = catalogue[i];
        if (item.isGun && !item.isGrenade && !item.isHealth && !item.owned &&
            item.price > carried && item.price <= coins &&
            (gun == nullptr || item.price > gun->price)) {
            gun = &item;
        }
    }
    if (gun != nullptr) {
        plan.push_back({gun->displayName, gun->price});
        coins -= gun->price;
    }
    // Packs come after the gun and are paid from what it left: 500 coins remain of 2000 after a
    // gun of 1500, and a pack of 600 is then skipped.
    for (std::size_t i = 2; i < catalogue.size(); ++i) {
        const WeaponItem& item = catalogue[i];
        const bool out = (item.isGrenade && archive.GetGrenadeNum() == 0) ||
                         (item.isHealth && archive.GetHealthNum() == 0);
        if (out && item.price <= coins) {
            plan.push_back({item.displayName, item.price});
            coins -= item.price;
        }
    }
    return plan;
}

std::vector<Shopper::Purchase> Shopper::Visit(const Step& step) {
    step("tap 0/Hall/Hallmiddle/Btn_Weapons");
    step("until-shown 0/Weapons/Top/Btn_Back 5");
    ArchiveData& archive = ArchiveData::GetInstance();
    const std::vector<Purchase> plan = Plan(archive.GetPlayerMoney());
    // An empty plan skips the loop, and the visit just goes back to the hall.
    for (const Purchase& purchase : plan) {
        const std::vector<WeaponItem>& catalogue = Catalogue();
        // The plan holds names, not positions, so each purchase finds its own entry again.
        const std::size_t entry = IndexOf(catalogue, purchase.name);
        const WeaponItem& item = catalogue[entry];
        const int before = archive.GetPlayerMoney();
        // Entries past the first few are below the list's frame until a swipe brings them up.
        step("scroll-to " + EntryPath(entry));
        step("until-shown " + EntryPath(entry) + " 5");
        step("tap " + EntryPath(entry));
        step("until-shown 0/Weapons/Btn_L_Buy 2");
        step("tap 0/Weapons/Btn_L_Buy");
        // The balance must fall by exactly the planned price: 1000 coins less 300 must leave 700.
        // This catches both a tap that bought nothing and a price other than the catalogue's.
        if (archive.GetPlayerMoney() != before - purchase.price) {
            throw ScenarioError("expected buying \"" + purchase.name + "\" to cost " +
                                std::to_string(purchase.price) + " of " + std::to_string(before) +
                                " coins, found " + std::to_string(archive.GetPlayerMoney()) +
                                " left");
        }
        // Only a gun is equipped after buying. The saved first weapon must then be its id, which
        // is also what the next Plan compares prices against.
        if (item.isGun) {
            step("until-shown 0/Weapons/Btn_L 2");
            step("tap 0/Weapons/Btn_L");
            if (archive.GetFirstWeaponIndex() != item.id) {
                throw ScenarioError("expected \"" + purchase.name +
                                    "\" equipped after its purchase, found weapon " +
                                    std::to_string(archive.GetFirstWeaponIndex()));
            }
        }
    }
    step("tap 0/Weapons/Top/Btn_Back");
    // The hall may put its calendar up again: whoever plays on closes it.
    step("until-open HALL_UI 10");
    return plan;
}

}  // namespace headless
