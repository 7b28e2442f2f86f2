#include "server/Database.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "server/BackendService.h"

namespace database_test {

namespace {

namespace fs = std::filesystem;
using server::Database;
using server::DatabaseError;

// The database is alone in its directory, so a listing shows exactly which files an attempt to
// open it has added.
class DatabaseFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("waveshot-db-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "file.db").string(); }

    // Another program's way of writing a file: plain SQLite, rollback journal.
    void WriteWithSqlite(const std::string& sql) {
        // Uses the library directly, so that Database cannot stamp or migrate the file before the
        // test opens it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before it is freed, and the check comes last, so the handle is
        // closed even when the SQL failed.
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    std::vector<char> Bytes() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sorted because a directory iterator promises no order. A journal or WAL file beside the
    // database would show up here.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::int64_t Pragma(Database& db, const std::string& name) {
        server::Statement read(db, "PRAGMA " + name);
        return read.Step() ? read.Int(0) : -1;
    }

    fs::path dir_;
};

// The tables version 3 had, as an older service wrote them (no application id).
const char* kVersion3 = R"sql(
CREATE TABLE players (id INTEGER PRIMARY KEY, public_id TEXT NOT NULL UNIQUE,
    custom_id TEXT NOT NULL UNIQUE, display_name TEXT, avatar_url TEXT,
    created INTEGER NOT NULL, data_version INTEGER NOT NULL DEFAULT 0);
CREATE TABLE locations (player INTEGER NOT NULL REFERENCES players(id), country TEXT NOT NULL,
    last_login INTEGER NOT NULL, PRIMARY KEY (player, country)) WITHOUT ROWID;
CREATE TABLE sessions (ticket_hash BLOB PRIMARY KEY, player INTEGER NOT NULL REFERENCES
    players(id), expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX sessions_expiry ON sessions(expires);
CREATE TABLE statistics (name TEXT NOT NULL, player INTEGER NOT NULL REFERENCES players(id),
    value INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY (name, player)) WITHOUT ROWID;
CREATE INDEX statistics_board ON statistics(name, value DESC, reached ASC, player ASC);
CREATE TABLE publisher_data (player INTEGER NOT NULL REFERENCES players(id), key TEXT NOT NULL,
    value TEXT NOT NULL, permission INTEGER NOT NULL, updated INTEGER NOT NULL,
    PRIMARY KEY (player, key)) WITHOUT ROWID;
CREATE TABLE title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE content (key TEXT PRIMARY KEY, bytes BLOB NOT NULL) WITHOUT ROWID;
CREATE INDEX sessions_player ON sessions(player, expires);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO players (public_id, custom_id, created) VALUES ('00000000000000aa', 'device', 1);
PRAGMA user_version=3;
)sql";

TEST_F(DatabaseFileTest, AnythingButTheServicesOwnDatabaseIsRefusedUntouched) {
    struct Case {
        const char* name;
        std::string sql;  // empty: the file holds plain text
    };
    // Carries the service's real id, so the case that uses it can be refused for its version 99
    // and not for its id.
    const std::string stamp = "PRAGMA application_id=" + std::to_string(Database::kApplicationId);
    const std::vector<Case> cases = {
        {"another program's file, version 0", "CREATE TABLE notes (text TEXT);"},
        {"another program's file, version 2",
         "CREATE TABLE notes (text TEXT); PRAGMA user_version=2;"},
        {"another program's id over service tables",
         std::string(kVersion3) + "PRAGMA application_id=1234;"},
        {"service tables plus a foreign one", std::string(kVersion3) + "CREATE TABLE x (y);"},
        {"the service's id with a newer schema",
         "CREATE TABLE later (x); PRAGMA user_version=99; " + stamp},
        {"not SQLite", ""},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty directory; otherwise CREATE TABLE would run into the
        // tables of the case before.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.sql.empty()) {
            // The filler takes the file well past SQLite's 100-byte header, so it is the content
            // and not a short length that is judged.
            std::ofstream(Path()) << "plain text, not a database\n" << std::string(4096, 'x');
        } else {
            WriteWithSqlite(c.sql);
        }
        // Taken after the file is closed and before the first attempt, then compared once both the
        // database and the service have refused it.
        const auto before = Bytes();
        EXPECT_THROW(Database db(Path()), DatabaseError) << c.name;
        EXPECT_THROW(server::BackendService service(Path()), DatabaseError) << c.name;
        EXPECT_EQ(Bytes(), before) << c.name;
        // Neither switched to WAL nor given a journal.
        EXPECT_EQ(Files(), std::vector<std::string>{"file.db"}) << c.name;
    }
}

TEST_F(DatabaseFileTest, ANewFileIsStampedAndAnEmptyPathIsRefused) {
    {
        // The block closes this connection, so the second open below meets an existing, stamped
        // file and not a new one.
        Database db(Path());
        EXPECT_EQ(Pragma(db, "application_id"), Database::kApplicationId);
        EXPECT_EQ(Pragma(db, "user_version"), Database::kSchemaVersion);
    }
    Database again(Path());
    EXPECT_EQ(again.SchemaVersion(), Database::kSchemaVersion);
    EXPECT_THROW(Database db(""), DatabaseError);
}

TEST_F(DatabaseFileTest, AnUnstampedDatabaseOfAnOlderServiceIsMigratedAndStamped) {
    WriteWithSqlite(kVersion3);
    {
        // Opening alone does the migration; the block closes the file before the service opens it
        // as a current one.
        Database db(Path());
        EXPECT_EQ(Pragma(db, "application_id"), Database::kApplicationId);
        EXPECT_EQ(db.SchemaVersion(), Database::kSchemaVersion);
    }
    server::BackendService service(Path());
    // With false the login makes no account, so it succeeds only if the old player row came
    // through the migration.
    auto login = service.LoginWithCustomId({"device", false});
    ASSERT_TRUE(login.ok()) << login.error().message;
    // The public id the old file stored, which players are known by, must not change.
    EXPECT_EQ(login.value().playerId, "00000000000000aa");
}

}  // namespace

}  // namespace database_test
