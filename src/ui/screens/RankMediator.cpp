/*
 * Fills the rankings screen from the boards BackendManager holds and from the player's archive.
 * Opening a tab leads either straight to ShowBoard, when the board needs no download, or to a
 * download whose event comes back through OnLeaderBoardChanged. ShowBoard draws the player's own
 * row, copies the board into leaderBoardInfoList and sets the list's length; RenderRow then fills
 * a row from that copy by index. Flags and heads both go through ShowPicture, which shares one
 * picture store and one address buffer between the rows.
 */
#include "ui/screens/RankMediator.h"

#include <charconv>
#include <stdexcept>

#include "app/Global.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_Btn_Tap.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Ranking/UI_Ranking.h"
#include "ui/generated/Ranking/UI_Ranking_List1.h"
#include "ui/generated/Ranking/UI_Ranking_Middle.h"
#include "ui/screens/AdsPromotionMeditor.h"
#include "ui/screens/ScreenFit.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

using platform::uikit::EventListener;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

// Null when the top bar is not the Common component, so each caller tests the result before using
// it.
Common::UI_TOP* TopOf(Ranking::UI_Ranking& view) {
    return dynamic_cast<Common::UI_TOP*>(view.m_Top);
}

Common::UI_Btn_Tap* TabsOf(Ranking::UI_Ranking& view) {
    return dynamic_cast<Common::UI_Btn_Tap*>(view.m_Btn_Tap);
}

void SetText(platform::uikit::Component& row, const char* part, std::string_view text) {
    if (platform::uikit::Element* element = row.GetChild(part)) {
        element->SetText(text);
    }
}

// A number as text without a heap string.
void SetNumber(platform::uikit::Component& row, const char* part, int value) {
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11. to_chars writes
    // no terminator, so the length comes from the end pointer it returns.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    SetText(row, part, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Medal pages 0..2 for places 1..3; page 3 for every other place.
void ShowMedal(platform::uikit::Component& row, int rank) {
    if (platform::uikit::Controller* page = row.GetController("c1")) {
        // Place 2 gives page 1; place 57, and also 0 or a negative place, gives page 3.
        page->SetSelectedIndex(rank >= 1 && rank <= 3 ? rank - 1 : 3);
    }
}

}  // namespace

// The set is static, so it outlives a process reset; comparing the stored generation with the
// current one makes the first call after a reset read the flag resources again. Otherwise the
// stored set is returned without loading anything.
const std::set<std::string, std::less<>>& RankMediator::KnownCountryCodes() {
    static std::set<std::string, std::less<>> codes;
    static unsigned generation = ~0u;
    if (generation != platform::engine::Process::Generation()) {
        generation = platform::engine::Process::Generation();
        codes.clear();
        for (const auto& picture : platform::assets::Resources::LoadAll(
                 kFlagResources, platform::assets::AssetKind::Image)) {
            codes.insert(picture->name());
        }
    }
    return codes;
}

// Casts the root on the first call and keeps the pointer. A root of another type throws
// std::logic_error instead of handing out a null view.
Ranking::UI_Ranking& RankMediator::view() {
    if (_view == nullptr) {
        _view = dynamic_cast<Ranking::UI_Ranking*>(__view);
        if (_view == nullptr) {
            throw std::logic_error("the rankings screen's root is not the Ranking component");
        }
    }
    return *_view;
}

Ranking::UI_Ranking_Middle& RankMediator::middle() {
    return *view().m_Ranking_Middle;
}

FGUIMediator::Animations RankMediator::GetShowAnimation() {
    return {view().m_t0};
}

// [SECTION] Init, show and hide

void RankMediator::OnInit() {
    if (Common::UI_TOP* top = TopOf(view())) {
        AdsPromotionMeditor::AttachTo(top->m_Btn_Adicon);
    }
}

