// The game's authored content, as compiled by the build: the tables decode into exactly the
// CSV sources, and every row of every table is consistent with the others and the catalogue.

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "config/ItemInfo.h"
#include "config/LanguageInfo.h"
#include "config/LuckDrawInfo.h"
#include "config/SevenDayInfo.h"
#include "tools/tablec/TableCompiler.h"

#include "platform/engine/FileSystem.h"
#include "platform/l10n/TranslationDocument.h"

namespace content_test {

namespace {

using config::headicon::HeadIconInfo;
using config::item::ItemInfo;
using config::language::LanguageInfo;
using config::luckdraw::LuckDrawInfo;
using config::sevenday::SevenDayInfo;
using platform::engine::FileSystem;

// Both roots come from build definitions. This one holds the built assets and kContent the
// authored sources, so the tests can compare the two sides. The order matters: kIcons is built
// from kAssets and must stay below it.
const std::string kAssets = WAVESHOT_ASSET_DIR;
const std::string kContent = std::string(WAVESHOT_SOURCE_DIR) + "/content";
// Icons are loaded by address: the icon prefix followed by the table's file name.
const std::string kIcons = kAssets + "/Assets/AddressableRes/ICON/";

// Loads the five compiled tables for each test and offers them as plain containers keyed the way
// the checks need them.
class Content : public testing::Test {
protected:
    void SetUp() override {
        for (const char* table :
             {"HeadIconInfo", "ItemInfo", "LanguageInfo", "LuckDrawInfo", "SevenDayInfo"}) {
            // Registration has to come before any GetList or Get call, and the table name is also
            // the name of its file.
            DictManager::AddConfig(table, FileSystem::ReadAllBytes(
                                              kAssets + "/Assets/Config/Dict/" + table + ".bytes"));
        }
    }

    // Copies the shared pointers into a vector, so rows can be indexed and counted and stay alive
    // independently of the list. The table must have been registered, because the list is
    // dereferenced without a check.
    template <typename T>
    static std::vector<std::shared_ptr<const T>> Rows() {
        std::vector<std::shared_ptr<const T>> rows;
        for (const auto& row : *DictManager::GetList<T>()) {
            rows.push_back(row);
        }
        return rows;
    }

    static std::map<int, std::shared_ptr<const ItemInfo>> Items() {
        std::map<int, std::shared_ptr<const ItemInfo>> items;
        for (const auto& row : Rows<ItemInfo>()) {
            // A repeated id would replace the earlier row here, so the map alone cannot reveal
            // duplicates; KeysAreUniqueInEveryTable looks for them in the raw rows.
            items[row->uniqueId] = row;
        }
        return items;
    }

    static std::map<std::string, std::shared_ptr<const LanguageInfo>> Texts() {
        std::map<std::string, std::shared_ptr<const LanguageInfo>> texts;
        for (const auto& row : Rows<LanguageInfo>()) {
            // Keyed by the text id that items refer to, not by the row's numeric uniqueId.
            texts[row->LanguageID] = row;
        }
        return texts;
    }
};

// Makes a decoded value printable in failure messages. Text types are converted explicitly because
// std::to_string accepts numbers only.
template <typename M>
std::string Show(const M& value) {
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, DictText>) {
        return std::string(value);
    } else {
        return std::to_string(value);
    }
}

// Compares a decoded field with its CSV cell by parsing the cell into the field's own type. A cell
// "007" therefore equals the int 7, while text must match character for character. A numeric cell
// that cannot be parsed throws, which fails the test.
template <typename M>
bool SameValue(const M& value, const std::string& cell) {
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, DictText>) {
        return value == cell;
    } else if constexpr (std::is_same_v<M, int>) {
        return value == std::stoi(cell);
    } else {
        // Exact equality is intended: the cell is parsed as a float, so a value stored as the same
        // float matches without a tolerance.
        return value == std::stof(cell);
    }
}

