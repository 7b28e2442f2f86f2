/*
 * Tests the profile screen: the player's name, numbers, head icon and weapon list, both without a
 * service and with one. The shared helpers are a template over the fixture, so the same steps run
 * on the offline and the online lobby. Tests prepare ArchiveData, open the screen, act through
 * UIDriver or taps, and then compare the fields with the archive to tell what is merely shown from
 * what is stored. Renaming online also counts the requests sent to the service, after Settle has
 * let the answers arrive.
 */
#include "ui/screens/PlayerInfoMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "ui/generated/Profile/UI_Btn_Head.h"
#include "ui/generated/Profile/UI_Btn_Headicon.h"
#include "ui/generated/Profile/UI_Name.h"
#include "ui/generated/Profile/UI_Profile.h"
#include "ui/generated/Profile/UI_ProfileInfo.h"
#include "ui/generated/Profile/UI_ProfileInfoGun.h"

#include "platform/engine/Trace.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIDriver.h"

namespace player_info_mediator_test {

namespace {

using platform::engine::FrameLoop;
using platform::uikit::UIDriver;

// An id without a table entry gives a readable placeholder, so a comparison fails with a clear
// text instead of following a null pointer.
std::string HeadAddress(int id) {
    const auto icon = DictManager::Get<config::headicon::HeadIconInfo>(id);
    return icon != nullptr ? "Assets/AddressableRes/ICON/" + icon->headIcon : "<no head>";
}

// Profile screen helpers shared by the offline and the online fixture.
template <typename Base>
class ProfileScreen : public Base {
protected:
    // Base is a template parameter, so inherited members are not found by their plain names:
    // this-> defers the lookup until Base is known, and the word template tells the compiler that
    // the < opens an argument list.
    PlayerInfoMediator& OpenProfile() {
        this->CloseIfOpen(UINames::PLAYERINFO_UI);
        return this->template Open<PlayerInfoMediator>(UINames::PLAYERINFO_UI);
    }
    static platform::uikit::TextInput& NameInput(PlayerInfoMediator& m) {
        return *m.info().m_Name->m_Name;
    }
    // Types `text` into the emptied name field and leaves it, as a player does.
    static void Rename(PlayerInfoMediator& m, const std::string& text) {
        // Emptying, typing and leaving must stay in this order. The name tests look at the result
        // after the field has been left, when the whole text is in place.
        platform::uikit::TextInput& input = NameInput(m);
        input.SetText("");
        UIDriver::Type(input, text);
        UIDriver::Leave(input);
    }
    // The chooser's items: 'x' for the marked one, '.' for the others.
    static std::string Marks(PlayerInfoMediator& m) {
        std::string marks;
        // Despite its name this member is the list of choosable icons; the button that opens the
        // chooser is m_Btn_Head.
        platform::uikit::List& list = *m.info().m_Btn_Headicon;
        for (int i = 0; i < list.numChildren(); ++i) {
            auto* item = dynamic_cast<Profile::UI_Btn_Headicon*>(list.GetChildAt(i));
            marks += item->m_c1->selectedIndex() == 1 ? 'x' : '.';
        }
        return marks;
    }
    // Finds an icon's position in the table, or -1 for an unknown id. The tests use the position
    // as the index of the chooser's item, so both must keep the same order.
    static int IconRow(int id) {
        const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
        for (int i = 0; i < icons->Count(); ++i) {
            if (icons->ReadAt(i)->id == id) {
                return i;
            }
        }
        return -1;
    }
    // Builds the text that Marks should return: row 2 of 4 gives "..x.". The row must lie between
    // 0 and count - 1, so IconRow's -1 may not be passed on.
    static std::string MarkedAt(int row, int count) {
        std::string marks(static_cast<std::size_t>(count), '.');
        marks[static_cast<std::size_t>(row)] = 'x';
        return marks;
    }
};

using ProfileTest = ProfileScreen<lobbytest::LobbyScreenTest>;
using OnlineProfileTest = ProfileScreen<lobbytest::OnlineLobbyTest>;

TEST_F(ProfileTest, ShowsThePlayerWithAPlaceholderPlaceBeforeAnyOwnPlace) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetKillNum(321);
    archive.SetHeadshotNum(45);
    archive.SetSelfName("Sharpshot");
    PlayerInfoMediator& m = OpenProfile();
    EXPECT_EQ(m.view().m_Top->GetChild("Top_Text")->text(), "PROFILE");
    EXPECT_EQ(m.info().m_c1->selectedIndex(), 0);
    EXPECT_EQ(NameInput(m).text(), "Sharpshot");
    // The counter shows the length against the field's limit: Sharpshot has nine characters, and
    // the version with the exclamation mark typed below has ten.
    EXPECT_EQ(m.info().m_Name->m_Number_Text->text(), "9/12");
    EXPECT_EQ(m.info().m_Number_Text1->text(), "---");
    EXPECT_EQ(m.info().m_Number_Text2->text(), "321");
    EXPECT_EQ(m.info().m_Number_Text3->text(), "45");
    EXPECT_EQ(m.currentId, archive.GetPlayCurrentHeadIcon());
    EXPECT_EQ(m.info().m_Btn_Head->m_Head->icon(), HeadAddress(m.currentId));
    UIDriver::Type(NameInput(m), "Sharpshot!");
    EXPECT_EQ(m.info().m_Name->m_Number_Text->text(), "10/12");
}

TEST_F(ProfileTest, OfflineANewNameIsKeptInTheFieldOnly) {
    ArchiveData::GetInstance().SetSelfName("Sharpshot");
    PlayerInfoMediator& m = OpenProfile();
    Rename(m, "Newname");
    // Without a service the archive must keep the old name while the field goes on showing the new
    // one.
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), "Sharpshot");
    EXPECT_EQ(NameInput(m).text(), "Newname");
    // Shown again, the field is back to the stored name.
    OpenProfile();
    // The first reference is still used after reopening, so the test relies on the screen keeping
    // the same mediator object.
    EXPECT_EQ(NameInput(m).text(), "Sharpshot");
}