void RankMediator::OnShow() {
    backKey_.Arm();
    ScreenFit::Apply(middle());
    if (Common::UI_TOP* top = TopOf(view())) {
        top->m_Top_Text->SetText("RANK");
        top->m_Btn_Back->onClick().Set(
            EventListener::Callback0::Bind<&RankMediator::OnClickBack>(this));
    }
    platform::uikit::List& list = *middle().m_Ranking_List;
    list.SetVirtual();
    // The renderer has to be set before OnClickKills at the end of this method, because a board
    // that is already stored sets the list's length at once and its rows need RenderRow.
    list.SetItemRenderer(platform::uikit::List::ItemRenderer::Bind<&RankMediator::RenderRow>(this));
    if (Common::UI_Btn_Tap* tabs = TabsOf(view())) {
        tabs->m_Btn_Tap->onClick().Set(
            EventListener::Callback0::Bind<&RankMediator::OnClickKills>(this));
        tabs->m_Btn_Tap1->onClick().Set(
            EventListener::Callback0::Bind<&RankMediator::OnClickHeadShots>(this));
    }
    const auto onBoard = Callback<>::Bind<&RankMediator::OnLeaderBoardChanged>(this);
    // Removing before adding keeps a single registration even if the screen is shown twice without
    // OnHide between; two registrations would draw the board twice for one event.
    Bus().RemoveEventListener(EventStringEnum::OnBackendLeaderBoardChanged, onBoard);
    Bus().AddEventListener(EventStringEnum::OnBackendLeaderBoardChanged, onBoard);
    OnClickKills();
}

void RankMediator::OnHide() {
    // Names the same method and object as OnShow did, which is how the dispatcher can match the
    // listener. Left registered, it would go on drawing boards for a hidden screen.
    Bus().RemoveEventListener(EventStringEnum::OnBackendLeaderBoardChanged,
                              Callback<>::Bind<&RankMediator::OnLeaderBoardChanged>(this));
}

// [SECTION] Tabs

void RankMediator::OnClickKills() {
    OpenTab(LeaderBoardType::Kill);
}

void RankMediator::OnClickHeadShots() {
    OpenTab(LeaderBoardType::HeadShot);
}

void RankMediator::OpenTab(LeaderBoardType type) {
    // Stored before anything is requested, since the download event carries no board type and
    // OnLeaderBoardChanged relies on this field alone.
    currentLeaderBoardType = type;
    const bool kills = type == LeaderBoardType::Kill;
    if (Common::UI_Btn_Tap* tabs = TabsOf(view())) {
        tabs->m_c1->SetSelectedIndex(kills ? 0 : 1);
    }
    BackendManager* backend = BackendManager::instance;
    if (backend != nullptr && backend->IsLoginedBackend()) {
        const bool needed = kills ? backend->isNeedDownLoadGlobaKillLeaderboard
                                  : backend->isNeedDownLoadGlobaHeadShotLeaderboard;
        if (!needed) {
            ShowBoard(type);
            return;
        }
        if (kills) {
            backend->DownloadSelfCountryLeaderBoard();
        } else {
            backend->DownloadGlobalLeaderBoard();
        }
    }
    // Reached without a login, or once a download has been started. In both cases the waiting page
    // stays until a board event or another tab click replaces it.
    middle().m_c1->SetSelectedIndex(kWaiting);
}

void RankMediator::OnLeaderBoardChanged() {
    ShowBoard(currentLeaderBoardType);
}

void RankMediator::ShowBoard(LeaderBoardType type) {
    // Drawn before the empty check, so the player's own row is up to date even when the board has
    // no rows.
    ShowSelfRow(type);
    const BackendManager* backend = BackendManager::instance;
    std::vector<BackendPlayerInfo> board;
    if (backend != nullptr) {
        board = type == LeaderBoardType::Kill ? backend->GetSelfCountryLeaderBoardInfoList()
                                              : backend->GetHeadShotLeadboardInfoList();
    }
    if (board.empty()) {
        middle().m_c1->SetSelectedIndex(kEmpty);
        return;
    }
    middle().m_c1->SetSelectedIndex(kList);
    // The rows must be in place before SetNumItems, because RenderRow checks its index against
    // this vector and leaves a row unfilled when the index is outside it.
    leaderBoardInfoList = std::move(board);
    middle().m_Ranking_List->SetNumItems(static_cast<int>(leaderBoardInfoList.size()));
}

// [SECTION] Rows

void RankMediator::RenderRow(int index, platform::uikit::Element& element) {
    auto* row = dynamic_cast<platform::uikit::Component*>(&element);
    if (row == nullptr || index < 0 || index >= static_cast<int>(leaderBoardInfoList.size())) {
        return;
    }
    const BackendPlayerInfo& info = leaderBoardInfoList[static_cast<std::size_t>(index)];
    ShowMedal(*row, info._rank);
    // The place shown is the one stored in the entry, not index + 1.
    SetNumber(*row, "Ranking_Text", info._rank);
    SetText(*row, "Name_Text", info.displayName);
    SetNumber(*row, "Number_Text", info._maxRankItemCount);
    ShowFlag(*row, info.countryCode);
    ShowHead(*row, info.displayHeadIndex);
}