// Walks a compiled table and its CSV source side by side, using T::Fields() as the list of
// columns. The order of Fields() must therefore be the order of the CSV columns.
template <typename T>
void ExpectMatchesSource(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string file = kContent + "/config/" + name + ".csv";
    const auto rows = tools::tablec::ParseCsv(FileSystem::ReadAllText(file), file);
    auto list = DictManager::GetList<T>();
    ASSERT_NE(list, nullptr);
    // The first CSV row is the header, so a table of 8 records needs 9 rows. A mismatch leaves
    // this function only, and the caller goes on to the next table.
    ASSERT_EQ(static_cast<std::size_t>(list->Count()) + 1, rows.size());
    for (int r = 0; r < list->Count(); ++r) {
        const auto record = (*list)[r];
        const auto& cells = rows[static_cast<std::size_t>(r) + 1].cells;
        std::size_t column = 0;
        // Unpacks the tuple of field descriptors so that each one is checked with its own type.
        // The comma fold runs from left to right, which keeps the column counter in step with the
        // fields.
        std::apply(
            [&](const auto&... field) {
                const auto check = [&](const auto& f) {
                    // Reading through at() turns a row with too few cells into an exception
                    // instead of a read past its end.
                    EXPECT_TRUE(SameValue((*record).*f.member, cells.at(column)))
                        << "row " << r << " column " << f.name << ": decoded '"
                        << Show((*record).*f.member) << "', source '" << cells.at(column) << "'";
                    ++column;
                };
                (check(field), ...);
            },
            T::Fields());
    }
}

TEST_F(Content, CompiledTablesDecodeIntoTheSources) {
    ExpectMatchesSource<HeadIconInfo>("HeadIconInfo");
    ExpectMatchesSource<ItemInfo>("ItemInfo");
    ExpectMatchesSource<LanguageInfo>("LanguageInfo");
    ExpectMatchesSource<LuckDrawInfo>("LuckDrawInfo");
    ExpectMatchesSource<SevenDayInfo>("SevenDayInfo");
}

TEST_F(Content, KeysAreUniqueInEveryTable) {
    const auto expectUnique = [](const std::vector<int>& keys, const char* table) {
        // A set drops repeats, so the sizes differ when a key occurs twice: keys 1, 2, 2 give 2
        // against 3.
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size()) << table;
    };
    std::vector<int> keys;
    for (const auto& row : Rows<ItemInfo>())
        keys.push_back(row->uniqueId);
    expectUnique(keys, "ItemInfo");
    keys.clear();
    for (const auto& row : Rows<HeadIconInfo>())
        keys.push_back(row->uniqueId);
    expectUnique(keys, "HeadIconInfo");
    keys.clear();
    for (const auto& row : Rows<LanguageInfo>())
        keys.push_back(row->uniqueId);
    expectUnique(keys, "LanguageInfo");
    keys.clear();
    for (const auto& row : Rows<LuckDrawInfo>())
        keys.push_back(row->uniqueId);
    expectUnique(keys, "LuckDrawInfo");
    keys.clear();
    for (const auto& row : Rows<SevenDayInfo>())
        keys.push_back(row->uniqueId);
    expectUnique(keys, "SevenDayInfo");

    std::set<std::string> textKeys;
    for (const auto& row : Rows<LanguageInfo>()) {
        // LanguageInfo has a second key, the text id, which must be unique too. The second part of
        // insert's result is false when the id was already there.
        EXPECT_TRUE(textKeys.insert(row->LanguageID).second) << "repeated " << row->LanguageID;
        EXPECT_FALSE(row->CN.empty()) << row->LanguageID;
        EXPECT_FALSE(row->EN.empty()) << row->LanguageID;
    }
}