TEST_F(ProfileTest, AMarkedIconIsStoredOnlyWhenConfirmed) {
    PlayerInfoMediator& m = OpenProfile();
    const int a = m.currentId;
    const auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    const int count = icons->Count();
    // Takes the icon after the current one and wraps at the end: with five icons and the current
    // one in row 4, (4 + 1) % 5 gives row 0. The table needs at least two icons for b to differ
    // from a.
    const int rowB = (IconRow(a) + 1) % count;
    const int b = icons->ReadAt(rowB)->id;

    Tap(m.info().m_Btn_Head);
    EXPECT_EQ(m.info().m_c1->selectedIndex(), 1);
    EXPECT_EQ(Marks(m), MarkedAt(IconRow(a), count));
    Tap(m.info().m_Btn_Headicon->GetChildAt(rowB));
    // Tapping an item moves the mark and selectId; nothing has been stored at this point, which
    // the back press below then shows.
    EXPECT_EQ(m.selectId, b);
    EXPECT_EQ(Marks(m), MarkedAt(rowB, count));

    // Back from the chooser leaves the whole screen and keeps icon A.
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::PLAYERINFO_UI));
    EXPECT_TRUE(Shown(UINames::HALL_UI));
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfHeadSpriteIndex(), a);
    PlayerInfoMediator& again = OpenProfile();
    EXPECT_EQ(again.info().m_c1->selectedIndex(), 0);
    // Reopening starts again from the stored icon, so the mark left on b is forgotten.
    EXPECT_EQ(again.selectId, a);

    Tap(again.info().m_Btn_Head);
    Tap(again.info().m_Btn_Headicon->GetChildAt(rowB));
    // This tap confirms the choice. It returns to page 0 and takes b into the archive, currentId
    // and the head shown on the profile.
    Tap(again.info().m_Btn_H);
    EXPECT_EQ(again.info().m_c1->selectedIndex(), 0);
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfHeadSpriteIndex(), b);
    EXPECT_EQ(again.currentId, b);
    EXPECT_EQ(again.info().m_Btn_Head->m_Head->icon(), HeadAddress(b));
}