void RankMediator::ShowSelfRow(LeaderBoardType type) {
    Ranking::UI_Ranking_List1& row = *middle().m_Ranking;
    ArchiveData& archive = ArchiveData::GetInstance();
    // Defaults for a player without a place on this board: "--", a score of 0 and the page without
    // a medal. They are written on every call, so figures from the other tab don't remain; an own
    // entry then overwrites them.
    row.m_Ranking_Text->SetText("--");
    row.m_Name_Text->SetText(archive.GetSelfName());
    row.m_Number_Text->SetText("0");
    row.m_c1->SetSelectedIndex(3);
    const BackendManager* backend = BackendManager::instance;
    if (backend != nullptr) {
        const auto& own = type == LeaderBoardType::Kill ? backend->_selfKillRankInfo
                                                        : backend->_selfHeadShotRankInfo;
        if (own) {
            ShowMedal(row, own->_rank);
            row.m_Ranking_Text->SetText(std::to_string(own->_rank));
            row.m_Name_Text->SetText(own->displayName);
            row.m_Number_Text->SetText(std::to_string(own->_maxRankItemCount));
            ShowFlag(row, archive.GetSelfCountryCode());
        }
    }
    // The head comes from the archive rather than from the board entry, so it is shown with or
    // without a place.
    ShowHead(row, archive.GetPlayCurrentHeadIcon());
}

void RankMediator::ShowFlag(platform::uikit::Component& row, const std::string& countryCode) {
    auto* flag = row.GetChildAs<platform::uikit::ImageLoader>("CountryFlag");
    if (flag == nullptr) {
        return;
    }
    // Checked before an address is built, so a code without a flag picture hides the flag and
    // requests no load.
    if (KnownCountryCodes().count(countryCode) == 0) {
        flag->SetVisible(false);
        return;
    }
    // Needed because the same row may have hidden its flag for an earlier player.
    flag->SetVisible(true);
    flag->SetAddressMode(true);
    address_.assign(Global::CountryCodePath);
    address_ += countryCode;
    address_ += ".png";
    // For the code "DE" the address is CountryCodePath followed by "DE.png".
    ShowPicture(*flag, address_);
}

void RankMediator::ShowHead(platform::uikit::Component& row, int headIndex) {
    auto* head = row.GetChildAs<platform::uikit::ImageLoader>("Head");
    if (head == nullptr) {
        return;
    }
    head->SetAddressMode(true);
    // 50000 itself is refused and 50001 is looked up. An id without a dictionary entry falls
    // through to the cleared loader below, so a reused row does not keep the previous player's
    // head.
    if (headIndex > kLowestHeadIndex) {
        if (const auto icon = DictManager::Get<config::headicon::HeadIconInfo>(headIndex)) {
            address_.assign(Global::IconPath);
            address_ += icon->headIcon;
            ShowPicture(*head, address_);
            return;
        }
    }
    head->SetUrl({});
}

void RankMediator::ShowPicture(platform::uikit::ImageLoader& loader, std::string_view address) {
    // The loader already has this address, so a redraw of the same row neither restarts a load nor
    // touches the store.
    if (loader.url() == address) {
        return;
    }
    // What the loader showed until now is kept for the rows that show it later.
    if (loader.texture() != nullptr && !loader.loading() && !loader.url().empty() &&
        pictures_.find(loader.url()) == pictures_.end()) {
        // Must run before the loader gets its new address, while url and texture still belong
        // together. When a loader goes from A to B, A is stored here and B is looked up next; a
        // loader still loading is passed over, as its texture may not be A's yet.
        pictures_.emplace(loader.url(), loader.texture());
    }
    if (const auto known = pictures_.find(address); known != pictures_.end()) {
        loader.ShowPicture(address, known->second);
        return;
    }
    loader.SetUrl(address);
}

// [SECTION] Back

void RankMediator::OnClickBack() {
    HideSelf();
    GUIManager::Call(UINames::HALL_UI, true);
}

void RankMediator::Update() {
    if (backKey_.Pressed()) {
        OnClickBack();
    }
}