TEST_F(Content, EveryTextKeyTheGameUsesIsTranslated) {
    const auto texts = Texts();
    for (const char* key :
         {"m_day", "m_tomorrowGift", "m_rewardCountdown", "m_healthNotice", "m_moreGame",
          "m_quitGame", "m_backGame", "m_restartGame", "m_nextLevel", "m_notEnoughMoney"}) {
        EXPECT_EQ(texts.count(key), 1u) << key;
    }
    for (const char* key : {"m_day", "m_tomorrowGift", "m_rewardCountdown"}) {
        // The ASSERT protects the at() calls below, which would throw for a missing key.
        ASSERT_EQ(texts.count(key), 1u);
        // These texts are formatted with a value, so both languages need the placeholder or the
        // value would not appear.
        EXPECT_NE(texts.at(key)->CN.find("{0}"), std::string::npos) << key;
        EXPECT_NE(texts.at(key)->EN.find("{0}"), std::string::npos) << key;
    }
    for (const auto& [id, item] : Items()) {
        // An item's name is a key into the language table, not the text shown to the player.
        EXPECT_EQ(texts.count(item->itemName), 1u) << "item " << id << " name " << item->itemName;
        EXPECT_TRUE(FileSystem::IsFile(kIcons + item->icon)) << "item " << id << " " << item->icon;
    }
    // The language is fixed so that the expected string is known: with 2 the Chinese text is used,
    // and its {0} becomes 3.
    DictManager::SetGameLanguageSource([] { return 2; });
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", 3), "第3天");
}

// Checks the items against the weapon catalogue in both directions: each weapon item names a
// winnable weapon, and each winnable weapon has exactly one item.
TEST_F(Content, ItemsCoverEveryKindAndEveryWinnableWeapon) {
    std::map<int, int> kinds;
    std::set<std::string> coinIcons;
    for (const auto& [id, item] : Items()) {
        // The seven-day check below prices the types as 1 coins, 2 medical kits, 3 grenades and 4
        // weapons.
        EXPECT_GE(item->type, 1);
        EXPECT_LE(item->type, 4);
        ++kinds[item->type];
        if (item->type == 1) {
            coinIcons.insert(item->icon);
        }
    }
    // Indexing the map creates a zero for a type that no item has, so a missing kind fails the
    // comparison instead of throwing.
    EXPECT_GE(kinds[1], 3) << "coin rewards of several sizes";
    // Equal numbers mean that no two coin rewards share an icon.
    EXPECT_EQ(coinIcons.size(), static_cast<std::size_t>(kinds[1]));
    EXPECT_GE(kinds[2], 1);
    EXPECT_GE(kinds[3], 1);

    const auto catalogue = nlohmann::json::parse(
        FileSystem::ReadAllText(kContent + "/resources/Weapons/WeaponCatalogue.json"))["weapons"];
    std::map<std::string, nlohmann::json> byName;
    std::set<std::string> winnable;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const auto& weapon = catalogue[i];
        byName[weapon["displayName"]] = weapon;
        // Entries 0 and 1 are always owned; packs are bought, not won as weapons.
        if (i >= 2 && !weapon.value("isGrenade", false) && !weapon.value("isHealth", false)) {
            // The name is the key here because rewards reach the catalogue by name; the loop below
            // collects the rewarded names in the same form.
            winnable.insert(weapon["displayName"]);
        }
    }
    const auto texts = Texts();
    std::set<std::string> rewarded;
    for (const auto& [id, item] : Items()) {
        if (item->type != 4) {
            continue;
        }
        SCOPED_TRACE(item->itemName);
        const auto& text = texts.at(item->itemName);
        // Rewards are matched to the catalogue through the name text in the game's language.
        EXPECT_EQ(text->CN, text->EN);
        ASSERT_EQ(byName.count(text->EN), 1u) << "no catalogue weapon named " << text->EN;
        // This is the item's id field, which holds the catalogue id for a weapon, and not the
        // uniqueId that keys the map.
        EXPECT_EQ(item->id, byName[text->EN]["id"].get<int>());
        EXPECT_TRUE(winnable.count(text->EN)) << "not a weapon that can be won";
        EXPECT_TRUE(rewarded.insert(text->EN).second) << "two items for one weapon";
    }
    // Set equality catches a winnable weapon without an item, which the loop over items cannot
    // notice.
    EXPECT_EQ(rewarded, winnable);
}

