/*
 * Exercises the preference editor of the headless host against a temporary profile: listing, typed
 * set and delete, JSON export and import, and the refusals of bad input. The fixture seeds a
 * store, a test calls the editor, and the result is read back through a separately opened store or
 * a fresh export. Much of it turns on SavedDataVersion, which must rise when a value carried by
 * the cloud record changes and otherwise stay put. Refused edits and imports have to leave the
 * stored entries as they were.
 */
#include "hosts/headless/SaveEditor.h"

#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/HostError.h"
#include "hosts/headless/ProfileLock.h"
#include "tests/support/CommandRun.h"

#include "platform/engine/Process.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace save_editor_test {

namespace {

using headless::SaveEditor;
using headless::SaveFileError;
using platform::engine::SqlitePreferenceStore;
using testing::HasSubstr;

class SaveEditorTest : public testing::Test {
protected:
    void SetUp() override {
        platform::engine::Process::Reset();
        // Seeds five entries spanning the three stored types; later size checks count on that
        // five. 0.25 has an exact binary form, so it can be compared with plain equality, and the
        // newline in SelfName shows whether the listing escapes control characters.
        SqlitePreferenceStore store(profile.path());
        store.SetInt("PlayerMoney", 1300);
        store.SetFloat("Sensivity", 0.25f);
        store.SetString("weapon", "1100000001");
        store.SetString("SelfName", "Line\nbreak");
        store.SetInt("SavedDataVersion", 4);
    }

    std::string Show() {
        std::ostringstream out;
        editor.Show(out);
        return out.str();
    }

