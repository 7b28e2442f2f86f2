// The table format and the registry: indexing, lazy decoding, lookups, hostile files.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/DictFormatException.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "config/InvalidCastException.h"
#include "config/ItemInfo.h"
#include "config/LanguageInfo.h"
#include "config/LuckDrawInfo.h"
#include "config/NotImplementedException.h"
#include "config/SevenDayInfo.h"
#include "config/ValueReader.h"
#include "tools/tablec/TableCompiler.h"

#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Process.h"

namespace dict_tables_test {

namespace {

using config::item::ItemInfo;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using testing::HasSubstr;
using tools::tablec::TableWriter;

// Holds the values a test chooses for one record. The second int of the record, read back as id,
// is absent here because ItemBody derives it from uniqueId.
struct ItemRow {
    int uniqueId;
    int type;
    std::string name;
    std::string icon;
};

// Writes the fields in the order the record reader expects: three ints, then two strings, each
// string being an int count followed by its characters. With name "a" and an empty icon that gives
// 12 + 5 + 4 = 21 bytes, a size the offsets in later tests depend on. Changing the order or the
// number of fields here shifts those offsets.
std::vector<std::uint8_t> ItemBody(const ItemRow& row, int extraBytes = 0) {
    TableWriter body;
    body.Int(row.uniqueId);
    // Makes id differ from uniqueId once the key reaches 100, while for small keys such as 3 both
    // are equal.
    body.Int(row.uniqueId % 100);
    body.Int(row.type);
    body.String(row.name);
    body.String(row.icon);
    // The padding lies inside the body, so ItemTable counts it in the record length and the next
    // record is still found.
    for (int i = 0; i < extraBytes; ++i) {
        body.Data().push_back(0xAB);
    }
    return body.Data();
}

// Builds a whole table: the record count, then for each record its body length and body. The
// length is what lets the packer step from record to record without decoding fields. An empty row
// list gives just the four-byte count of zero.
std::vector<std::uint8_t> ItemTable(const std::vector<ItemRow>& rows, int extraBytes = 0) {
    TableWriter file;
    file.Int(static_cast<std::int32_t>(rows.size()));
    for (const ItemRow& row : rows) {
        // The body has to be built first, since its size is written ahead of it.
        const auto body = ItemBody(row, extraBytes);
        file.Int(static_cast<std::int32_t>(body.size()));
        file.Bytes(body);
    }
    return file.Data();
}

TEST(DictTables, RecordsDecodeLazilyOnceAndInFileOrder) {
    // The keys are deliberately unsorted, so an index that sorted them would fail the idList check
    // below.
    DictManager::AddConfig(
        "ItemInfo", ItemTable({{7, 1, "coins", "c.png"}, {3, 4, "gun", "g.png"}, {9, 2, "", ""}}));
    auto list = DictManager::GetList<ItemInfo>();
    ASSERT_NE(list, nullptr);
    // The list interface hides the index, so the test casts to the concrete packer to look at
    // idList, offset and valueList directly.
    auto packer = std::dynamic_pointer_cast<ItemInfo::Packer>(list);
    ASSERT_NE(packer, nullptr);
    EXPECT_EQ(packer->idList, (std::vector<int>{7, 3, 9}));
    // Each body starts right after its length: 4 (count) + 4 (length) for the first record.
    EXPECT_EQ(packer->offset.front(), 8);
    // A null slot in valueList means the record has not been decoded yet. The keys are already
    // known at this point, so indexing reads the key of each record and leaves the rest of the
    // body alone.
    for (const auto& value : packer->valueList) {
        EXPECT_EQ(value, nullptr) << "indexing must not decode bodies";
    }

    auto gun = DictManager::Get<ItemInfo>(3);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->uniqueId, 3);
    EXPECT_EQ(gun->id, 3);
    EXPECT_EQ(gun->type, 4);
    EXPECT_EQ(gun->itemName, "gun");
    EXPECT_EQ(gun->icon, "g.png");
    // Looking up key 3 fills slot 1 only. Slot 0, which holds key 7, stays null because a lookup
    // decodes the one record it needs.
    EXPECT_EQ(packer->valueList[0], nullptr);

