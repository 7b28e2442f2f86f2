#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "online/BackendManager.h"
#include "online/IPromotionFeed.h"
#include "server/BackendService.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Trace.h"

namespace onlinetest {

// Passes calls to the real transport, except requests given a canned answer: for answers the
// real service never gives (more than 100 places, one player twice).
class ScriptedTransport : public platform::backend::IBackendTransport {
public:
    explicit ScriptedTransport(std::shared_ptr<platform::backend::IBackendTransport> inner)
        : inner_(std::move(inner)) {}

    void Answer(const std::string& request, nlohmann::json body) {
        canned_[request] = std::move(body);
    }
    void Send(platform::backend::TransportCall call) override {
        const auto found = canned_.find(call.request);
        if (found == canned_.end()) {
            inner_->Send(std::move(call));
            return;
        }
        waiting_.push_back({call.id, true, found->second});
    }
    std::vector<platform::backend::TransportReply> Poll() override {
        auto replies = inner_->Poll();
        replies.insert(replies.end(), waiting_.begin(), waiting_.end());
        waiting_.clear();
        return replies;
    }
    std::size_t Pending() const override { return inner_->Pending() + waiting_.size(); }

private:
    std::shared_ptr<platform::backend::IBackendTransport> inner_;
    std::map<std::string, nlohmann::json> canned_;
    std::vector<platform::backend::TransportReply> waiting_;
};

// Records what the backend manager asks of the promotion feed.
class RecordingFeed : public IPromotionFeed {
public:
    RecordingFeed() { IPromotionFeed::SetCurrent(this); }
    ~RecordingFeed() override {
        if (IPromotionFeed::Current() == this) {
            IPromotionFeed::SetCurrent(nullptr);
        }
    }
    void ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage) override {
        applied.push_back(contentMessage);
        EXPECT_TRUE(isHighlyPromotion);
    }
    void LoadFromLocalJsonData() override { ++localLoads; }

    std::vector<std::string> applied;
    int localLoads = 0;
};

// A real service over a memory database, reached through the in-process transport, and a
// preference store that outlives process resets, so a test can play several runs of one
// profile ("a run" = reset, install, make the manager, step frames).
class BackendFixture : public testing::Test {
protected:
    static constexpr const char* kDevice = "device-under-test";

    BackendFixture() {
        server::ServiceOptions options;
        options.nowMillis = [] { return 1'767'258'000'000LL; };
        options.randomBytes = [state = std::make_shared<std::uint64_t>(42)](std::uint8_t* data,
                                                                            std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
                data[i] = static_cast<std::uint8_t>(*state >> 56);
            }
        };
        service_ = std::make_shared<server::BackendService>(":memory:", options);
        transport_ = std::make_shared<platform::backend::InProcessTransport>(service_);
        store_ = std::make_shared<platform::engine::MemoryPreferenceStore>();
        Install();
    }

    // A new run of the same profile against the same service.
    void NewRun() {
        platform::engine::Process::Reset();
        Install();
    }

    void Install() {
        platform::engine::PlayerPrefs::Install(store_);
        platform::engine::SystemInfo::SetDeviceUniqueIdentifier(kDevice);
        platform::backend::BackendClient::Instance().SetTransport(transport_);
    }

    BackendManager& Launch() {
        BackendManager* manager = BackendManager::CreateObject();
        EXPECT_NE(manager, nullptr);
        Settle();
        return *manager;
    }

    // Steps frames until every answer has arrived (and the requests they caused).
    void Settle() {
        for (int frame = 0; frame < 600; ++frame) {
            platform::engine::FrameLoop::Step();
            if (platform::backend::BackendClient::Instance().PendingCount() == 0 &&
                transport_->Pending() == 0 && transport_->HeldCount() == 0) {
                platform::engine::FrameLoop::Step();
                if (platform::backend::BackendClient::Instance().PendingCount() == 0) {
                    return;
                }
            }
        }
        ADD_FAILURE() << "the backend answers did not settle";
    }

    std::vector<std::string> Requests() const {
        return platform::engine::Trace::Details("backend.request");
    }
    std::size_t CountRequests(const std::string& name) const {
        const auto all = Requests();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), name));
    }

    // A session of the device's own account straight on the service.
    server::LoginWithCustomIdResult ServiceLogin(const std::string& customId = kDevice) {
        return service_->LoginWithCustomId({customId, true}).value();
    }

    std::shared_ptr<server::BackendService> service_;
    std::shared_ptr<platform::backend::InProcessTransport> transport_;
    std::shared_ptr<platform::engine::MemoryPreferenceStore> store_;
};

}  // namespace onlinetest