TEST_F(Content, HeadIcons) {
    const auto rows = Rows<HeadIconInfo>();
    EXPECT_GE(rows.size(), 12u);
    std::set<int> ids;
    for (const auto& row : rows) {
        // Icon ids start at 50000.
        EXPECT_GT(row->id, 49999);
        EXPECT_EQ(row->uniqueId, row->id) << "icons are looked up by their id";
        EXPECT_TRUE(FileSystem::IsFile(kIcons + row->headIcon)) << row->headIcon;
        ids.insert(row->id);
    }
    EXPECT_TRUE(ids.count(50001)) << "the boards' no-avatar id";
    // Goes through the lookup by key as well, since the loop above only read the rows in order.
    EXPECT_NE(DictManager::Get<HeadIconInfo>(50001), nullptr);
}

// Proves that the rows' ranges split the draws 0 to 9999 without gaps or overlaps, and that each
// row's stopping angles land on its own slot.
TEST_F(Content, LuckyDrawCoversEveryDrawAndStopsOnItsSlot) {
    const auto rows = Rows<LuckDrawInfo>();
    ASSERT_EQ(rows.size(), 8u);
    const auto items = Items();
    // Holds for each draw the index of the row that wins it, with -1 for none so far.
    std::vector<int> owner(10000, -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(items.count(row->awardId), 1u);
        EXPECT_GT(row->count, 0);
        EXPECT_EQ(row->slot, static_cast<int>(i) + 1);
        const auto probability = row->ProbabilityRange();
        ASSERT_TRUE(probability);
        // The upper end is exclusive: ranges 0 to 500 and 500 to 1000 would meet without sharing a
        // draw. An empty range is rejected because its row could never win.
        EXPECT_LT(probability->first, probability->second);
        EXPECT_GE(probability->first, 0);
        EXPECT_LE(probability->second, 10000);
        // The EXPECTs above do not stop the test, so the bounds are clamped to keep a bad range
        // from indexing outside owner.
        for (int r = std::max(0, probability->first); r < std::min(10000, probability->second);
             ++r) {
            EXPECT_EQ(owner[static_cast<std::size_t>(r)], -1) << "draw " << r << " overlaps";
            owner[static_cast<std::size_t>(r)] = static_cast<int>(i);
        }
        // Slot k sits under the pointer at rotor angle 45·(k−1), ±22.5°.
        const auto angles = row->AngleRange();
        ASSERT_TRUE(angles);
        EXPECT_LE(angles->first, angles->second);
        // Both ends are included, so a range with equal ends still tests one angle.
        for (float a = angles->first; a <= angles->second; a += 0.5f) {
            const float z = std::fmod(std::fabs(a), 360.0f);
            // Adding half a slot centres each slot on its multiple of 45°. Angle 90 gives 112.5/45
            // = 2.5, so slot 3; angle 350 gives 372.5/45 = 8.27, and 8 wraps to 0, so slot 1. The
            // sign was dropped above, so -90 counts as 90.
            const int slot = static_cast<int>(std::floor((z + 22.5f) / 45.0f)) % 8 + 1;
            EXPECT_EQ(slot, row->slot) << "angle " << a;
        }
    }
    for (int r = 0; r < 10000; ++r) {
        // An ASSERT, so a gap is reported once at its first draw and not for each draw in it.
        ASSERT_NE(owner[static_cast<std::size_t>(r)], -1) << "draw " << r << " wins nothing";
    }
}