TEST_F(ProfileTest, TheWeaponListMarksOwnedWeaponsAndStockedPacks) {
    ArchiveData& archive = ArchiveData::GetInstance();
    const WeaponManager& manager = *WeaponManager::Instance;
    // Stock 0 and 2 cover both states of the grenade and health packs. The numbers are set before
    // the screen opens so that the list is filled from them.
    for (const int stock : {0, 2}) {
        SCOPED_TRACE(stock);
        archive.SetGrenadeNum(stock);
        archive.SetHealthNum(stock);
        PlayerInfoMediator& m = OpenProfile();
        platform::uikit::List& list = *m.view().m_profileGun->m_Weapons;
        // The list must have one row per weapon in the manager's order, since the loop pairs them
        // by index. Stopping on a different count keeps that index in range.
        ASSERT_EQ(list.numChildren(), static_cast<int>(manager.weapons.size()));
        for (int i = 0; i < list.numChildren(); ++i) {
            const WeaponItem& weapon = manager.weapons[static_cast<std::size_t>(i)];
            auto* item = dynamic_cast<platform::uikit::Button*>(list.GetChildAt(i));
            // The || binds tighter than the ?:, so packs of either kind are judged by stock and
            // the other weapons by their owned flag. With stock 0 a pack is expected on page 1,
            // with stock 2 on page 0.
            const bool owned = weapon.isGrenade || weapon.isHealth ? stock > 0 : weapon.owned;
            EXPECT_EQ(item->title(), weapon.displayName);
            EXPECT_EQ(item->icon(), weapon.shopGunSprite);
            EXPECT_EQ(item->GetController("c1")->selectedIndex(), owned ? 0 : 1)
                << weapon.displayName;
        }
    }
}

TEST_F(OnlineProfileTest, NamesOfThreeCharactersUpToTheFieldsMaximumAreSent) {
    PlayerInfoMediator& m = OpenProfile();
    // Counts the rename requests traced so far. The number keeps growing over the test, so each
    // case compares it with the count taken just before.
    const auto sent = [] {
        const auto all = platform::engine::Trace::Details("backend.request");
        return std::count(all.begin(), all.end(), std::string("updateDisplayName"));
    };
    // The order of the cases matters. The first "abc" is stored, which makes the second one equal
    // to the current name, so nothing is sent. "ab" is one character short, Twelve_Chars fills the
    // limit of 12 exactly, and the empty text is refused.
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"ab", false}, {"abc", true}, {"abc", false}, {"Twelve_Chars", true}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken before the rename, because a refused text must leave exactly this name in the
        // archive.
        const std::string before = ArchiveData::GetInstance().GetSelfName();
        const auto requests = sent();
        Rename(m, c.typed);
        Settle();
        EXPECT_EQ(sent(), requests + (c.taken ? 1 : 0));
        EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), c.taken ? c.typed : before);
    }
    // A text longer than the field allows (pasted past its limit) is refused too.
    NameInput(m).SetText("Thirteen_Char");
    UIDriver::Leave(NameInput(m));
    Settle();
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), "Twelve_Chars");
}

class RankedProfileTest : public OnlineProfileTest {
protected:
    // The last two numbers are kills and headshots. The rival's 90 headshots beat the player's 12,
    // while both have 0 kills, so the player is second on the headshot board.
    void AddPlayers() override {
        Rival("rival", "GB", "Top Gun", "", 0, 90);
        Own(0, 12);
    }
};

TEST_F(RankedProfileTest, TheHeadshotPlaceComesFromTheLoginsOwnPlace) {
    PlayerInfoMediator& m = OpenProfile();
    // The ranking screen is never opened here: the place is already known when the profile is
    // shown, unlike the "---" of the offline test.
    EXPECT_EQ(m.info().m_Number_Text1->text(), "2");
}

}  // namespace

}  // namespace player_info_mediator_test
