#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "config/DictManager.h"
#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace savetest {

// The bytes of a file of the build's asset folder.
inline std::string ReadAsset(const std::string& relativePath) {
    const std::string path = std::string(WAVESHOT_ASSET_DIR) + "/" + relativePath;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of a built-in resource as the build ships it (content/resources copied into the
// asset folder).
inline std::string ReadResource(const std::string& relativePath) {
    return ReadAsset("Resources/" + relativePath);
}

inline std::vector<std::pair<std::string, platform::engine::PreferenceValue>> StoreSnapshot() {
    return platform::engine::PlayerPrefs::Store().Entries();
}

// The preference store a suite runs against: the in-memory store, or the SQLite store in a fresh
// temporary profile folder.
enum class StoreKind { Memory, Sqlite };

inline std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Memory ? "MemoryStore" : "SqliteStore";
}

// Installs the store of a test. With SQLite, Finish() reopens the file and requires it to hold
// exactly what the test left in the store, so every write the test made is also checked on disk.
class InstalledStore {
public:
    void Install(StoreKind kind) {
        if (kind == StoreKind::Memory) {
            return;  // a reset leaves a fresh memory store installed
        }
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("waveshot-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        platform::engine::PlayerPrefs::Install(
            std::make_shared<platform::engine::SqlitePreferenceStore>(folder_));
    }

    void Finish() {
        if (folder_.empty()) {
            return;
        }
        const auto written = platform::engine::PlayerPrefs::Store().Entries();
        platform::engine::PlayerPrefs::Install(nullptr);
        {
            const platform::engine::SqlitePreferenceStore reopened(folder_);
            EXPECT_EQ(reopened.Entries(), written) << "the file holds what was written";
        }
        std::filesystem::remove_all(folder_);
        folder_.clear();
    }

private:
    std::filesystem::path folder_;
};

// Records the player-data events of the named bus, in the order raised, as "name" or
// "name:argument".
class EventRecorder {
public:
    EventRecorder() {
        auto& bus = Bus();
        bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, money_);
        bus.AddEventListener(EventStringEnum::OnSelfInfoChanged, selfInfo_);
        bus.AddEventListener(EventStringEnum::OnUnlockWeaponChanged, weapon_);
        bus.AddEventListener(EventStringEnum::OnUnlockMapByMoney, map_);
    }
    ~EventRecorder() {
        auto& bus = Bus();
        bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, money_);
        bus.RemoveEventListener(EventStringEnum::OnSelfInfoChanged, selfInfo_);
        bus.RemoveEventListener(EventStringEnum::OnUnlockWeaponChanged, weapon_);
        bus.RemoveEventListener(EventStringEnum::OnUnlockMapByMoney, map_);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<std::string> events;

private:
    static EventManager& Bus() { return EventDispatcher::GetInstance().GetEventManagerInstance(); }

    Callback<int> money_{[this](int before) {
        events.push_back(std::string(EventStringEnum::OnMoneyNumChanged) + ":" +
                         std::to_string(before));
    }};
    Callback<> selfInfo_{[this] { events.emplace_back(EventStringEnum::OnSelfInfoChanged); }};
    Callback<> weapon_{[this] { events.emplace_back(EventStringEnum::OnUnlockWeaponChanged); }};
    Callback<> map_{[this] { events.emplace_back(EventStringEnum::OnUnlockMapByMoney); }};
};

// Encodes a config table file: a record count, then per record its body length and its
// fields (int32 little-endian; text as an int32 byte count and the UTF-8 bytes).
using TableField = std::variant<int, std::string>;

inline std::vector<std::uint8_t> TableBytes(std::initializer_list<std::vector<TableField>> rows) {
    std::vector<std::uint8_t> out;
    const auto putInt = [](std::vector<std::uint8_t>& to, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            to.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    };
    putInt(out, static_cast<std::int32_t>(rows.size()));
    for (const auto& row : rows) {
        std::vector<std::uint8_t> body;
        for (const auto& field : row) {
            if (const int* number = std::get_if<int>(&field)) {
                putInt(body, *number);
            } else {
                const auto& text = std::get<std::string>(field);
                putInt(body, static_cast<std::int32_t>(text.size()));
                body.insert(body.end(), text.begin(), text.end());
            }
        }
        putInt(out, static_cast<std::int32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// Item, head-icon and language rows for reward and head-icon tests.
inline void InstallPlayerDataTables() {
    DictManager::AddConfig("ItemInfo",
                           TableBytes({
                               {1001, 1, 1, std::string("m_item_coin"), std::string("coin.png")},
                               {1002, 2, 2, std::string("m_item_health"), std::string("kit.png")},
                               {1003, 3, 3, std::string("m_item_grenade"), std::string("gr.png")},
                               {1004, 4, 4, std::string("m_item_hornet"), std::string("w.png")},
                               {1005, 5, 4, std::string("m_item_missing"), std::string("w.png")},
                               {1006, 6, 7, std::string("m_item_odd"), std::string("x.png")},
                           }));
    DictManager::AddConfig("HeadIconInfo", TableBytes({
                                               {1, 50001, std::string("head1.png")},
                                               {2, 50002, std::string("head2.png")},
                                               {3, 50003, std::string("head3.png")},
                                           }));
    DictManager::AddConfig(
        "LanguageInfo",
        TableBytes({
            {1, 1, std::string("m_item_hornet"), std::string("黄蜂冲锋枪"),
             std::string("Hornet SMG")},
            {2, 2, std::string("m_item_missing"), std::string("无"), std::string("No Such Gun")},
        }));
}

}  // namespace savetest
