#pragma once

// The game booted to the hall on the compiled content, for driving the lobby's screens the way a
// player does: open a screen, click its elements, step frames.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdNetworksManager.h"
#include "app/GameBoot.h"
#include "online/BackendManager.h"
#include "server/BackendService.h"
#include "ui/framework/FGUIKey.h"
#include "ui/framework/FGUIManager.h"
#include "ui/framework/FGUIProxy.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "ui/generated/Common/UI_Received.h"
#include "ui/screens/ReceiveMediator.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SystemInfo.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/UIDriver.h"

namespace lobbytest {

using platform::engine::FrameLoop;

class LobbyScreenTest : public testing::Test {
protected:
    void SetUp() override {
        platform::engine::Clock::SetLocalNow(platform::engine::CivilTime{2026, 3, 5, 12, 0, 0, 0});
        GameBoot::Options options;
        options.assetRoot = WAVESHOT_ASSET_DIR;
        ASSERT_TRUE(GameBoot::Launch(options).hallOpened);
        ASSERT_TRUE(FrameLoop::RunUntil([] { return Shown(UINames::HALL_UI); }, 600));
        // The hall opens the sign-in calendar on a player's first visit of a day.
        CloseIfOpen(UINames::SEVENDAY_UI);
    }

    static FGUIProxy* Proxy(const UIKey& key) {
        auto* manager = dynamic_cast<FGUIManager*>(&GUIManager::impl());
        const auto* screen = dynamic_cast<const FGUIKey*>(&key);
        if (manager == nullptr || screen == nullptr) {
            return nullptr;
        }
        const auto found = manager->instanceMap.find(screen->InstanceKey());
        return found == manager->instanceMap.end() ? nullptr : found->second.get();
    }

    static bool Shown(const UIKey& key) {
        const FGUIProxy* proxy = Proxy(key);
        return GUIManager::isOpen(key) && proxy != nullptr && proxy->IsOnLayer();
    }

    static void CloseIfOpen(const UIKey& key) {
        if (GUIManager::isOpen(key)) {
            GUIManager::Call(key, false);
            FrameLoop::Step();
        }
    }

    // Opens the screen and steps until its view is up; its mediator.
    template <typename M>
    M& Open(const UIKey& key) {
        GUIManager::Call(key, true);
        EXPECT_TRUE(FrameLoop::RunUntil([&key] { return Shown(key); }, 600));
        FGUIProxy* proxy = Proxy(key);
        M* mediator = proxy != nullptr ? dynamic_cast<M*>(proxy->mediator) : nullptr;
        if (mediator == nullptr) {
            throw std::logic_error("no mediator of the expected class for " + key.key);
        }
        return *mediator;
    }

    // A player's tap on the element; fails the test when a player could not reach it.
    static void Tap(platform::uikit::Element* element) {
        ASSERT_NE(element, nullptr);
        const std::string why = platform::uikit::UIDriver::WhyUnreachable(*element);
        ASSERT_EQ(why, "") << element->Path();
        platform::uikit::UIDriver::Click(*element);
    }

    // The receipt's back button, as the player closes it.
    static void CloseReceipt() {
        ASSERT_TRUE(ReceiveMediator::IsShowing());
        Tap(ReceiveMediator::view->GetChild("Btn_Back1"));
    }

    static void PressBack() {
        platform::engine::Input::TapKey(platform::engine::KeyCode::Escape);
        FrameLoop::Step(2);
    }

    static void SetLocalNow(int year, int month, int day, int hour = 12, int minute = 0,
                            int second = 0) {
        platform::engine::Clock::SetLocalNow(
            platform::engine::CivilTime{year, month, day, hour, minute, second, 0});
    }

    // The advertising manager the lobby talks to, over the simulated service.
    static AdNetworksManager& Ads() {
        if (AdNetworksManager::instance == nullptr) {
            platform::engine::GameObject::Create("TestAds")->AddComponent<AdNetworksManager>();
            FrameLoop::Step();
        }
        return *AdNetworksManager::instance;
    }
    // The backend manager the lobby talks to (offline unless a test logs it in).
    static BackendManager& Backend() {
        if (BackendManager::instance == nullptr) {
            platform::engine::GameObject::Create("TestBackend")->AddComponent<BackendManager>();
            FrameLoop::Step();
        }
        return *BackendManager::instance;
    }
    static platform::ads::SimulatedMediationService& Service() {
        return platform::ads::AdServices::SimulatedMediation();
    }
};

// The same, with the game logged in to a real service in memory, reached the way the game
// reaches it. Subclasses put players on the service before the game starts.
class OnlineLobbyTest : public LobbyScreenTest {
protected:
    static constexpr const char* kDevice = "lobby-device";
    static constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";
    static constexpr const char* kHeadShots = "GlobalHeadShotLeaderboard_MaxNum";

    void SetUp() override {
        server::ServiceOptions options;
        options.nowMillis = [] { return platform::engine::Clock::UtcNowMilliseconds(); };
        service = std::make_shared<server::BackendService>(":memory:", options);
        transport = std::make_shared<platform::backend::InProcessTransport>(service);
        platform::backend::BackendClient::Instance().SetTransport(transport);
        platform::engine::SystemInfo::SetDeviceUniqueIdentifier(kDevice);
        transport->SetOriginCountry("US");
        AddPlayers();
        LobbyScreenTest::SetUp();
        Settle();
        ASSERT_TRUE(BackendManager::instance->IsLoginedBackend());
    }

    virtual void AddPlayers() {}

    void Rival(const std::string& id, std::optional<std::string> country, const std::string& name,
               const std::string& avatar, int kills, int headshots) {
        const auto login = service->LoginWithCustomId({id, true}, country).value();
        if (!name.empty()) {
            ASSERT_TRUE(service->UpdateDisplayName(login.sessionTicket, {name}).ok());
        }
        if (!avatar.empty()) {
            ASSERT_TRUE(service->UpdateAvatarUrl(login.sessionTicket, {avatar}).ok());
        }
        ASSERT_TRUE(service
                        ->UpdatePlayerStatistics(login.sessionTicket,
                                                 {{{kKills, kills}, {kHeadShots, headshots}}})
                        .ok());
    }

    // The player's own account with its totals (0 leaves a statistic unset).
    void Own(int kills, int headshots) {
        const auto own = service->LoginWithCustomId({kDevice, true}, "US").value();
        std::vector<server::StatisticUpdate> stats;
        if (kills > 0) {
            stats.push_back({kKills, kills});
        }
        if (headshots > 0) {
            stats.push_back({kHeadShots, headshots});
        }
        ASSERT_TRUE(service->UpdatePlayerStatistics(own.sessionTicket, {stats}).ok());
    }

    // Steps frames until every request has been answered.
    void Settle() {
        FrameLoop::RunUntil(
            [this] {
                return platform::backend::BackendClient::Instance().PendingCount() == 0 &&
                       transport->Pending() == 0;
            },
            600);
        FrameLoop::Step(2);
    }

    std::shared_ptr<server::BackendService> service;
    std::shared_ptr<platform::backend::InProcessTransport> transport;
};

}  // namespace lobbytest