    // The second read returns the identical object without touching the stream.
    list->Close();
    // This compares pointers, not contents: the cached object itself must come back, since the
    // stream is closed by now.
    EXPECT_EQ(DictManager::Get<ItemInfo>(3), gun);

    // A record never decoded before Close() cannot be read any more; that is an error, not null.
    EXPECT_THROW(DictManager::Get<ItemInfo>(9), std::logic_error);
}

TEST(DictTables, EmptyStringsAndEnumeration) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "", ""}, {2, 3, "grenade", "n.png"}}));
    auto list = DictManager::GetList<ItemInfo>();
    ASSERT_EQ(list->Count(), 2);
    std::vector<int> keys;
    // Walking the list decodes records as they are reached and yields them in file order.
    for (const auto& record : *list) {
        keys.push_back(record->uniqueId);
    }
    EXPECT_EQ(keys, (std::vector<int>{1, 2}));
    EXPECT_EQ((*list)[0]->itemName, "");
    EXPECT_EQ((*list)[0]->icon, "");
    EXPECT_EQ((*list)[1]->itemName, "grenade");
    // An index of -1 gives null, matching the -1 that IndexOf returns for a miss, so the two can
    // be chained. Other indexes outside 0 to Count() - 1 throw, as 2 and -2 do for this table of
    // two.
    EXPECT_EQ(list->ReadAt(-1), nullptr);
    EXPECT_THROW(list->ReadAt(2), std::out_of_range);
    EXPECT_THROW(list->ReadAt(-2), std::out_of_range);
}

TEST(DictTables, DuplicateKeysFirstWinsButEnumerationYieldsBoth) {
    DictManager::AddConfig("ItemInfo", ItemTable({{5, 1, "first", ""}, {5, 2, "second", ""}}));
    auto list = DictManager::GetList<ItemInfo>();
    // A lookup by key stops at the first match, so the second record with key 5 can be reached by
    // position but not by key.
    EXPECT_EQ(DictManager::Get<ItemInfo>(5)->itemName, "first");
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[1]->itemName, "second");
    ItemInfo probe;
    // Only the key is set on the probe. Its other fields match neither record, which shows that
    // Contains and IndexOf compare keys alone.
    probe.uniqueId = 5;
    EXPECT_TRUE(list->Contains(probe));
    EXPECT_EQ(list->IndexOf(probe), 0);
    probe.uniqueId = 6;
    EXPECT_FALSE(list->Contains(probe));
    EXPECT_EQ(list->IndexOf(probe), -1);
}

TEST(DictTables, ZeroRecordsAndMissingFilesAreEmptyTables) {
    DictManager::AddConfig("ItemInfo", ItemTable({}));
    // The capture has to start before the first GetList, because that call registers the tables
    // and logs the missing ones.
    LogCapture log;
    auto items = DictManager::GetList<ItemInfo>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Count(), 0);
    // Key 0 is also what a zeroed int would hold, so this checks that an empty table does not
    // report a match for it.
    EXPECT_EQ(DictManager::Get<ItemInfo>(0), nullptr);

    // The message is already there although HeadIconInfo has not been asked for yet: asking for
    // ItemInfo registered the other types too.
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Dict file not found! HeadIconInfo"));
    auto icons = DictManager::GetList<config::headicon::HeadIconInfo>();
    ASSERT_NE(icons, nullptr) << "a missing file still registers its type";
    EXPECT_EQ(icons->Count(), 0);
    // An empty table must still give a valid pair of iterators, so that a range loop over it runs
    // zero times.
    EXPECT_EQ(icons->begin(), icons->end());
    EXPECT_EQ(DictManager::Get<config::headicon::HeadIconInfo>(50001), nullptr);
}

TEST(DictTables, FirstFileOfANameIsUsed) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "a", ""}}));
    // A second file under the same name does not replace the first. Code that wants new contents
    // has to clear configs() and reload, as the reload test does.
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "b", ""}}));
    EXPECT_EQ(DictManager::Get<ItemInfo>(1)->itemName, "a");
}

