/*
 * Checks the preference stores and the PlayerPrefs front that forwards to one of them. A
 * parameterised fixture runs the same semantic tests against the memory store and the SQLite
 * store. Further tests treat the SQLite file as data on disk: values must survive reopening, and a
 * file or folder that cannot be used must raise PreferenceStoreError while its bytes stay the
 * same. Those tests close a store, by ending its scope, before they read or alter the file. The
 * last test swaps the store behind PlayerPrefs and checks what a process reset leaves.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"

#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Process.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace preference_store_test {

using namespace platform::engine;

namespace {

// Both stores must behave the same; each test runs against each.
struct StoreFactory {
    // Becomes the suffix of the test names, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Receives the fixture's folder so that a store with files keeps them there; the memory store
    // ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const TempFolder&)> make;
};

// Members are destroyed in reverse order, so the store closes before its folder goes. Keep folder
// declared first.
class PreferenceStoreSemantics : public testing::TestWithParam<StoreFactory> {
protected:
    void SetUp() override { store = GetParam().make(folder); }
    TempFolder folder;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreSemantics, MissingKeysAndOtherTypesAnswerTheDefault) {
    EXPECT_EQ(store->GetInt("PlayerMoney", 7), 7);
    EXPECT_EQ(store->GetFloat("Sensivity", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("SelfName", "none"), "none");
    EXPECT_FALSE(store->HasKey("PlayerMoney"));

    store->SetInt("k", 3);
    EXPECT_EQ(store->GetInt("k", 0), 3);
    // No conversion between types: the stored int 3 is not read as 3.0 or "3"; the caller's
    // default comes back.
    EXPECT_EQ(store->GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("k", "d"), "d");

    // A write of another type replaces value and type.
    store->SetString("k", "text");
    EXPECT_EQ(store->GetInt("k", 9), 9);
    EXPECT_EQ(store->GetString("k"), "text");
    store->SetFloat("k", 2.5f);
    EXPECT_EQ(store->GetFloat("k"), 2.5f);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_TRUE(store->HasKey("k"));
}

TEST_P(PreferenceStoreSemantics, DeleteKeyDeleteAllAndEntries) {
    store->SetInt("b", 1);
    store->SetString("a", "x");
    store->SetFloat("c", 1.5f);
    store->DeleteKey("b");
    // Deleting a key that was never set must do nothing rather than fail.
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", -1), -1);

    // Entries come back in key order, not write order: b, a, c were written, b was deleted, and a,
    // c remain.
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "a");
    // The comparison covers the type as well as the value, since PreferenceValue holds one of
    // several types.
    EXPECT_EQ(entries[0].second, PreferenceValue{std::string("x")});
    EXPECT_EQ(entries[1].first, "c");
    EXPECT_EQ(entries[1].second, PreferenceValue{1.5f});

    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 2);  // usable after DeleteAll
    EXPECT_EQ(store->GetInt("a"), 2);
}

TEST_P(PreferenceStoreSemantics, KeepsAwkwardKeysAndValuesExactly) {
    // The length is given explicitly because the constructor from a plain literal would stop at
    // the zero byte and yield "a".
    const std::string withNul("a\0b", 3);
    // Closes a quoted SQL literal, so it comes back intact only if the key is handled as data and
    // not as part of a statement.
    const std::string hostileKey = "x'); DROP TABLE prefs; --";
    store->SetString(withNul, withNul);
    store->SetString(hostileKey, "重复添加！");
    store->SetString("", "empty key");
    store->SetInt("max", std::numeric_limits<int>::max());
    store->SetInt("min", std::numeric_limits<int>::min());
    // The smallest positive float, which would become 0 if subnormals were flushed or digits
    // dropped on the way.
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ(store->GetString(withNul), withNul);
    // Would be found if the store cut the key "a\0b" at its zero byte.
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString(hostileKey), "重复添加！");
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so equality cannot be used; the default of 1.0 tells a stored NaN
    // from a missing key.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreSemantics,
    testing::Values(StoreFactory{"Memory",
                                 [](const TempFolder&) {
                                     return std::make_unique<MemoryPreferenceStore>();
                                 }},
                    StoreFactory{"Sqlite",
                                 [](const TempFolder& folder) {
                                     return std::make_unique<SqlitePreferenceStore>(folder.path());
                                 }}),
    [](const testing::TestParamInfo<StoreFactory>& info) { return info.param.name; });

TEST(SqlitePreferenceStore, EveryValueSurvivesReopening) {
    TempFolder folder;
    const auto profile = folder.path() / "profiles" / "player one";  // missing folders
    {
        // The store lives in its own block so that it is closed before the same database is opened
        // again.
        SqlitePreferenceStore store(profile);
        store.SetInt("PlayerMoney", 1300);
        store.SetFloat("Sensivity", 0.3f);
        store.SetString("SevenSignTime", "1767225600000");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        // SQLite turns a NaN bound as a double into NULL, so getting NaN back after reopening
        // takes handling of its own.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    EXPECT_TRUE(std::filesystem::exists(profile / SqlitePreferenceStore::kFileName));
    SqlitePreferenceStore reopened(profile, PreferenceSync::Normal);
    EXPECT_EQ(reopened.GetInt("PlayerMoney"), 1300);
    EXPECT_EQ(reopened.GetFloat("Sensivity"), 0.3f);
    EXPECT_EQ(reopened.GetString("SevenSignTime"), "1767225600000");
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
    // Four keys remain: the three player values and "nan". The deleted key leaves no entry behind.
    EXPECT_EQ(reopened.Entries().size(), 4u);
}

// A damaged file must be reported by name and left exactly as it was: opening must never
// cost the player their data.
TEST(SqlitePreferenceStore, UnreadableFileIsReportedAndLeftUntouched) {
    struct Case {
        const char* name;
        // Produces the unusable file at the given path; the folder exists but is otherwise empty.
        std::function<void(const std::filesystem::path& file)> damage;
        // Part of the message, when the case pins it down.
        const char* reason = nullptr;
    };
    // A database made by other software, in the default rollback-journal mode, never stamped.
    const auto foreign = [](const char* sql) {
        // Keeps only the pointer, which is fine for the string literals passed below because they
        // live as long as the program.
        return [sql](const std::filesystem::path& file) {
            sqlite3* db = nullptr;
            // A fatal assertion inside a lambda returns from the lambda alone, not from the test.
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        };
    };
    // The first two cases damage the content. The others are sound SQLite files that must be
    // refused for their version or for the shape of 'prefs', so their messages are pinned.
    const std::vector<Case> cases{
        {"garbage",
         [](const std::filesystem::path& file) {
             std::vector<char> bytes(8192);
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 // A fixed pattern, equal on every run. It starts with byte 13, so it cannot match
                 // the "SQLite format 3" text that opens a database file.
                 bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             }
             TempFolder::WriteBytes(file, bytes);
         }},
        {"damaged pages",
         [](const std::filesystem::path& file) {
             {
                 SqlitePreferenceStore store(file.parent_path());
                 // 400 values of 200 bytes are 80,000 bytes, far more than the three 4096-byte
                 // blocks required below.
                 for (int i = 0; i < 400; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(200, 'v'));
                 }
             }
             auto bytes = TempFolder::ReadBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The first 4096 bytes, with the file header, stay intact, so the file still looks
             // like a database and the damage shows only further in.
             for (std::size_t i = 4096; i < bytes.size(); ++i) {
                 bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
             }
             TempFolder::WriteBytes(file, bytes);
         }},
        {"newer schema",
         [](const std::filesystem::path& file) {
             {
                 SqlitePreferenceStore store(file.parent_path());
                 store.SetInt("PlayerMoney", 5);
             }
             // Written as a later version of the game would leave it.
             auto bytes = TempFolder::ReadBytes(file);
             // Only the version number changes, so nothing else about the file can be the cause of
             // the refusal.
             bytes[60] = 0;
             bytes[61] = 0;
             bytes[62] = 0;
             bytes[63] = 9;  // user_version, big-endian at offset 60
             TempFolder::WriteBytes(file, bytes);
         },
         "newer version (schema 9)"},
        {"prefs of another shape",
         foreign("CREATE TABLE prefs (name TEXT, setting INTEGER);"
                 "INSERT INTO prefs VALUES ('volume', 7);"),
         "'prefs' table has another shape (name, setting"},
        {"prefs without its primary key",
         foreign("CREATE TABLE prefs (key TEXT, type TEXT, value);"),
         "another shape (key, type, value; no primary key 'key')"},
        {"prefs is a view", foreign("CREATE TABLE t (a); CREATE VIEW prefs AS SELECT a FROM t;"),
         "'prefs' is a view, not a table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.path() / SqlitePreferenceStore::kFileName;
        c.damage(file);
        const auto before = TempFolder::ReadBytes(file);
        // Counting the folder's entries catches side files, such as a journal, that a refused
        // opening might leave behind.
        const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder.path()),
                                               std::filesystem::directory_iterator());
        try {
            // The constructor itself must throw; reaching the next line is the failure.
            SqlitePreferenceStore store(folder.path());
            ADD_FAILURE() << "opened a damaged file";
        } catch (const PreferenceStoreError& error) {
            // The message has to contain the full path, so that the player or support can find the
            // file.
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos)
                << error.what();
            if (c.reason != nullptr) {
                EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                    << error.what();
            }
        }
        // Compared after the failed constructor has cleaned up, so a write made during that
        // cleanup would show too.
        EXPECT_EQ(TempFolder::ReadBytes(file), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  filesBefore);
    }
}

// A sound database in a folder the game may not write: the reason is the folder, not the file.
// As root every folder is writable, so the store is opened by an unprivileged child process.
TEST(SqlitePreferenceStore, ReadOnlyFolderIsReportedAsSuch) {
    TempFolder folder;
    {
        SqlitePreferenceStore store(folder.path());
        store.SetInt("PlayerMoney", 1300);
    }
    const auto file = folder.path() / SqlitePreferenceStore::kFileName;
    const auto before = TempFolder::ReadBytes(file);
    // Replaces all permissions with read and enter for everyone: the database can still be reached
    // and read, but no file can be created beside it.
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                           std::filesystem::perms::others_read |
                           std::filesystem::perms::others_exec);
    // Turns either outcome into text, so the result can be compared directly or sent through a
    // pipe.
    const auto open = [&]() -> std::string {
        try {
            SqlitePreferenceStore store(folder.path());
            return "opened";
        } catch (const PreferenceStoreError& error) {
            return error.what();
        }
    };
    std::string message;
    // An ordinary user is already bound by the permissions, so no child process is needed.
    if (::geteuid() != 0) {
        message = open();
    } else {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which skips destructors and exit handlers, so it neither
        // cleans up the parent's folder nor continues the test run.
        if (child == 0) {
            ::close(pipe[0]);
            // Sent when the identity change fails, so the message check below fails with the
            // reason in its output.
            std::string text = "cannot drop privileges";
            // The group goes first: once the user id is dropped, the process may no longer change
            // its group.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                text = open();
            }
            const ssize_t written = ::write(pipe[1], text.data(), text.size());
            ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
        }
        ::close(pipe[1]);
        char buffer[1024];
        ssize_t got;
        // Reads until every write end is closed. The parent closed its own copy beforehand;
        // otherwise this loop would never see the end.
        while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) {
            message.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // Write permission returns before the checks, because without it an ordinary user could not
    // remove the folder's contents.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_NE(message.find("the profile folder '" + folder.path().string() + "' is not writable"),
              std::string::npos)
        << message;
    // The database is sound, so the error must not blame the file.
    EXPECT_EQ(message.find("not a readable preference database"), std::string::npos) << message;
    EXPECT_EQ(TempFolder::ReadBytes(file), before);
}

TEST(SqlitePreferenceStore, ProfilePathThatIsAFileIsRefused) {
    TempFolder folder;
    const auto notAFolder = folder.path() / "profile";
    TempFolder::WriteBytes(notAFolder, {'x'});
    // Braces are needed: with parentheses the statement would declare a variable named notAFolder
    // instead of constructing a store from it.
    EXPECT_THROW(SqlitePreferenceStore{notAFolder}, PreferenceStoreError);
    EXPECT_EQ(TempFolder::ReadBytes(notAFolder), std::vector<char>{'x'});
}

TEST(PlayerPrefs, UsesTheInstalledStoreAndStartsEmptyAfterReset) {
    // Works before any Install call, so a store is already in place by default.
    PlayerPrefs::SetInt("PlayerMoney", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerMoney"), 10);

    // The test keeps its own shared pointer, so it can look into the store directly and still use
    // it after PlayerPrefs lets go.
    auto installed = std::make_shared<MemoryPreferenceStore>();
    installed->SetString("SelfName", "Ann");
    PlayerPrefs::Install(installed);
    EXPECT_EQ(PlayerPrefs::GetString("SelfName"), "Ann");
    // Installing a store switches to it without copying values from the previous one.
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerMoney"));
    PlayerPrefs::SetFloat("Sensivity", 0.25f);
    EXPECT_EQ(installed->GetFloat("Sensivity"), 0.25f);
    PlayerPrefs::DeleteKey("SelfName");
    EXPECT_FALSE(installed->HasKey("SelfName"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(installed->Entries().empty());

    PlayerPrefs::SetInt("kept", 1);
    Process::Reset();
    // Comparing addresses is sound because the test still owns the old store, so a new one cannot
    // reuse its address.
    EXPECT_NE(&PlayerPrefs::Store(), installed.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
    EXPECT_EQ(PlayerPrefs::GetInt("kept", -1), -1);
    EXPECT_EQ(installed->GetInt("kept"), 1);  // the old store itself is not wiped

    // A null store must leave PlayerPrefs usable: the set, save and get that follow all work.
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

}  // namespace

}  // namespace preference_store_test
