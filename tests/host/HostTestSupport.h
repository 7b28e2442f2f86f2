#pragma once

#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/HostOptions.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScreenProbe.h"
#include "ui/framework/UINames.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/FrameLoop.h"

// A fresh folder under the temporary folder, removed with its contents at the end.
class TempProfile {
public:
    TempProfile() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("waveshot-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempProfile() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempProfile(const TempProfile&) = delete;
    TempProfile& operator=(const TempProfile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The game booted on a temporary profile, up to the frame that asked the hall open.
class BootedGameTest : public testing::Test {
protected:
    void SetUp() override {
        options.profile = profile.path();
        options.assets = WAVESHOT_ASSET_DIR;
        // The backend's database too stays in the temporary folder.
        options.service = profile.path() / "service.db";
        headless::HeadlessHost::Start(options);
        if (auto* transport = dynamic_cast<platform::backend::InProcessTransport*>(
                platform::backend::BackendClient::Instance().transport())) {
            transport->SetOffline(!backendOnline);
        }
        ASSERT_TRUE(headless::HeadlessHost::RunToHall(options.hallTimeout));
    }

    // The backend is reachable, as in `waveshot run`; a test that wants an offline run clears
    // this in its constructor.
    bool backendOnline = true;

    TempProfile profile;
    headless::HostOptions options;
};

// A booted game that plays the checked-in scenario scripts (tests/scenarios/NAME) as
// `waveshot run --script` plays them: the first once the hall is up, the next ones where the
// last left off.
class ScenarioFileTest : public BootedGameTest {
protected:
    // False with the runner's error in `error`.
    bool Play(const std::string& name) {
        if (!started_) {
            started_ = true;
            platform::engine::FrameLoop::RunUntil(
                [] { return headless::ScreenProbe::IsShown(UINames::HALL_UI); }, 600);
        }
        headless::ScenarioRunner runner(out);
        if (!runner.LoadFile(std::string(WAVESHOT_SOURCE_DIR) + "/tests/scenarios/" + name) ||
            !runner.Run()) {
            error = runner.error();
            return false;
        }
        return true;
    }

    // Quits and launches again on the same profile; the next script waits for the hall again.
    void Restart() {
        headless::HeadlessHost::Start(options);
        ASSERT_TRUE(headless::HeadlessHost::RunToHall(options.hallTimeout));
        started_ = false;
    }

    std::ostringstream out;
    std::string error;

private:
    bool started_ = false;
};