TEST(DictTables, ReadOnlyListRefusesChanges) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "a", ""}}));
    auto list = DictManager::GetList<ItemInfo>();
    // The contents of this row do not matter, since each changing call is refused whatever its
    // arguments are.
    ItemInfo row;
    EXPECT_THROW(list->Add(row), NotImplementedException);
    EXPECT_THROW(list->Clear(), NotImplementedException);
    EXPECT_THROW(list->Insert(0, row), NotImplementedException);
    EXPECT_THROW(list->RemoveAt(0), NotImplementedException);
    EXPECT_THROW(list->Remove(row), NotImplementedException);
    // The null target shows that the refusal comes before the destination is used.
    EXPECT_THROW(list->CopyTo(nullptr, 0), NotImplementedException);
    EXPECT_THROW(list->Set(0, row), NotImplementedException);
    EXPECT_EQ(list->Count(), 1);
}

TEST(DictTables, UntypedLookup) {
    DictManager::AddConfig("ItemInfo", ItemTable({{4, 1, "a", ""}}));
    // Here the table is chosen by type id and the key travels in a std::any, so neither is checked
    // when compiling.
    auto found = DictManager::Get(typeid(ItemInfo), std::any(4));
    ASSERT_NE(found, nullptr);
    // The static_cast is unchecked; it is correct because the type id passed to Get named
    // ItemInfo.
    EXPECT_EQ(static_cast<const ItemInfo*>(found.get())->itemName, "a");
    // A key of the right type that is absent gives null, whereas a key of the wrong type throws.
    // Callers can thus tell a missing record from a mistaken call.
    EXPECT_EQ(DictManager::Get(typeid(ItemInfo), std::any(5)), nullptr);
    EXPECT_THROW(DictManager::Get(typeid(ItemInfo), std::any(std::string("4"))),
                 InvalidCastException);
    // A string lookup on an int-keyed table finds nothing rather than misreading keys.
    EXPECT_EQ(DictManager::Get<ItemInfo>(std::string_view("4")), nullptr);

    // Capturing starts here so that the error found below comes from the unregistered type and not
    // from the calls above.
    LogCapture log;
    // std::string has no table, so the lookup logs an error and returns null instead of throwing.
    EXPECT_EQ(DictManager::Get(typeid(std::string), std::any(1)), nullptr);
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
}

TEST(DictTables, ReloadRegistersAgainAndKeepsHeldRecordsAlive) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "old", ""}}));
    // This lookup both registers the tables, which makes pakMap non-null, and keeps a reference to
    // one decoded record.
    auto held = DictManager::Get<ItemInfo>(1);
    ASSERT_NE(DictManager::pakMap(), nullptr);

    // Reload drops the packers, but the added files stay in configs().
    DictManager::Reload();
    EXPECT_EQ(DictManager::pakMap(), nullptr);
    // Without this step the "old" file would still be first under its name and would be used
    // again.
    DictManager::configs().clear();
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "new", ""}}));
    EXPECT_EQ(DictManager::Get<ItemInfo>(1)->itemName, "new");
    // The held pointer keeps the record alive after its packer has gone, so holders keep seeing
    // the old values until they look the record up again.
    EXPECT_EQ(held->itemName, "old");
}

TEST(DictTables, RegisteringOneTypeFirstStillRegistersTheOthers) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "a", ""}}));
    // Registers a single type before any lookup has run. If the next lookup took one registered
    // type as proof that all were, ItemInfo would come back null.
    config::language::LanguageInfo::Register();
    ASSERT_NE(DictManager::GetList<ItemInfo>(), nullptr);
    EXPECT_EQ(DictManager::Get<ItemInfo>(1)->itemName, "a");
    EXPECT_NE(DictManager::GetList<config::language::LanguageInfo>(), nullptr);
}

TEST(DictTables, RegisterReplacesTheEarlierPacker) {
    DictManager::AddConfig("ItemInfo", ItemTable({{1, 1, "a", ""}}));
    auto before = DictManager::GetList<ItemInfo>();
    // Registering again builds a new packer from the same file. A list obtained earlier is a
    // different object from then on, while the count stays 1.
    ItemInfo::Register();
    auto after = DictManager::GetList<ItemInfo>();
    EXPECT_NE(before, after);
    EXPECT_EQ(after->Count(), 1);
}

