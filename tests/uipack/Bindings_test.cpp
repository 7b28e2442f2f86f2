// The generated binding classes over the compiled packages: every class is created as itself
// wherever its item appears (nested in another item, also of another package) and through its
// CreateInstance(), with every listed field bound; a part of the wrong kind fails construction.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/generated/Common/CommonBinder.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_AdIcon1.h"
#include "ui/generated/Common/UI_Bottom.h"
#include "ui/generated/Common/UI_Btn_Adicon.h"
#include "ui/generated/Common/UI_Btn_Adicon1.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_Btn_Back1.h"
#include "ui/generated/Common/UI_Btn_Close.h"
#include "ui/generated/Common/UI_Btn_GameWeapons.h"
#include "ui/generated/Common/UI_Btn_GoldDouble.h"
#include "ui/generated/Common/UI_Btn_H.h"
#include "ui/generated/Common/UI_Btn_H_Ad.h"
#include "ui/generated/Common/UI_Btn_L.h"
#include "ui/generated/Common/UI_Btn_L_Buy.h"
#include "ui/generated/Common/UI_Btn_Tap.h"
#include "ui/generated/Common/UI_Btn_Tap2.h"
#include "ui/generated/Common/UI_Btn_Tap3.h"
#include "ui/generated/Common/UI_Gold.h"
#include "ui/generated/Common/UI_Popup.h"
#include "ui/generated/Common/UI_Received.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Common/UI_Tips.h"
#include "ui/generated/GameSetting/GameSettingBinder.h"
#include "ui/generated/GameSetting/UI_GameSetting.h"
#include "ui/generated/GameSetting/UI_Setting.h"
#include "ui/generated/Hall/HallBinder.h"
#include "ui/generated/Hall/UI_Btn_Battle.h"
#include "ui/generated/Hall/UI_Btn_First_aid_kit.h"
#include "ui/generated/Hall/UI_Btn_Free_gold.h"
#include "ui/generated/Hall/UI_Btn_Grade.h"
#include "ui/generated/Hall/UI_Btn_Head_portrait.h"
#include "ui/generated/Hall/UI_Btn_Luck_draw.h"
#include "ui/generated/Hall/UI_Btn_Ranking.h"
#include "ui/generated/Hall/UI_Btn_Rate_us.h"
#include "ui/generated/Hall/UI_Btn_Setting.h"
#include "ui/generated/Hall/UI_Btn_Sign.h"
#include "ui/generated/Hall/UI_Btn_Weapons.h"
#include "ui/generated/Hall/UI_Hall.h"
#include "ui/generated/Hall/UI_HallBotton.h"
#include "ui/generated/Hall/UI_HallStreamer.h"
#include "ui/generated/Hall/UI_Hallgold.h"
#include "ui/generated/Hall/UI_Hallmiddle.h"
#include "ui/generated/Hall/UI_Halltop.h"
#include "ui/generated/Hall/UI_Halltopicon.h"
#include "ui/generated/Luckdraw/LuckdrawBinder.h"
#include "ui/generated/Luckdraw/UI_Draw2.h"
#include "ui/generated/Luckdraw/UI_Drawweapons.h"
#include "ui/generated/Luckdraw/UI_Luckdraw.h"
#include "ui/generated/Mapbig/MapbigBinder.h"
#include "ui/generated/Mapbig/UI_Ad_Map.h"
#include "ui/generated/Mapbig/UI_Btn_Map1.h"
#include "ui/generated/Mapbig/UI_Btn_Map2.h"
#include "ui/generated/Mapbig/UI_Btn_Map3.h"
#include "ui/generated/Mapbig/UI_Btn_Map4.h"
#include "ui/generated/Mapbig/UI_Btn_Map5.h"
#include "ui/generated/Mapbig/UI_Map2.h"
#include "ui/generated/Mapbig/UI_Map3.h"
#include "ui/generated/Mapbig/UI_Map4.h"
#include "ui/generated/Mapbig/UI_Mapbig.h"
#include "ui/generated/Mapbig/UI_Mapmiddle.h"
#include "ui/generated/Mapsmall/MapsmallBinder.h"
#include "ui/generated/Mapsmall/UI_Arrow.h"
#include "ui/generated/Mapsmall/UI_Btn_level.h"
#include "ui/generated/Mapsmall/UI_Mapmiddle.h"
#include "ui/generated/Mapsmall/UI_Mapsmall.h"
#include "ui/generated/Mapsmall/UI_nav_level.h"
#include "ui/generated/Profile/ProfileBinder.h"
#include "ui/generated/Profile/UI_Btn_Head.h"
#include "ui/generated/Profile/UI_Btn_Headicon.h"
#include "ui/generated/Profile/UI_Name.h"
#include "ui/generated/Profile/UI_Profile.h"
#include "ui/generated/Profile/UI_ProfileInfo.h"
#include "ui/generated/Profile/UI_ProfileInfoGun.h"
#include "ui/generated/QuitGame/QuitGameBinder.h"
#include "ui/generated/QuitGame/UI_QuitGame.h"
#include "ui/generated/Ranking/RankingBinder.h"
#include "ui/generated/Ranking/UI_Ranking.h"
#include "ui/generated/Ranking/UI_Ranking_List.h"
#include "ui/generated/Ranking/UI_Ranking_List1.h"
#include "ui/generated/Ranking/UI_Ranking_Middle.h"
#include "ui/generated/Rateus/RateusBinder.h"
#include "ui/generated/Rateus/UI_Rateus.h"
#include "ui/generated/Rateus/UI_Rateus1.h"
#include "ui/generated/Settlement/SettlementBinder.h"
#include "ui/generated/Settlement/UI_Btn_Tryout.h"
#include "ui/generated/Settlement/UI_Get.h"
#include "ui/generated/Settlement/UI_Settlement.h"
#include "ui/generated/Sign/SignBinder.h"
#include "ui/generated/Sign/UI_Btn_Sign1.h"
#include "ui/generated/Sign/UI_Btn_Sign2.h"
#include "ui/generated/Sign/UI_Btn_Sign3.h"
#include "ui/generated/Sign/UI_Btn_Sign4.h"
#include "ui/generated/Sign/UI_Btn_Sign5.h"
#include "ui/generated/Sign/UI_Btn_Sign6.h"
#include "ui/generated/Sign/UI_Btn_Sign7.h"
#include "ui/generated/Sign/UI_Sign.h"
#include "ui/generated/Sign/UI_SignPanel.h"
#include "ui/generated/Weapons/UI_Btn_Weapons.h"
#include "ui/generated/Weapons/UI_Weapons.h"
#include "ui/generated/Weapons/WeaponsBinder.h"

