#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::engine {

// How hard each committed write is pushed to the disk. Both survive the process being killed at
// any moment; only Full also survives the machine losing power. Full is the default: the game
// writes a handful of keys per player action, and a phone whose battery dies must not lose the
// coins just earned; Full costs about a quarter of Normal's write rate (see prefs_bench), still
// thousands of writes a second.
enum class PreferenceSync { Normal, Full };

// The preference store of one player profile: the SQLite file `prefs.sqlite` in the profile
// folder (created when missing). WAL journal; every Set/Delete is its own committed transaction
// before it returns, so a crash keeps every completed write and never a torn value. Values are
// also held in memory, so reads cost no query.
//
// Opening never replaces or deletes an existing file: a file that is not a readable preference
// database (damaged, of a newer schema, or with a 'prefs' table of another shape) throws
// PreferenceStoreError naming the file, and is left byte for byte as it was. A folder or file
// that cannot be written is reported as such.
// @warning One store per profile folder at a time; a second writer would not be seen by the
// first one's memory copy.
class SqlitePreferenceStore : public PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    explicit SqlitePreferenceStore(const std::filesystem::path& profileFolder,
                                   PreferenceSync sync = PreferenceSync::Full);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& FilePath() const { return path_; }

    std::optional<PreferenceValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    std::vector<std::pair<std::string, PreferenceValue>> Entries() const override;
    // Replaces every entry by `entries` in one transaction: after a failure (or a crash) the
    // store holds exactly what it held before. A key given twice keeps its last value.
    void ReplaceAll(const std::vector<std::pair<std::string, PreferenceValue>>& entries);

private:
    void Open(PreferenceSync sync);
    void Load();
    void Close();
    void Execute(const char* sql, const char* what);
    sqlite3_stmt* Prepare(const char* sql);
    bool Run(sqlite3_stmt* statement);
    // Binds and runs the upsert of one value; false when it did not complete.
    bool Write(std::string_view key, const PreferenceValue& value);
    [[noreturn]] void Fail(std::string_view what) const;
    // Why the folder or the file cannot be written, or empty when both can.
    std::string WhyNotWritable() const;
    // Throws the reason the store cannot write when there is one, otherwise Fail(otherwise).
    [[noreturn]] void FailUnlessWritable(std::string_view otherwise) const;
    // Refuses a 'prefs' object that is not the table this store writes; true when the table
    // is there.
    bool CheckShape();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace platform::engine