// A file header of count, then length, then a body.
std::vector<std::uint8_t> Raw(std::initializer_list<std::int32_t> ints) {
    // Each value becomes four bytes with no further structure, so a test can state counts and
    // lengths that do not match the data. Raw({1, 40, 7}), for example, is 12 bytes that claim one
    // record of length 40 but hold only 4 bytes of it.
    TableWriter out;
    for (std::int32_t value : ints) {
        out.Int(value);
    }
    return out.Data();
}

TEST(DictTables, HostileFilesFailRegistrationWithTableAndOffset) {
    std::vector<std::uint8_t> truncatedCount = {1, 0};
    std::vector<std::uint8_t> lengthPastEnd = Raw({1, 40, 7});
    std::vector<std::uint8_t> secondRecordPastEnd = ItemTable({{1, 1, "a", ""}});
    // The count is stored low byte first, so changing byte 0 turns 1 into 2. The minimum size
    // check still passes, as two records need 16 bytes and 25 follow the count. The failure comes
    // later, when the second length is read at the end of the file.
    secondRecordPastEnd[0] = 2;  // promises a second record that is not there
    // One record is 29 bytes with its count: 4 + 4 (length) + 21 (body); another is 25.
    std::vector<std::uint8_t> junkAfterLast = ItemTable({{1, 1, "a", ""}});
    // With three bytes added the file is 32 bytes long, and the unread part begins at offset 29.
    junkAfterLast.insert(junkAfterLast.end(), {0xDE, 0xAD, 0xBE});
    std::vector<std::uint8_t> countTooSmall = ItemTable({{1, 1, "a", ""}, {2, 1, "b", ""}});
    // The second record takes 4 + 21 = 25 bytes, which is the number the expected message reports.
    countTooSmall[0] = 1;  // the second record would silently go unseen
    // Pairs the bytes of one broken file with the part of the error text that identifies the check
    // it must trip.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // The cases follow the checks in reading order: the count, each record's length, then leftover
    // bytes. A record needs at least 8 bytes, 4 for its length and 4 for its key, so a count of 3
    // needs 24 while Raw({3, 4, 1}) has 8 after the count. Checking this first rejects a count of
    // 2147483647 before it is used to size the index.
    const std::vector<Case> cases = {
        {"empty file", {}, "Dict table ItemInfo: an int needs 4 bytes but only 0 are left"},
        {"truncated count", truncatedCount, "at offset 0"},
        {"negative count", Raw({-1}), "negative record count -1 at offset 0"},
        {"absurd count", Raw({0x7fffffff, 4, 1}), "record count 2147483647 needs at least"},
        {"count beyond records", Raw({3, 4, 1}), "record count 3 needs at least 24 bytes"},
        {"negative length", Raw({1, -5, 1}),
         "record 0 has length -5, too short for its key at "
         "offset 4"},
        {"length shorter than key", Raw({1, 2, 1}), "too short for its key"},
        {"length past end", lengthPastEnd, "record 0 of length 40 runs past the end of the file"},
        {"second record missing", secondRecordPastEnd,
         "needs 4 bytes but only 0 are left in the "
         "file at offset"},
        {"junk after the last record", junkAfterLast,
         "3 bytes follow the last of the 1 records the file counts at offset 29"},
        {"count smaller than the records", countTooSmall,
         "25 bytes follow the last of the 1 records the file counts at offset 29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh registry. Otherwise the first file added under ItemInfo would
        // win again, and later cases would test the wrong bytes.
        platform::engine::Process::Reset();
        DictManager::AddConfig("ItemInfo", c.bytes);
        // Four zero bytes are a valid table with no records, so LanguageInfo must register even
        // though ItemInfo fails.
        DictManager::AddConfig("LanguageInfo", {0, 0, 0, 0});
        LogCapture log;
        try {
            // Calling this directly exposes the exception at registration, where the whole file
            // structure is checked.
            DictManager::InitPackers();
            // Reached only if nothing was thrown. It records a failure without raising, so the
            // checks after the try block still run.
            ADD_FAILURE() << "no error";
        } catch (const DictFormatException& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr("at offset"));
            EXPECT_TRUE(log.Contains(LogLevel::Error, error.what())) << "printed before raising";
        }
        // The failed table stays unregistered; the others, before and after it, are registered.
        EXPECT_EQ(DictManager::GetList<ItemInfo>(), nullptr);
        // A lookup in a table that failed to register gives null and does not raise the format
        // error again.
        EXPECT_EQ(DictManager::Get<ItemInfo>(1), nullptr);
        EXPECT_NE(DictManager::GetList<config::headicon::HeadIconInfo>(), nullptr);
        ASSERT_NE(DictManager::GetList<config::language::LanguageInfo>(), nullptr);
        EXPECT_EQ(DictManager::GetList<config::language::LanguageInfo>()->Count(), 0);
        EXPECT_NE(DictManager::GetList<config::sevenday::SevenDayInfo>(), nullptr);
    }
}