TEST_F(Content, SevenDaysGrowAndOneIsAWeapon) {
    const auto rows = Rows<SevenDayInfo>();
    ASSERT_EQ(rows.size(), 7u);
    const auto items = Items();
    const auto texts = Texts();
    // A reward's worth in coins, at the catalogue's prices.
    const auto catalogue = nlohmann::json::parse(
        FileSystem::ReadAllText(kContent + "/resources/Weapons/WeaponCatalogue.json"))["weapons"];
    double grenadeCoins = 0;
    double kitCoins = 0;
    std::map<std::string, int> weaponPrice;
    for (const auto& entry : catalogue) {
        // An entry's price buys a bundle, so it is divided by the number sold together. The price
        // is read as a double to keep the fraction: 500 for 3 would be 166.67 each.
        const double each =
            entry["price"].get<double>() / entry["grenadeBeSoldNum_Money"].get<int>();
        if (entry.value("isGrenade", false)) {
            grenadeCoins = each;
        } else if (entry.value("isHealth", false)) {
            kitCoins = each;
        } else {
            weaponPrice[entry["displayName"]] = entry["price"].get<int>();
        }
    }
    // The prices stay 0 when the catalogue has no such pack, which would make those rewards look
    // worthless below.
    ASSERT_GT(grenadeCoins, 0);
    ASSERT_GT(kitCoins, 0);
    int weapons = 0;
    // Starting at 0 means the first day must already be worth something.
    double lastWorth = 0;
    for (std::size_t day = 0; day < rows.size(); ++day) {
        const auto& row = rows[day];
        SCOPED_TRACE("day " + std::to_string(day + 1));
        ASSERT_EQ(items.count(row->rewardId), 1u);
        EXPECT_GT(row->rewardCount, 0);
        const auto& item = items.at(row->rewardId);
        double worth = 0;
        switch (item->type) {
            case 1:
                worth = row->rewardCount;
                break;
            case 2:
                worth = row->rewardCount * kitCoins;
                break;
            case 3:
                worth = row->rewardCount * grenadeCoins;
                break;
            case 4:
                ++weapons;
                EXPECT_EQ(row->rewardCount, 1);
                // The price is found in two steps, from the item's name key to its English text
                // and from there to the catalogue. A missing link makes at() throw.
                worth = weaponPrice.at(texts.at(item->itemName)->EN);
                break;
            default:
                ADD_FAILURE() << "item type " << item->type << " pays nothing";
        }
        // Strictly greater, so two days of equal worth fail as well.
        EXPECT_GT(worth, lastWorth) << "rewards grow day by day";
        lastWorth = worth;
    }
    // Together with the next check, this puts the week's single weapon on the last day.
    EXPECT_EQ(weapons, 1);
    EXPECT_EQ(items.at(rows.back()->rewardId)->type, 4) << "the weapon crowns the week";
}

TEST_F(Content, TranslationDocumentsParseAndAgree) {
    const std::string folder = kAssets + "/Assets/AddressableRes/Language/";
    const auto cn = platform::l10n::TranslationDocument::Load(folder + "cn.xml");
    const auto en = platform::l10n::TranslationDocument::Load(folder + "en.xml");
    EXPECT_EQ(cn.Language(), "cn");
    EXPECT_EQ(en.Language(), "en");
    EXPECT_GT(en.Count(), 0u);
    // Equal counts back up the one-way search below: if no entry is repeated, finding each English
    // entry in the Chinese document leaves no room for an extra Chinese one.
    ASSERT_EQ(cn.Count(), en.Count());
    for (const auto& entry : en.Entries()) {
        EXPECT_TRUE(cn.Find(entry.package, entry.component, entry.element))
            << entry.package << "/" << entry.component << "/" << entry.element;
        EXPECT_FALSE(entry.text.empty());
    }
}

TEST_F(Content, TranslationsNameTextPartsOfTheUiPackages) {
    // A translation applies only when its package, component and text part exist as written.
    const std::string ui = kContent + "/ui/";
    for (const char* language : {"cn", "en"}) {
        // Reads the authored documents, not the built ones used above, because the UI files they
        // are compared with are sources too.
        const auto document =
            platform::l10n::TranslationDocument::Load(kContent + "/l10n/" + language + ".xml");
        for (const auto& entry : document.Entries()) {
            const std::string file = ui + entry.package + "/" + entry.component + ".xml";
            SCOPED_TRACE(std::string(language) + ": " + file + " " + entry.element);
            pugi::xml_document item;
            ASSERT_TRUE(item.load_file(file.c_str())) << "no such UI component";
            // Looks among the direct children of the parts element. When the document, the element
            // or the name is absent, pugixml returns an empty node, which the ASSERT below
            // reports.
            const pugi::xml_node part =
                item.document_element().child("parts").find_child_by_attribute(
                    "name", entry.element.c_str());
            ASSERT_TRUE(part) << "no such part";
            // The part's tag gives its kind, so a part with the right name but another tag still
            // fails.
            EXPECT_STREQ(part.name(), "text") << "not a text part";
        }
    }
}

}  // namespace

}  // namespace content_test
