/*
 * Test double for the cloud backend: uploads and avatar URLs are appended to public vectors in
 * call order, so a test can assert on what was sent and how often.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "save/IPlayerDataBackend.h"

// Stands in for the backend manager: records every upload and avatar update. Registers itself
// while it lives.
class FakePlayerDataBackend : public IPlayerDataBackend {
public:
    explicit FakePlayerDataBackend(bool firstDownloadDone = true)
        : firstDownloadDone(firstDownloadDone) {
        SetCurrent(this);
    }
    ~FakePlayerDataBackend() override {
        // Gives up the slot only while it still holds it; clearing it regardless would unregister
        // a fake created later.
        if (Current() == this) {
            SetCurrent(nullptr);
        }
    }

    bool IsFirstDownDownData() const override { return firstDownloadDone; }
    std::string CloudDataKey() const override { return "VKPlayerDataRudezu"; }
    void UpdateUserPublisherData_Client(const std::string& key, const std::string& value) override {
        uploads.emplace_back(key, value);
    }
    void ClientUpdateUserAvatarUrl(const std::string& url) override { avatarUrls.push_back(url); }

    bool firstDownloadDone;
    std::vector<std::pair<std::string, std::string>> uploads;
    std::vector<std::string> avatarUrls;
};