TEST(DictTables, ShippedLanguageTableWithItsCountHalvedIsRefused) {
    // Uses the real asset, so the check is also proved against a table of shipping size.
    auto bytes = platform::engine::FileSystem::ReadAllBytes(
        std::string(WAVESHOT_ASSET_DIR) + "/Assets/Config/Dict/LanguageInfo.bytes");
    ASSERT_GE(bytes.size(), 4u);
    TableWriter count;
    // Puts the count together from the low byte up. The top byte is made unsigned before the
    // shift, because shifting it as an int could run into the sign bit.
    const std::int32_t records = static_cast<std::int32_t>(
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned>(bytes[3]) << 24));
    // With at least two records, half the count is at least 1 and still below the true number, so
    // records are always left over.
    ASSERT_GT(records, 1);
    count.Int(records / 2);
    // Overwrites just the four count bytes; the records behind them stay intact, so the count is
    // the only thing wrong.
    std::copy(count.Data().begin(), count.Data().end(), bytes.begin());
    DictManager::AddConfig("LanguageInfo", bytes);
    LogCapture log;
    try {
        DictManager::InitPackers();
        ADD_FAILURE() << "half the texts would load without a word";
    } catch (const DictFormatException& error) {
        EXPECT_THAT(error.what(), HasSubstr("Dict table LanguageInfo: "));
        EXPECT_THAT(error.what(), HasSubstr("bytes follow the last of the " +
                                            std::to_string(records / 2) + " records"));
    }
    EXPECT_EQ(DictManager::GetList<config::language::LanguageInfo>(), nullptr);
}

TEST(DictTables, MalformedBodiesFailTheLookupNotTheProcess) {
    // Record 1: a string count far past the end of its body. Record 2: a body holding only the
    // key. Record 3: a negative string count. Record 4 is sound. Record 5: six bytes more than
    // its fields, as a newer tool writes (read without them).
    TableWriter file;
    // The outer structure is sound: five records with correct lengths. Registration therefore
    // succeeds, and the damage shows only when a body is decoded.
    file.Int(5);
    const auto addBody = [&](const std::vector<std::uint8_t>& body) {
        file.Int(static_cast<std::int32_t>(body.size()));
        file.Bytes(body);
    };
    // The file count and the record length take 8 bytes, and the three ints before the string take
    // 12. The string count thus sits at offset 20, the position the first expected message names.
    // Nothing follows it in the body, hence "0 bytes left".
    TableWriter hugeString;
    hugeString.Int(1);
    hugeString.Int(0);
    hugeString.Int(1);
    // This is 1073741824. It has to be refused against the bytes left in the record before any
    // memory is reserved for the string.
    hugeString.Int(1 << 30);
    addBody(hugeString.Data());
    // The key is the first int of a body, so this record can be indexed and found, and then fails
    // on its second field.
    addBody(Raw({2}));
    TableWriter negative;
    negative.Int(3);
    negative.Int(0);
    negative.Int(1);
    negative.Int(-1);
    addBody(negative.Data());
    addBody(ItemBody({4, 1, "fine", "f.png"}));
    addBody(ItemBody({5, 1, "spare", "s.png"}, 6));
    // A following table proves that a body never reads into its neighbour.
    DictManager::AddConfig("ItemInfo", file.Data());

    struct Case {
        int key;
        std::string message;
    };
    const std::vector<Case> cases = {
        {1, "string length 1073741824 runs past the end (0 bytes left) at offset 20"},
        {2, "an int needs 4 bytes but only 0 are left in the record at offset"},
        {3, "negative string length -1 at offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        // Twice: a failed decode leaves nothing half-built behind.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The first failure must not leave an entry in the cache, or the second attempt would
            // return a partial record instead of throwing.
            try {
                DictManager::Get<ItemInfo>(c.key);
                ADD_FAILURE() << "no error";
            } catch (const DictFormatException& error) {
                EXPECT_THAT(error.what(), HasSubstr("Dict table ItemInfo: " + c.message));
                EXPECT_TRUE(log.Contains(LogLevel::Error, error.what()));
            }
        }
    }
    // Failures in records 1 to 3 do not spoil the packer: later records in the same file still
    // decode.
    EXPECT_EQ(DictManager::Get<ItemInfo>(4)->itemName, "fine");
    EXPECT_EQ(DictManager::Get<ItemInfo>(5)->icon, "s.png");
}