    // Must stay declared before the editor, because members are initialised in declaration order
    // and the editor takes its path from here. Both exist before SetUp runs, so the editor has to
    // pick up values written after its construction.
    TempProfile profile;
    SaveEditor editor{profile.path(), WAVESHOT_ASSET_DIR};
};

TEST_F(SaveEditorTest, ShowListsTypedKeysDecodedWeaponsAndTheNextRecordWithoutWriting) {
    // An id is not a position in the weapon string: character 8 of 1100000001 is 0 whether counted
    // from zero or one, yet id 8 is listed as owned. The expected lines therefore pin the decoding
    // order as well as the names.
    const std::string text = Show();
    EXPECT_THAT(text, HasSubstr("  PlayerMoney (int) = 1300\n"));
    EXPECT_THAT(text, HasSubstr("  Sensivity (float) = 0.25\n"));
    EXPECT_THAT(text, HasSubstr("  SelfName (string) = Line\\nbreak\n"));
    EXPECT_THAT(text, HasSubstr("weapons (\"weapon\" = 1100000001):\n"));
    EXPECT_THAT(
        text,
        HasSubstr(
            "  8 Viper Rifle: owned\n  1 Combat Knife: owned\n  9 Grenade Package: not owned\n"));
    EXPECT_THAT(text, HasSubstr("  10 Medical Package: owned\n"));
    // The next upload bumps the version first.
    EXPECT_THAT(
        text,
        HasSubstr("{\"SavedDataVersion\":5, \"Weapon\":\"1100000001\",\"PlayerMoney\":1300,"));

    // The record shown carries version 5 while the store must still hold 4: the listing works out
    // the bump without saving it. Five entries means that no key was added either.
    SqlitePreferenceStore after(profile.path());
    EXPECT_EQ(after.Entries().size(), 5u);
    EXPECT_EQ(after.GetInt("SavedDataVersion"), 4);
}

TEST_F(SaveEditorTest, SetKeepsOrNamesTheTypeAndRefusesValuesThatDoNotParse) {
    // With no type given, the stored one is used, so 42 is parsed as an int. NewFloat is not
    // stored yet, which is why its call has to name a type.
    editor.Set("PlayerMoney", "42", std::nullopt);
    editor.Set("NewFloat", "1e-05", SaveEditor::ValueType::Float);
    struct Case {
        const char* key;
        const char* text;
        std::optional<SaveEditor::ValueType> type;
        const char* message;
    };
    // The numeric rows sit just outside their ranges: 2147483648 is one more than the largest
    // 32-bit int, and 1e39 fits a double but exceeds the float maximum of about 3.4e38. The row
    // that stores 42 as a string has perfectly valid text, so only the type rule can refuse it.
    const Case refused[] = {
        {"PlayerMoney", "12abc", std::nullopt, "is not an int"},
        {"PlayerMoney", "2147483648", std::nullopt, "is not an int"},
        {"PlayerMoney", "", std::nullopt, "is not an int"},
        {"Sensivity", "nan", std::nullopt, "is not a finite float"},
        {"Sensivity", "1e39", std::nullopt, "is not a finite float"},
        {"Missing", "1", std::nullopt, "say its type with --type"},
        {"", "1", SaveEditor::ValueType::Int, "may not be empty"},
        // A stored key keeps its type: the game would read a value of another as its default.
        {"PlayerMoney", "1.5", SaveEditor::ValueType::Float, "set keeps a key's type"},
        {"PlayerMoney", "42", SaveEditor::ValueType::String, "is stored as int"},
        {"Sensivity", "1", SaveEditor::ValueType::Int, "is stored as float"},
    };
    // Only SaveFileError counts as a refusal; an exception of another type escapes the loop and
    // fails the test.
    for (const Case& c : refused) {
        try {
            editor.Set(c.key, c.text, c.type);
            ADD_FAILURE() << c.key << "=" << c.text << " was stored";
        } catch (const SaveFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.key << "=" << c.text;
        }
    }
    editor.Set("Sensivity", "0.5", SaveEditor::ValueType::Float);  // the type it has
    SqlitePreferenceStore after(profile.path());
    // Still 42 from the first call, so none of the refused PlayerMoney rows got through.
    EXPECT_EQ(after.GetInt("PlayerMoney"), 42);
    EXPECT_EQ(after.GetFloat("NewFloat"), 1e-05f);
    EXPECT_EQ(after.GetFloat("Sensivity"), 0.5f);
    EXPECT_FALSE(after.HasKey("Missing"));
}

TEST_F(SaveEditorTest, ExportThenImportRestoresTheStoreExactly) {
    const std::string exported = editor.Export();
    // Written straight to the store, past the editor, so this change does not raise the version.
    // Only the delete below moves it from 4 to 5.
    SqlitePreferenceStore(profile.path()).SetInt("PlayerMoney", 0);
    EXPECT_TRUE(editor.Delete("weapon"));
    EXPECT_FALSE(editor.Delete("weapon"));
    editor.Set("Extra", "x", SaveEditor::ValueType::String);

    editor.Import(exported);
    SqlitePreferenceStore after(profile.path());
    EXPECT_EQ(after.Entries().size(), 5u);
    EXPECT_EQ(after.GetInt("PlayerMoney"), 1300);
    EXPECT_EQ(after.GetFloat("Sensivity"), 0.25f);
    EXPECT_EQ(after.GetString("weapon"), "1100000001");
    EXPECT_EQ(after.GetString("SelfName"), "Line\nbreak");
    EXPECT_FALSE(after.HasKey("Extra"));
    // The restored coins and weapons differ from what the store held (the delete had raised
    // the version to 5), so the version goes past both: the next login uploads the restore.
    EXPECT_EQ(after.GetInt("SavedDataVersion"), 6);
    // The version is the one value that the import left different from the file. Putting it back
    // to 4 lets the whole export text be compared.
    SqlitePreferenceStore(profile.path()).SetInt("SavedDataVersion", 4);
    EXPECT_EQ(editor.Export(), exported);

    // Importing what the store already holds changes no value: the version stays as written.
    editor.Import(exported);
    EXPECT_EQ(editor.Export(), exported);
}

TEST_F(SaveEditorTest, EditingAValueTheCloudRecordCarriesRaisesTheVersion) {
    // Opens a new store on each call, so every check reads what the editor left in the profile and
    // not a copy held by the test.
    const auto version = [this] {
        return SqlitePreferenceStore(profile.path()).GetInt("SavedDataVersion");
    };
    editor.Set("PlayerMoney", "1234", std::nullopt);
    EXPECT_EQ(version(), 5) << "or the next login takes the older record back";
    editor.Set("PlayerMoney", "1234", std::nullopt);
    EXPECT_EQ(version(), 5) << "the value held is no change";
    // Two map keys that were not stored before: each new value counts as a change, taking the
    // version from 5 to 6 and then to 7.
    editor.Set("ChooseMapBtn3", "12", SaveEditor::ValueType::Int);
    editor.Set("IsADUnLockMapss_ChooseMapBtn2", "1", SaveEditor::ValueType::Int);
    EXPECT_EQ(version(), 7);
    editor.Set("Sensivity", "0.5", std::nullopt);
    editor.Set("SevenSignCount", "3", SaveEditor::ValueType::Int);
    EXPECT_EQ(version(), 7) << "values the record does not carry";
    EXPECT_TRUE(editor.Delete("weapon"));
    EXPECT_EQ(version(), 8);
    editor.Set("SavedDataVersion", "2", std::nullopt);
    EXPECT_EQ(version(), 2) << "the version itself is set as given";

    // An import that changes a carried value goes past the store's version and its own.
    const auto doc = [](int version, int grenades) {
        return R"({"format":"waveshot-prefs","version":1,"entries":[)"
               R"({"key":"SavedDataVersion","type":"int","value":)" +
               std::to_string(version) + R"(},{"key":"VkShootGrenadeNum","type":"int","value":)" +
               std::to_string(grenades) + "}]}";
    };
    // The store is at 2 and the file says 30, so the result is one past the larger, 31. The next
    // import has the older number, 3 against 31, and gives 32.
    editor.Import(doc(30, 9));
    EXPECT_EQ(version(), 31);
    editor.Import(doc(3, 11));
    EXPECT_EQ(version(), 32);
    editor.Import(doc(3, 11));
    EXPECT_EQ(version(), 3) << "nothing carried changed: the file's version is taken";
}

TEST_F(SaveEditorTest, AMalformedImportIsRefusedAndChangesNothing) {
    const std::string before = editor.Export();
    auto doc = [](const std::string& entries) {
        // Wraps the entry text in a valid envelope, so a refusal of such a row comes from the
        // entry itself. The text may hold several entries separated by commas.
        return R"({"format":"waveshot-prefs","version":1,"entries":[)" + entries + "]}";
    };
    // Rows go from the outer document inwards. 4294967296 is 2^32 and would become 0 if cut to 32
    // bits; 18446744073709551615 would become -1. The envelope before the NUL is 52 characters
    // long, hence offset 52. The 400,000 brackets stay well under the size limit, so depth alone
    // must stop them.
    const std::pair<std::string, const char*> refused[] = {
        {"{", "not JSON"},
        {"[]", "not a preference export"},
        {R"({"format":"other","version":1,"entries":[]})", "not a preference export"},
        {R"({"format":"waveshot-prefs","version":2,"entries":[]})", "unsupported export version"},
        {R"({"format":"waveshot-prefs","version":1,"entries":{}})", "must be an array"},
        {doc(R"({"key":"a","type":"int"})"), "must be an object with"},
        {doc(R"({"key":"a","type":"int","value":1,"more":2})"), "must be an object with"},
        {doc(R"({"key":"a","type":"int","value":1.5})"), "does not fit its type"},
        {doc(R"({"key":"a","type":"int","value":4294967296})"), "does not fit its type"},
        {doc(R"({"key":"a","type":"int","value":18446744073709551615})"), "does not fit its type"},
        {doc(R"({"key":"a","type":"float","value":1e300})"), "does not fit its type"},
        {doc(R"({"key":"a","type":"string","value":3})"), "does not fit its type"},
        {doc(R"({"key":"a","type":"bool","value":true})"), "does not fit its type"},
        {doc(R"({"key":"","type":"int","value":1})"), "may not be empty"},
        {doc(R"({"key":"a","type":"int","value":1},{"key":"a","type":"int","value":2})"),
         "appears twice"},
        {doc(R"({"key":"a","key":"b","type":"int","value":1})"), "appears twice in one object"},
        {std::string(SaveEditor::kMaxImportBytes + 1, ' '), "at most"},
        // A valid document the parser would stop reading at the NUL.
        {std::string(R"({"format":"waveshot-prefs","version":1,"entries":[]})") +
             std::string(1, '\0') + "junk",
         "NUL byte at byte 52"},
        {doc(R"({"key":"a","type":"string","value":)" + std::string(200'000, '[') +
             std::string(200'000, ']') + "}"),
         "nested deeper than 64 levels"},
    };
    for (const auto& [text, message] : refused) {
        try {
            editor.Import(text);
            // Messages quote only the first 80 characters, since one row is over 16 MiB long.
            ADD_FAILURE() << text.substr(0, 80) << " was imported";
        } catch (const SaveFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << text.substr(0, 80);
        }
    }
    // One comparison after the loop covers all rows: a partial write by any of them would show up
    // in the export.
    EXPECT_EQ(editor.Export(), before);
}

// Hands out zeros without end and counts them, like a device file.
class EndlessZeros : public std::streambuf {
public:
    // Counts bytes by whole blocks as they are handed over, so it can run ahead of what the reader
    // has consumed.
    std::size_t served = 0;

protected:
    // Called when the get area is used up. It offers the same block again and returns its first
    // byte, 0, which differs from the end-of-file value, so the stream never ends.
    int_type underflow() override {
        setg(block_, block_, block_ + sizeof block_);
        served += sizeof block_;
        return 0;
    }

private:
    char block_[4096] = {};
};

TEST_F(SaveEditorTest, AnImportIsReadNoFurtherThanItsLimit) {
    EndlessZeros zeros;
    std::istream endless(&zeros);
    try {
        (void)SaveEditor::ReadImport(endless);
        ADD_FAILURE() << "an endless input was taken";
    } catch (const SaveFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("more than 16777216 bytes"));
    }
    // The limit is exactly 4096 blocks of 4096 bytes. Noticing that there is more takes a byte of
    // the next block, so the count may pass the limit; two blocks of slack allow for that.
    EXPECT_LE(zeros.served, SaveEditor::kMaxImportBytes + 2 * 4096) << "read past the limit";

    // Exactly the limit is accepted. The spaces are not JSON, which shows that reading checks only
    // the size and leaves parsing to the import.
    std::istringstream atLimit(std::string(SaveEditor::kMaxImportBytes, ' '));
    EXPECT_EQ(SaveEditor::ReadImport(atLimit).size(), SaveEditor::kMaxImportBytes);

    // The command refuses a device file that never ends, and leaves the store as it was.
    const std::string before = editor.Export();
    const CommandResult result =
        RunWaveshot("prefs import --file /dev/zero --profile '" + profile.path().string() + "'");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr("more than 16777216 bytes"));
    EXPECT_EQ(editor.Export(), before);
}

TEST_F(SaveEditorTest, RefusesAMissingProfileAndOneInUse) {
    // A mistyped path must be reported and not turned into a new empty profile, so the directory
    // is checked for afterwards.
    SaveEditor missing(profile.path() / "typo", WAVESHOT_ASSET_DIR);
    std::ostringstream out;
    EXPECT_THROW(missing.Show(out), headless::HostError);
    EXPECT_FALSE(std::filesystem::exists(profile.path() / "typo"));

    // Held until the end of the test, standing in for a running game. The edit itself is valid, so
    // the lock is the reason it is refused.
    headless::ProfileLock running(profile.path());
    EXPECT_THROW(editor.Set("PlayerMoney", "1", std::nullopt), headless::HostError);
}

}  // namespace

}  // namespace save_editor_test