#include "platform/engine/FileSystem.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/List.h"
#include "platform/uikit/ObjectFactory.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/UIError.h"

namespace {

using platform::engine::FileSystem;
using platform::uikit::Component;
using platform::uikit::Element;
using platform::uikit::Package;
using platform::uikit::PackageData;
using platform::uikit::UIError;
using testing::HasSubstr;

// RegisterAll loads each of these, and Address turns a name into the package's address and file
// path. "Loding" is loaded like the rest, but RegisterAll runs no binder for it and Cases() has no
// row for it, so the list has fourteen names against thirteen BindAll() calls.
const char* const kPackages[] = {"Common",      "Hall",    "Mapbig",     "Mapsmall", "Profile",
                                 "GameSetting", "Weapons", "Settlement", "Rateus",   "Ranking",
                                 "Luckdraw",    "Sign",    "QuitGame",   "Loding"};

// The same string serves as the address given to Package::AddPackage and as the stem of the
// compiled file's path, so "Hall" becomes "Assets/FGUI/Res/Hall" in both places. It is not the
// name that Package::RemovePackage takes below, which is plain "Hall".
std::string Address(std::string_view name) {
    return std::string("Assets/FGUI/Res/") + std::string(name);
}

// Reads the file from disk on every call and returns the parsed data by value, so a test may edit
// the parts of its copy without touching what another call returns. The edits have to be made
// before the data is handed to AddPackage.
PackageData ReadCompiled(std::string_view name) {
    // WAVESHOT_ASSET_DIR has to be a macro that expands to a string literal, because it is joined
    // to "/" by literal concatenation. For "Hall" the path ends in
    // "/Assets/FGUI/Res/Hall_fui.bytes".
    const std::string file = std::string(WAVESHOT_ASSET_DIR "/") + Address(name) + "_fui.bytes";
    const auto bytes = FileSystem::ReadAllBytes(file);
    // The view is built with an explicit length, so zero bytes inside the binary data do not cut
    // it short. It only borrows from bytes, which therefore has to stay a named local until
    // Deserialize has returned.
    return PackageData::Deserialize(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
}

// Used by the test that walks all of Cases(), where an item of one package can hold classes of
// another: Common::UI_AdIcon1, for example, is looked for inside "Mapsmall/Mapsmall". The other
// tests set up only Common and Hall, or just a binder, by themselves.
void RegisterAll() {
    for (const char* name : kPackages) {
        Package::AddPackage(Address(name), ReadCompiled(name));
    }
    // Adding a package supplies the item data, while BindAll() supplies the generated classes.
    // Without a package's binder its items could not be expected to come out as their UI_ classes,
    // and FindInstance would have nothing to match. A new package with generated classes needs its
    // name in kPackages, a call here and rows in Cases().
    Common::CommonBinder::BindAll();
    Hall::HallBinder::BindAll();
    Mapbig::MapbigBinder::BindAll();
    Mapsmall::MapsmallBinder::BindAll();
    Profile::ProfileBinder::BindAll();
    GameSetting::GameSettingBinder::BindAll();
    Weapons::WeaponsBinder::BindAll();
    Settlement::SettlementBinder::BindAll();
    Rateus::RateusBinder::BindAll();
    Ranking::RankingBinder::BindAll();
    Luckdraw::LuckdrawBinder::BindAll();
    Sign::SignBinder::BindAll();
    QuitGame::QuitGameBinder::BindAll();
}

// One row of the table. The generated classes are different types, so each row hides its own
// behind three functions that speak only of Element. That lets a single loop build, recognise and
// inspect all the classes without knowing any of them.
struct BindingCase {
    // Qualified name such as "Mapbig::UI_Mapmiddle". The namespace is needed to tell rows apart,
    // since Mapsmall also has a UI_Mapmiddle. It is used as the trace text of failures.
    std::string name;
    // "Package/Item" of an item in which the class appears (itself for items used only at the
    // top level).
    std::string parent;
    // Builds the class on its own, outside any parent item. The result may be null, so the caller
    // checks it before dereferencing.
    std::function<std::shared_ptr<Element>()> createInstance;
    // Answers by dynamic_cast on a pointer, so another class gives false instead of an exception.
    // That makes it fit for probing each element during the search.
    std::function<bool(const Element&)> isClass;
    // Names of the fields that are null.
    std::function<std::vector<std::string>(Element&)> unbound;
};

// Works only inside the last lambda of BINDING, because it relies on the locals object and missing
// declared there. It expands to a whole if statement, which is why the rows write FIELD(a)
// FIELD(b) side by side: a comma between them would split them into separate macro arguments. A
// null m_Gold adds the text "m_Gold".
#define FIELD(f)               \
    if (object.f == nullptr) { \
        missing.push_back(#f); \
    }
// Namespace and class come as separate arguments so that both can be turned into text: Hall and
// UI_Hall give "Hall::UI_Hall". The last lambda casts to a reference, which throws std::bad_cast
// if the element is of another class, so isClass should hold before unbound is called. The cast to
// the concrete type is also what makes a misspelt or removed field a compile error.
#define BINDING(ns, cls, parent, fields)                                                     \
    BindingCase {                                                                            \
#ns "::" #cls, parent, [] { return std::shared_ptr<Element>(ns::cls::CreateInstance()); }, \
            [](const Element& e) { return dynamic_cast<const ns::cls*>(&e) != nullptr; },     \
            [](Element& e) {                                                               \
                auto& object = dynamic_cast<ns::cls&>(e);                                  \
                std::vector<std::string> missing;                                          \
                fields return missing;                                                     \
            } \
    }

// Every class and field of the binding tables.
const std::vector<BindingCase>& Cases() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The test is driven by these rows alone: a generated class without a row, or a
    // field without a FIELD, is simply not checked. The parent may lie several levels above the
    // class, as with Hall::UI_Btn_Battle, which is listed under "Hall/Hall" although UI_Hallmiddle
    // has the field for it.
    static const std::vector<BindingCase> cases = {
        // Common
        BINDING(Common, UI_AdIcon, "Common/TOP", FIELD(m_adBtn)),
        BINDING(Common, UI_AdIcon1, "Mapsmall/Mapsmall", FIELD(m_adBtn)),
        BINDING(Common, UI_Bottom, "Mapbig/Mapbig", FIELD(m_Bottom)),
        BINDING(Common, UI_Btn_Adicon, "Common/TOP", FIELD(m_Ad_icon) FIELD(m_MovieClip6)),
        BINDING(Common, UI_Btn_Adicon1, "Mapsmall/Mapsmall", FIELD(m_Ad_icon) FIELD(m_MovieClip7)),
        BINDING(Common, UI_Btn_Back, "Common/TOP", FIELD(m_Back)),
        BINDING(Common, UI_Btn_Back1, "Common/Received", FIELD(m_Back)),
        BINDING(Common, UI_Btn_Close, "GameSetting/GameSetting", FIELD(m_Btn_Close)),
        BINDING(Common, UI_Btn_GameWeapons, "Common/Btn_GameWeapons",
                FIELD(m_Weapons) FIELD(m_Price_Text) FIELD(m_C1)),
        BINDING(Common, UI_Btn_GoldDouble, "Settlement/Settlement",
                FIELD(m_Gold) FIELD(m_Double) FIELD(m_Movie)),
        BINDING(Common, UI_Btn_H, "Settlement/Settlement", FIELD(m_Btn_h)),
        BINDING(Common, UI_Btn_H_Ad, "Luckdraw/Luckdraw",
                FIELD(m_Btn_h) FIELD(m_Ads) FIELD(m_c1) FIELD(m_t0)),
        BINDING(Common, UI_Btn_L, "Settlement/Settlement", FIELD(m_Btn_L)),
        BINDING(Common, UI_Btn_L_Buy, "Weapons/Weapons", FIELD(m_Btn_L) FIELD(m_Gold)),
        BINDING(Common, UI_Btn_Tap, "Ranking/Ranking",
                FIELD(m_Btn_Tap) FIELD(m_Btn_Tap1) FIELD(m_Btn_Tap2) FIELD(m_Btn_Tap3) FIELD(m_c1)),
        BINDING(Common, UI_Btn_Tap2, "Ranking/Ranking", FIELD(m_title1)),
        BINDING(Common, UI_Btn_Tap3, "Ranking/Ranking", FIELD(m_title1)),
        BINDING(Common, UI_Gold, "Weapons/Weapons", FIELD(m_Gold) FIELD(m_Number_Text)),
        BINDING(Common, UI_Popup, "GameSetting/GameSetting", FIELD(m_Popup) FIELD(m_Popup1)),
        BINDING(Common, UI_Received, "Common/Received",
                FIELD(m_Btn_Back1) FIELD(m_Rewards) FIELD(m_Number_Text) FIELD(m_MovieClip3)
                    FIELD(m_received) FIELD(m_t0)),
        BINDING(Common, UI_TOP, "Mapbig/Mapbig",
                FIELD(m_Top_Bar) FIELD(m_Top_Text) FIELD(m_Btn_Back) FIELD(m_Btn_Adicon)),
        BINDING(Common, UI_Tips, "Common/Tips", FIELD(m_Tips) FIELD(m_Text)),
        // Hall
        BINDING(Hall, UI_Btn_Battle, "Hall/Hall",
                FIELD(m_Battle_Image) FIELD(m_Streamer) FIELD(m_Battle_Text)),
        BINDING(Hall, UI_Btn_First_aid_kit, "Hall/Hall",
                FIELD(m_Firstaidkit_Bar) FIELD(m_Firstaidkit_Text) FIELD(m_Firstaidkit_Image)
                    FIELD(m_Buy_Image)),
        BINDING(Hall, UI_Btn_Free_gold, "Hall/Hall",
                FIELD(m_Freegold_Image) FIELD(m_Freegold_Text)),
        BINDING(Hall, UI_Btn_Grade, "Hall/Hall",
                FIELD(m_Grade_bar) FIELD(m_Grade_Text) FIELD(m_Grade_Image) FIELD(m_Buy_Image)),
        BINDING(Hall, UI_Btn_Head_portrait, "Hall/Hall",
                FIELD(m_Pictureframe) FIELD(m_Headportrait)),
        BINDING(Hall, UI_Btn_Luck_draw, "Hall/Hall",
                FIELD(m_Luckdraw_Image) FIELD(m_Luckdraw_Text) FIELD(m_Red_dot) FIELD(m_c1)
                    FIELD(m_t0)),
        BINDING(Hall, UI_Btn_Ranking, "Hall/Hall", FIELD(m_Ranking_Image) FIELD(m_Ranking_Text)),
        BINDING(Hall, UI_Btn_Rate_us, "Hall/Hall", FIELD(m_Rateus_Image) FIELD(m_Rateus_Text)),
        BINDING(Hall, UI_Btn_Setting, "Hall/Hall", FIELD(m_Settingn_Image) FIELD(m_Setting_Text)),
        BINDING(Hall, UI_Btn_Sign, "Hall/Hall", FIELD(m_Sign_Image) FIELD(m_Sign_Text)),
        BINDING(Hall, UI_Btn_Weapons, "Hall/Hall", FIELD(m_Weapons_Image) FIELD(m_Weapons_Text)),
        BINDING(Hall, UI_Hall, "Hall/Hall",
                FIELD(m_Bg_01) FIELD(m_Hallmiddle) FIELD(m_Halltop) FIELD(m_HallBotton)
                    FIELD(m_t1)),
        BINDING(Hall, UI_HallBotton, "Hall/Hall",
                FIELD(m_Btn_Setting) FIELD(m_Btn_Rateus) FIELD(m_Btn_Freegold) FIELD(m_t1)),
        BINDING(Hall, UI_HallStreamer, "Hall/Hall", FIELD(m_t0)),
        BINDING(Hall, UI_Hallgold, "Hall/Hall", FIELD(m_Gold) FIELD(m_Gold_Text)),
        BINDING(Hall, UI_Hallmiddle, "Hall/Hall",
                FIELD(m_Btn_Battle) FIELD(m_Btn_Ranking) FIELD(m_Btn_Luckdraw) FIELD(m_Btn_sign)
                    FIELD(m_Btn_Weapons) FIELD(m_t0)),
        BINDING(Hall, UI_Halltop, "Hall/Hall",
                FIELD(m_Top_Bar) FIELD(m_Halltopicon) FIELD(m_Btn_Headportrait) FIELD(m_Name)),
        BINDING(Hall, UI_Halltopicon, "Hall/Hall",
                FIELD(m_Btn_Firstaidkit) FIELD(m_Btn_Grade) FIELD(m_Gold)),
        // Mapbig
        BINDING(Mapbig, UI_Ad_Map, "Mapbig/Mapbig", FIELD(m_Ad) FIELD(m_Text)),
        BINDING(Mapbig, UI_Btn_Map1, "Mapbig/Mapbig",
                FIELD(m_Map1_Image_disabled) FIELD(m_Map1_Image) FIELD(m_Panel_hui)
                    FIELD(m_Panel_hong) FIELD(m_Lock1) FIELD(m_Lock) FIELD(m_c1)),
        BINDING(Mapbig, UI_Btn_Map2, "Mapbig/Mapbig",
                FIELD(m_Map2_Image_disabled) FIELD(m_Map2_Image) FIELD(m_Panel_hui)
                    FIELD(m_Panel_hong) FIELD(m_Lock1) FIELD(m_Lock) FIELD(m_c1)),
        BINDING(Mapbig, UI_Btn_Map3, "Mapbig/Mapbig",
                FIELD(m_Map4_Image_disabled) FIELD(m_Map4_Image) FIELD(m_Panel_hui)
                    FIELD(m_Panel_hong) FIELD(m_Lock1) FIELD(m_Lock) FIELD(m_c1)),
        BINDING(Mapbig, UI_Btn_Map4, "Mapbig/Mapbig",
                FIELD(m_Map4_Image_disabled) FIELD(m_Map4_Image) FIELD(m_Panel_hui)
                    FIELD(m_Panel_hong) FIELD(m_Lock1) FIELD(m_Lock) FIELD(m_c1)),
        BINDING(Mapbig, UI_Btn_Map5, "Mapbig/Mapbig",
                FIELD(m_Map3_Image_Comingsoon) FIELD(m_Panel_hui)),
        BINDING(Mapbig, UI_Map2, "Mapbig/Mapbig", FIELD(m_Btn_Map2) FIELD(m_Ad_Map) FIELD(m_t0)),
        BINDING(Mapbig, UI_Map3, "Mapbig/Mapbig", FIELD(m_Btn_Map3) FIELD(m_Ad_Map) FIELD(m_t0)),
        BINDING(Mapbig, UI_Map4, "Mapbig/Mapbig", FIELD(m_Btn_Map4) FIELD(m_Ad_Map) FIELD(m_t0)),
        BINDING(Mapbig, UI_Mapbig, "Mapbig/Mapbig",
                FIELD(m_Bg_01) FIELD(m_Bottom) FIELD(m_Mapmiddle) FIELD(m_Top) FIELD(m_t0)),
        BINDING(Mapbig, UI_Mapmiddle, "Mapbig/Mapbig",
                FIELD(m_Btn_Map5) FIELD(m_Map4) FIELD(m_Map3) FIELD(m_Map2) FIELD(m_Btn_Map1)
                    FIELD(m_t0)),
        // Mapsmall
        BINDING(Mapsmall, UI_Arrow, "Mapsmall/Mapsmall",
                FIELD(m_Arrow_01h) FIELD(m_Arrow_01) FIELD(m_Arrow_02h) FIELD(m_Arrow_02)
                    FIELD(m_c1) FIELD(m_c2)),
        BINDING(Mapsmall, UI_Btn_level, "Mapsmall/Mapsmall",
                FIELD(m_Map_effect) FIELD(m_Map_selected) FIELD(m_Map_normat) FIELD(m_Map_disabled)
                    FIELD(m_c1) FIELD(m_t0)),
        BINDING(Mapsmall, UI_Mapmiddle, "Mapsmall/Mapsmall",
                FIELD(m_Arow_05) FIELD(m_Arow_06) FIELD(m_Arow_01) FIELD(m_Arow_02) FIELD(m_Arow_03)
                    FIELD(m_Arow_04) FIELD(m_Arow_07) FIELD(m_Arow_08) FIELD(m_Arow_09)
                        FIELD(m_Arrow) FIELD(m_Map_level1) FIELD(m_Map_level2) FIELD(m_Map_level3)
                            FIELD(m_Map_level4) FIELD(m_Map_level5) FIELD(m_Map_level6)
                                FIELD(m_Map_level7) FIELD(m_Map_level8) FIELD(m_Map_level9)
                                    FIELD(m_Map_level10) FIELD(m_Level)),
        BINDING(Mapsmall, UI_Mapsmall, "Mapsmall/Mapsmall",
                FIELD(m_Bg_02) FIELD(m_Bottom) FIELD(m_effect) FIELD(m_Mapsmall_middle) FIELD(m_Top)
                    FIELD(m_Nav_level1) FIELD(m_Nav_level2) FIELD(m_Nav_level3) FIELD(m_Nav_level4)
                        FIELD(m_Battle) FIELD(m_Btn_Adicon1) FIELD(m_c1) FIELD(m_t0)),
        BINDING(Mapsmall, UI_nav_level, "Mapsmall/Mapsmall",
                FIELD(m_Nav1_down) FIELD(m_Nav1_up) FIELD(m_Nav1_up1) FIELD(m_c1)),
        // Profile
        BINDING(Profile, UI_Btn_Head, "Profile/Profile",
                FIELD(m_Btn_Head) FIELD(m_Head) FIELD(m_Btn_Modify)),
        BINDING(Profile, UI_Btn_Headicon, "Profile/Profile",
                FIELD(m_Btn_Head) FIELD(m_Head) FIELD(m_c1)),
        BINDING(Profile, UI_Name, "Profile/Profile",
                FIELD(m_Name_Image) FIELD(m_Number_Text) FIELD(m_Name)),
        BINDING(Profile, UI_Profile, "Profile/Profile",
                FIELD(m_Top) FIELD(m_Bottom) FIELD(m_profileInfo) FIELD(m_profileGun) FIELD(m_t0)),
        BINDING(Profile, UI_ProfileInfo, "Profile/Profile",
                FIELD(m_Btn_Head) FIELD(m_Name) FIELD(m_Number_Text1) FIELD(m_Number_Text2)
                    FIELD(m_Number_Text3) FIELD(m_Profile) FIELD(m_Btn_H) FIELD(m_Btn_Headicon)
                        FIELD(m_Profile1) FIELD(m_c1)),
        BINDING(Profile, UI_ProfileInfoGun, "Profile/Profile", FIELD(m_Weapons)),
        // GameSetting
        BINDING(GameSetting, UI_GameSetting, "GameSetting/GameSetting",
                FIELD(m_Btn_Back) FIELD(m_Setting) FIELD(m_t0)),
        BINDING(GameSetting, UI_Setting, "GameSetting/GameSetting",
                FIELD(m_Popup) FIELD(m_Title) FIELD(m_Text) FIELD(m_Text1) FIELD(m_Text2)
                    FIELD(m_Text3) FIELD(m_Btn_H) FIELD(m_Btn_L) FIELD(m_Btn_GameSetting)
                        FIELD(m_Btn_GameSetting1) FIELD(m_Btn_GameSetting2) FIELD(m_Slider)
                            FIELD(m_back) FIELD(m_Setting)),
        // Weapons
        BINDING(Weapons, UI_Btn_Weapons, "Weapons/Weapons",
                FIELD(m_Btn_Weapons_down) FIELD(m_Btn_Weapons_up) FIELD(m_title_up) FIELD(m_Weapons)
                    FIELD(m_confirm) FIELD(m_title_down) FIELD(m_Weapons1) FIELD(m_c1) FIELD(m_t0)),
        BINDING(Weapons, UI_Weapons, "Weapons/Weapons",
                FIELD(m_Bg_01) FIELD(m_Top) FIELD(m_Bottom) FIELD(m_Weapons) FIELD(m_Panel_hong)
                    FIELD(m_Name_Text) FIELD(m_Gold) FIELD(m_effect) FIELD(m_Weapons1)
                        FIELD(m_Btn_L_Buy) FIELD(m_Btn_H) FIELD(m_Btn_L) FIELD(m_c1) FIELD(m_t0)
                            FIELD(m_t1)),
        // Settlement
        BINDING(Settlement, UI_Btn_Tryout, "Settlement/Settlement",
                FIELD(m_title1) FIELD(m_title2) FIELD(m_Icon) FIELD(m_C1)),
        BINDING(Settlement, UI_Get, "Settlement/Settlement", FIELD(m_Icon) FIELD(m_MovieClip8)),
        BINDING(Settlement, UI_Settlement, "Settlement/Settlement",
                FIELD(m_Btn_Tryout) FIELD(m_Btn_Hall) FIELD(m_Btn_H) FIELD(m_Btn_L) FIELD(m_Button)
                    FIELD(m_Text2) FIELD(m_Text3) FIELD(m_Top) FIELD(m_Text1) FIELD(m_Number_Text)
                        FIELD(m_Number_Text1) FIELD(m_Get) FIELD(m_Number_Text2)
                            FIELD(m_Btn_GoldDouble) FIELD(m_Middle) FIELD(m_c1) FIELD(m_t0)
                                FIELD(m_t1) FIELD(m_t2)),
        // Rateus
        BINDING(Rateus, UI_Rateus, "Rateus/Rateus", FIELD(m_Popup) FIELD(m_t0)),
        BINDING(Rateus, UI_Rateus1, "Rateus/Rateus",
                FIELD(m_Popup) FIELD(m_Title) FIELD(m_Text) FIELD(m_Text1) FIELD(m_Btn_Rateus1)
                    FIELD(m_Btn_Rateus2) FIELD(m_Btn_Rateus3) FIELD(m_Btn_Rateus4)
                        FIELD(m_Btn_Rateus5) FIELD(m_Btn_Rateus) FIELD(m_Btn_H) FIELD(m_Btn_Close)
                            FIELD(m_Text2) FIELD(m_Text3) FIELD(m_Rateus) FIELD(m_c1)),
        // Ranking
        BINDING(Ranking, UI_Ranking, "Ranking/Ranking",
                FIELD(m_Bottom) FIELD(m_Top) FIELD(m_Ranking_Middle) FIELD(m_Btn_Tap) FIELD(m_c1)
                    FIELD(m_t0)),
        BINDING(Ranking, UI_Ranking_List, "Ranking/Ranking",
                FIELD(m_List1) FIELD(m_Ranking_Text) FIELD(m_CountryFlag) FIELD(m_Head)
                    FIELD(m_Name_Text) FIELD(m_Number_Text) FIELD(m_c1)),
        BINDING(Ranking, UI_Ranking_List1, "Ranking/Ranking",
                FIELD(m_Ranking_Text) FIELD(m_CountryFlag) FIELD(m_Head) FIELD(m_Name_Text)
                    FIELD(m_Number_Text) FIELD(m_c1)),
        BINDING(Ranking, UI_Ranking_Middle, "Ranking/Ranking",
                FIELD(m_Ranking_List) FIELD(m_Ranking) FIELD(m_Text) FIELD(m_MovieClip2)
                    FIELD(m_Ranking_Middle) FIELD(m_c1)),
        // Luckdraw
        BINDING(Luckdraw, UI_Draw2, "Luckdraw/Luckdraw", FIELD(m_Drawicon) FIELD(m_Draw1)),
        BINDING(Luckdraw, UI_Drawweapons, "Luckdraw/Luckdraw",
                FIELD(m_Draw) FIELD(m_icon1) FIELD(m_icon2) FIELD(m_icon3) FIELD(m_icon4) FIELD(
                    m_icon5) FIELD(m_icon6) FIELD(m_icon7) FIELD(m_icon8) FIELD(m_Number_Text2)
                    FIELD(m_Number_Text4) FIELD(m_Number_Text6) FIELD(m_Number_Text8)),
        BINDING(Luckdraw, UI_Luckdraw, "Luckdraw/Luckdraw",
                FIELD(m_Top) FIELD(m_Gold) FIELD(m_Bottom) FIELD(m_Drawicon) FIELD(m_Btn_L)
                    FIELD(m_Btn_H_Ad) FIELD(m_t0)),
        // Sign
        BINDING(Sign, UI_Btn_Sign1, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign2, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign3, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign4, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign5, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign6, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Btn_Sign7, "Sign/Sign",
                FIELD(m_DAY) FIELD(m_Icon_Image) FIELD(m_Number) FIELD(m_c1)),
        BINDING(Sign, UI_Sign, "Sign/Sign", FIELD(m_BlackMask) FIELD(m_signPanel) FIELD(m_t1)),
        BINDING(Sign, UI_SignPanel, "Sign/Sign",
                FIELD(m_Btn_Sign1) FIELD(m_Btn_Sign2) FIELD(m_Btn_Sign3) FIELD(m_Btn_Sign4)
                    FIELD(m_Btn_Sign5) FIELD(m_Btn_Sign6) FIELD(m_Btn_Sign7) FIELD(m_Btn_Close)
                        FIELD(m_Sign_Text) FIELD(m_Sign_Text1) FIELD(m_MovieClip5)
                            FIELD(m_Dairyreward) FIELD(m_c1) FIELD(m_t0)),
        // QuitGame
        BINDING(QuitGame, UI_QuitGame, "QuitGame/QuitGame",
                FIELD(m_close) FIELD(m_quitGameBtn) FIELD(m_morGameBtn) FIELD(m_quitGameBtn1)
                    FIELD(m_morGameBtn1) FIELD(m_Title) FIELD(m_c1)),
    };
    return cases;
}

#undef BINDING
#undef FIELD

// Depth first; lists without children get one item of their default item, the way screens
// fill them, so classes used as list items are found too.
Element* FindInstance(Element& element, const BindingCase& c) {
    // The element itself is tested before its children. This is what makes rows work whose parent
    // is the class's own item, such as "Common/Tips": the root matches at once and nothing below
    // it is visited. The returned pointer does not own anything and is good only while the tree's
    // root is kept alive.
    if (c.isClass(element)) {
        return &element;
    }
    // Only a Component has children to search. Any other element that failed the class test is a
    // leaf, and its branch ends here.
    auto* component = dynamic_cast<Component*>(&element);
    if (component == nullptr) {
        return nullptr;
    }
    // A list with authored children is left as it is, and one without a default item has nothing
    // to create. The count check also keeps repeated searches of the same tree from piling up
    // items. Since the search can add children in this way, it takes the element by non-const
    // reference.
    if (auto* list = dynamic_cast<platform::uikit::List*>(component);
        list != nullptr && list->numChildren() == 0 && !list->defaultItem().empty()) {
        // Has to come before the loop below, which would otherwise see zero children and skip the
        // list. One item is enough, because the search needs only a single instance of the class.
        list->AddItemFromPool();
    }
    // Children are searched in index order and the first match ends the whole search. If the class
    // appears several times under the parent, only that first instance has its fields checked.
    for (int i = 0; i < component->numChildren(); ++i) {
        if (Element* found = FindInstance(*component->GetChildAt(i), c)) {
            return found;
        }
    }
    // Null means no match in this branch, which is normal for most inner calls: the caller goes on
    // with the next child. Only a null from the outermost call is an error, and the test reports
    // it.
    return nullptr;
}

// Checks two ways of creation for each row, since a class could work in one and not in the other:
// built by the package as part of a parent item, and built directly by its own CreateInstance(). A
// failed ASSERT ends the whole test, so the rows after it are not examined, whereas a failed
// EXPECT lets the loop go on.
TEST(Bindings, EveryClassIsBuiltNestedAndByCreateInstanceWithEveryFieldBound) {
    RegisterAll();
    for (const BindingCase& c : Cases()) {
        // Adds the class name to any failure reported in this round of the loop. The checks below
        // are the same for all rows and would not otherwise say which class they were about.
        SCOPED_TRACE(c.name);
        // Splits "Mapsmall/Mapsmall" at index 8 into substr(0, 8) and substr(9). The slash is
        // required: without one, find gives npos, npos + 1 wraps to 0, and both halves become the
        // full string, so "Tips" would ask for an item Tips in a package Tips.
        const auto slash = c.parent.find('/');
        const auto parent =
            Package::CreateObject(c.parent.substr(0, slash), c.parent.substr(slash + 1));
        // Fatal because the next line dereferences the parent. The parent also has to stay in
        // scope for the checks that follow, as nested points into its tree.
        ASSERT_NE(parent, nullptr) << c.parent;
        Element* nested = FindInstance(*parent, c);
        ASSERT_NE(nested, nullptr) << "no instance inside " << c.parent;
        // The list of names is compared with an empty one instead of testing a flag, so a failure
        // prints exactly which fields are null. The cast inside unbound cannot fail here, because
        // FindInstance returned an element that isClass accepted.
        EXPECT_THAT(c.unbound(*nested), testing::IsEmpty());

        // Second way: the same class without a parent. Nothing from the nested instance is reused,
        // so its fields have to be bound afresh.
        const std::shared_ptr<Element> created = c.createInstance();
        ASSERT_NE(created, nullptr);
        // If this fails the test goes on, and the next line then throws std::bad_cast from the
        // reference cast in unbound.
        EXPECT_TRUE(c.isClass(*created));
        EXPECT_THAT(c.unbound(*created), testing::IsEmpty());
    }
}

// Binding a class is not enough to create it: the item data has to be there too, and its absence
// is expected to show as a null result, not as an exception. The test needs to start with no
// Common package registered, since it removes none itself.
TEST(Bindings, CreateInstanceGivesNothingWithoutThePackage) {
    Common::CommonBinder::BindAll();
    EXPECT_EQ(Common::UI_Tips::CreateInstance(), nullptr);
}

// Fields bind by position: renaming the first two parts of the hall's middle block changes
// nothing about which element each field holds.
TEST(Bindings, FieldsFollowPositionsNotNames) {
    // The swap changes only the two names; position, kind and item of each part stay. If no item
    // were called "Hallmiddle" the loop would change nothing, and the name checks at the end would
    // fail instead of passing by accident.
    PackageData hall = ReadCompiled("Hall");
    for (auto& item : hall.items) {
        if (item.name == "Hallmiddle") {
            std::swap(item.parts[0].name, item.parts[1].name);
        }
    }
    Package::AddPackage(Address("Common"), ReadCompiled("Common"));
    // The edit has to be finished by now, as hall is moved from and must not be used afterwards.
    Package::AddPackage(Address("Hall"), std::move(hall));
    Common::CommonBinder::BindAll();
    Hall::HallBinder::BindAll();
    const auto middle = Hall::UI_Hallmiddle::CreateInstance();
    ASSERT_NE(middle, nullptr);
    // Child 0 was authored as Btn_Battle and is now called Btn_Ranking. Binding by position still
    // puts it in m_Btn_Battle, while binding by name would have picked child 1 and failed here.
    EXPECT_EQ(middle->m_Btn_Battle, middle->GetChildAt(0));
    // The crossed names are intended. They prove that the swap really reached the built objects,
    // without which the check above would say nothing about names.
    EXPECT_EQ(middle->m_Btn_Battle->name(), "Btn_Ranking");
    EXPECT_EQ(middle->m_Btn_Ranking->name(), "Btn_Battle");
    // m_Battle_Text is a field of the battle button's own class, so this shows that the renamed
    // element was still built and bound as that class.
    EXPECT_NE(middle->m_Btn_Battle->m_Battle_Text, nullptr);
}

// Sets two kinds of mismatch between data and class against each other: a part of the wrong kind
// has to stop construction with a UIError, while a part that is not there has to leave a null
// field and an otherwise usable object. Code that uses a bound field may therefore meet null when
// the data has fewer parts than the class.
TEST(Bindings, APartOfTheWrongKindFailsAndAMissingPartLeavesTheFieldEmpty) {
    PackageData wrong = ReadCompiled("Hall");
    // Copied before either version is edited, so each carries just one change. Taken after the
    // loop below, the copy would contain the image as well and the second half would fail for the
    // wrong reason.
    PackageData missing = wrong;
    for (auto& item : wrong.items) {
        if (item.name == "Halltopicon") {
            // The medical-kit button replaced by an image.
            item.parts[0].kind = platform::uikit::ElementKind::Image;
            // Drops the reference to the button item along with the kind, so that the part does
            // not claim to be an image and still name a button.
            item.parts[0].itemUrl.clear();
        }
    }
    for (auto& item : missing.items) {
        if (item.name == "Halltopicon") {
            // The last part is removed because fields bind by position. Removing the first would
            // move the others down by one, so m_Btn_Firstaidkit would meet the part meant for
            // m_Btn_Grade, and the test would show a wrong kind again instead of a missing part.
            item.parts.pop_back();
        }
    }
    Package::AddPackage(Address("Common"), ReadCompiled("Common"));
    Package::AddPackage(Address("Hall"), std::move(wrong));
    Hall::HallBinder::BindAll();
    try {
        Hall::UI_Halltopicon::CreateInstance();
        // Reached only if nothing was thrown. It records the failure without leaving the test, so
        // the missing-part half still runs. An exception of another type is not caught below and
        // fails the test through the framework.
        ADD_FAILURE() << "built with an image where a button belongs";
    } catch (const UIError& error) {
        // The message has to name both the field and the item, which is what someone needs to find
        // the mismatch in the data. Substring checks leave the rest of the wording free to change.
        EXPECT_THAT(error.what(), HasSubstr("m_Btn_Firstaidkit"));
        EXPECT_THAT(error.what(), HasSubstr("Halltopicon"));
    }

    // The faulty Hall has to be gone before the other version is added under the same address. The
    // binder is not run again, so the test also relies on the class registration outliving the
    // package's removal.
    ASSERT_TRUE(Package::RemovePackage("Hall"));
    Package::AddPackage(Address("Hall"), std::move(missing));
    const auto icons = Hall::UI_Halltopicon::CreateInstance();
    ASSERT_NE(icons, nullptr);
    EXPECT_NE(icons->m_Btn_Firstaidkit, nullptr);
    EXPECT_NE(icons->m_Btn_Grade, nullptr);
    // Only the field of the removed last part is null. The two checks before it show that the
    // earlier positions were not disturbed.
    EXPECT_EQ(icons->m_Gold, nullptr);
}

}  // namespace