// The field reader without the packer's fast path: what any other record reader gets.
class CheckedItemReader : public IDictReader<ItemInfo> {
public:
    // Forwards to the ordinary field reader. Because the packer sees a different reader type, it
    // has to go through the general path, yet the fields are read by the same code.
    std::shared_ptr<ItemInfo> Read(BinaryReader& reader) override { return inner_.Read(reader); }

private:
    DictRecordReader<ItemInfo> inner_;
};

// Supplies the two things DictPacker leaves to its subclasses, a reader and a key, so that both
// decoding paths can be run over the same bytes.
class CheckedItemPacker : public DictPacker<int, ItemInfo> {
protected:
    std::unique_ptr<IDictReader<ItemInfo>> GetReader() override {
        return std::make_unique<CheckedItemReader>();
    }
    // The key must be the field that comes first in the body, because the index takes its keys
    // from there without decoding the record.
    int GetKey(const ItemInfo& record) const override { return record.uniqueId; }
};

// A table from a newer tool: every body carries bytes after the fields this game knows. They
// are skipped, never read (here they would read as a string of 2 GiB), by both readers.
TEST(DictTables, RecordsLongerThanTheirFieldsHaveTheExtraBytesSkipped) {
    TableWriter file;
    const std::vector<ItemRow> rows = {{7, 1, "coins", "c.png"}, {3, 4, "gun", ""}, {9, 2, "", ""}};
    file.Int(static_cast<std::int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto body = ItemBody(rows[i]);
        TableWriter extra;
        extra.Int(0x7fffffff);  // a newer field: a string count nothing could hold
        extra.Int(static_cast<std::int32_t>(i));
        extra.Int(-1);
        // Appends 4 + 4 * i bytes: 4, 8 and 12 for the three rows. The differing sizes mean that
        // no fixed skip could pass; the reader has to go by the record length. The extra data
        // holds 12 bytes, so a fourth row would need more of it.
        body.insert(body.end(), extra.Data().begin(), extra.Data().begin() + 4 + 4 * i);
        // The length includes the extra bytes, which is how an older reader finds the next record.
        file.Int(static_cast<std::int32_t>(body.size()));
        file.Bytes(body);
    }
    // Both packers share one buffer, but each gets its own stream and so its own reading position.
    const auto bytes = std::make_shared<const MemoryStream::Bytes>(file.Data());
    ItemInfo::Packer fast;
    fast.SetStream(std::make_unique<MemoryStream>(bytes, "ItemInfo"));
    CheckedItemPacker checked;
    checked.SetStream(std::make_unique<MemoryStream>(bytes, "ItemInfo"));
    // The casts give both pointers one common type, which the braced list needs before the loop
    // can run over it.
    for (DictPacker<int, ItemInfo>* packer : {static_cast<DictPacker<int, ItemInfo>*>(&fast),
                                              static_cast<DictPacker<int, ItemInfo>*>(&checked)}) {
        ASSERT_EQ(packer->Count(), 3);
        EXPECT_EQ(packer->idList, (std::vector<int>{7, 3, 9}));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const auto record = packer->ReadAt(static_cast<int>(i));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->uniqueId, rows[i].uniqueId);
            EXPECT_EQ(record->type, rows[i].type);
            EXPECT_EQ(record->itemName, rows[i].name);
            EXPECT_EQ(record->icon, rows[i].icon);
        }
        // Finding the record by key must also work when the bodies are longer than their fields.
        EXPECT_EQ(packer->Get(3)->itemName, "gun");
    }
}

TEST(DictTables, ValueReaders) {
    EXPECT_NE(ValueReader::GetReader<int>(), nullptr);
    EXPECT_NE(ValueReader::GetReader<float>(), nullptr);
    EXPECT_NE(ValueReader::GetReader<std::string>(), nullptr);
    // A type without a reader gives null, not an error. Long is refused too, although int is
    // supported, so the match is on the exact type.
    EXPECT_EQ(ValueReader::GetReader<double>(), nullptr);
    EXPECT_EQ(ValueReader::GetReader<long>(), nullptr);

    // One buffer serves all the reads below, so they have to follow the order of writing: an int
    // array, a string array, a float, then a lone count. An array is its count followed by its
    // elements.
    TableWriter data;
    data.Int(3);
    data.Int(-7);
    data.Int(0);
    data.Int(2147483647);
    data.Int(2);
    data.String("é");
    data.String("");
    data.Float(-2.5f);
    data.Int(1000);  // hostile array count
    auto bytes = std::make_shared<const MemoryStream::Bytes>(data.Data());
    BinaryReader reader(std::make_unique<MemoryStream>(bytes, "Values"));
    EXPECT_EQ(ValueReader::ReadArray<int>(reader), (std::vector<int>{-7, 0, 2147483647}));
    EXPECT_EQ(ValueReader::ReadArray<std::string>(reader), (std::vector<std::string>{"é", ""}));
    EXPECT_EQ(ValueReader::Read<float>(reader), -2.5f);
    // The inner try checks the message and throws again, so that the outer macro can check the
    // type. The count of 1000 has no elements behind it and must be refused before the array is
    // filled.
    EXPECT_THROW(
        {
            try {
                ValueReader::ReadArray<int>(reader);
            } catch (const DictFormatException& error) {
                EXPECT_THAT(error.what(), HasSubstr("Dict table Values: array count 1000"));
                throw;
            }
        },
        DictFormatException);
}

TEST(DictTables, IsValidDictString) {
    // The comparison is by text, not by number: just "", "0" and "0.0" count as unset here, while
    // "0.00", "00" and " 0" are accepted although they also mean zero.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},  {"0", false}, {"0.0", false}, {"0.00", true},
        {"00", true}, {" 0", true}, {"1", true},    {"abc", true},
    };
    for (const auto& [value, valid] : cases) {
        EXPECT_EQ(DictManager::IsValidDictString(value), valid) << '"' << value << '"';
    }
}

TEST(DictTables, SimpleTypeNames) {
    // The namespaces are dropped. The short name matters because it is also the name under which a
    // table's file is added.
    EXPECT_EQ(DictManager::SimpleTypeName(typeid(ItemInfo)), "ItemInfo");
    EXPECT_EQ(DictManager::SimpleTypeName(typeid(config::luckdraw::LuckDrawInfo)), "LuckDrawInfo");
    EXPECT_EQ(DictManager::SimpleTypeName(typeid(DictManager)), "DictManager");
}

TEST(DictTables, LuckDrawRangesParse) {
    config::luckdraw::LuckDrawInfo row;
    row.probability = "0,2500";
    // Spaces around either number are accepted in the angle range.
    row.angleRange = " 370.5 , 380";
    EXPECT_EQ(row.ProbabilityRange(), (std::pair<int, int>{0, 2500}));
    EXPECT_EQ(row.AngleRange(), (std::pair<float, float>{370.5f, 380.0f}));
    // A range needs exactly two whole numbers separated by a comma. One part, three parts, an
    // empty part, another separator or a fraction each give nullopt rather than a half-filled
    // pair.
    for (const char* bad : {"", "5", "a,b", "1,2,3", "1;2", ",2", "1.5,2"}) {
        row.probability = bad;
        EXPECT_EQ(row.ProbabilityRange(), std::nullopt) << bad;
    }
    // "nan" and "inf" are forms that common float parsers accept, so they have to be refused
    // separately; a NaN bound would make every comparison with it false.
    for (const char* bad : {"", "10", "nan,20", "10,inf", "10,20,30"}) {
        row.angleRange = bad;
        EXPECT_EQ(row.AngleRange(), std::nullopt) << bad;
    }
}

}  // namespace

}  // namespace dict_tables_test
