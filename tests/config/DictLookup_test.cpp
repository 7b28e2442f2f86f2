// Key lookup through the packer's hash index and decoding straight from the table's bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/DictField.h"
#include "config/DictPacker.h"
#include "config/ItemInfo.h"
#include "config/MemoryStream.h"

namespace dict_lookup_test {

namespace {

using config::item::ItemInfo;

// Writes tables in the file format: a record count, then per record its length and its body.
class Table {
public:
    // Encodes one body. Overloads of Put pick the encoding by argument type, so the caller must
    // pass the fields in the reader's order and with its types; a deliberate mismatch makes a
    // malformed record.
    template <typename... Fields>
    void Record(const Fields&... fields) {
        std::vector<std::uint8_t> body;
        (Put(body, fields), ...);
        records_.push_back(std::move(body));
    }

    // Builds a fresh buffer on each call, so the Table may change or go away afterwards. A single
    // record of "alpha" and 1 has a body of 4 + 5 + 4 = 13 bytes, and the whole table takes 4 + 4
    // + 13 = 21.
    std::shared_ptr<const MemoryStream::Bytes> Bytes() const {
        std::vector<std::uint8_t> out;
        Int(out, static_cast<std::int32_t>(records_.size()));
        for (const auto& body : records_) {
            Int(out, static_cast<std::int32_t>(body.size()));
            out.insert(out.end(), body.begin(), body.end());
        }
        return std::make_shared<const MemoryStream::Bytes>(std::move(out));
    }

private:
    static void Int(std::vector<std::uint8_t>& out, std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 258 becomes 2, 1, 0, 0. The cast to unsigned makes the shift work
            // on the plain bit pattern for negative values too.
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        }
    }
    static void Put(std::vector<std::uint8_t>& out, int value) { Int(out, value); }
    static void Put(std::vector<std::uint8_t>& out, const std::string& text) {
        Int(out, static_cast<std::int32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    std::vector<std::vector<std::uint8_t>> records_;
};

// A record keyed by text, for the string side of the index.
struct Named {
    std::string name;
    int value = 0;
    // The order here is the order in the body, so a Named record is written as its name and then
    // its value.
    static constexpr auto Fields() {
        return std::tuple{Field("name", &Named::name), Field("value", &Named::value)};
    }
};

// Supplies the two things the base packer needs for a record type: how to decode it and which
// member is its key.
class NamedPacker : public DictPacker<std::string, Named> {
protected:
    std::unique_ptr<IDictReader<Named>> GetReader() override {
        return std::make_unique<DictRecordReader<Named>>();
    }
    std::string GetKey(const Named& record) const override { return record.name; }
};

ItemInfo::Packer Items(const Table& table) {
    ItemInfo::Packer packer;
    packer.SetStream(std::make_unique<MemoryStream>(table.Bytes(), "ItemInfo"));
    return packer;
}

// Covers repeated, absent, zero and negative keys, then lookup by record and by position, and
// finally text keys.
TEST(DictLookupTest, TheFirstRecordWithAKeyWinsAmongManyThatShareSlots) {
    Table table;
    // Enough records that keys share hash slots; 7 and 3 come back later with other texts.
    table.Record(7, 1, 1, std::string("first seven"), std::string("7.png"));
    table.Record(3, 1, 1, std::string("first three"), std::string(""));
    // These records take positions 2 to 601, after 7 and 3 at positions 0 and 1.
    for (int key = 1000; key < 1600; ++key) {
        table.Record(key, key % 7, 1, "item " + std::to_string(key), std::string("i.png"));
    }
    table.Record(7, 2, 2, std::string("second seven"), std::string(""));
    table.Record(3, 2, 2, std::string("second three"), std::string(""));
    // Repeats a key from the middle of the table, so the rule is not tested on the first records
    // alone.
    table.Record(1000, 0, 0, std::string("second 1000"), std::string(""));
    ItemInfo::Packer packer = Items(table);

    struct Case {
        int key;
        const char* name;  // null: no record
    };
    const Case cases[] = {
        {7, "first seven"}, {3, "first three"}, {1000, "item 1000"}, {1599, "item 1599"},
        {1600, nullptr},    {0, nullptr},       {-7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto record = packer.Get(c.key);
        if (c.name == nullptr) {
            EXPECT_EQ(record, nullptr);
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->itemName, c.name);
            EXPECT_EQ(record->uniqueId, c.key);
        }
    }
    // Only the key is set, so the search must go by uniqueId and ignore the other fields. Key 3
    // occurs twice, and the earlier position, 1, is expected.
    ItemInfo probe;
    probe.uniqueId = 3;
    EXPECT_EQ(packer.IndexOf(probe), 1);
    probe.uniqueId = 1601;
    EXPECT_FALSE(packer.Contains(probe));
    // A record read by key and by position is the same object.
    EXPECT_EQ(packer.Get(1200), packer.ReadAt(202));

    NamedPacker named;
    Table words;
    words.Record(std::string("alpha"), 1);
    words.Record(std::string(""), 2);
    words.Record(std::string("alpha"), 3);
    named.SetStream(std::make_unique<MemoryStream>(words.Bytes(), "Named"));
    EXPECT_EQ(named.Get(std::string("alpha"))->value, 1);
    // An empty text is a valid key and must not be taken for a missing one.
    EXPECT_EQ(named.Get(std::string(""))->value, 2);
    EXPECT_EQ(named.Get(std::string("beta")), nullptr);
}

TEST(DictLookupTest, RecordsOutliveTheTableThatDecodedThem) {
    Table table;
    table.Record(1, 1, 1, std::string("a name longer than a small string"), std::string("x.png"));
    table.Record(2, 1, 1, std::string(""), std::string(""));
    ItemInfo::Packer packer = Items(table);
    // Holds the record across the change of stream below, and with it the only check that its
    // texts do not depend on the packer's current table.
    const auto kept = packer.Get(1);
    Table other;
    other.Record(9, 9, 9, std::string("other"), std::string(""));
    packer.SetStream(std::make_unique<MemoryStream>(other.Bytes(), "ItemInfo"));
    // The new stream replaces the index and the decoded records, so a key of the old table is no
    // longer found.
    EXPECT_EQ(packer.Get(1), nullptr);
    EXPECT_EQ(packer.Get(9)->itemName, "other");
    EXPECT_EQ(kept->itemName, "a name longer than a small string");
    EXPECT_EQ(kept->icon, "x.png");
}

TEST(DictLookupTest, BodiesAreDecodedExactlyToTheirLength) {
    struct Case {
        const char* what;
        Table table;
        bool decodes;
    };
    std::vector<Case> cases;
    {
        Case c{"strings that end at the body's end", {}, true};
        c.table.Record(1, 2, 3, std::string("name"), std::string("icon.png"));
        cases.push_back(std::move(c));
    }
    {
        // The text claims the bytes the last field needs.
        Case c{"a string eating the next field", {}, false};
        // The 12 stands where the icon's length is expected, so the reader is told to take 12
        // bytes when none are left in the body.
        c.table.Record(1, 2, 3, std::string("name"), 12);
        cases.push_back(std::move(c));
    }
    {
        Case c{"a body one int short", {}, false};
        // The body ends after the name, so even the icon's length is missing.
        c.table.Record(1, 2, 3, std::string("name"));
        cases.push_back(std::move(c));
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemInfo::Packer packer = Items(c.table);
        if (c.decodes) {
            const auto record = packer.Get(1);
            EXPECT_EQ(record->type, 3);
            EXPECT_EQ(record->itemName, "name");
            EXPECT_EQ(record->icon, "icon.png");
        } else {
            // The failure is expected from Get and not from setting the stream, so a malformed
            // body shows up only when its record is asked for.
            EXPECT_THROW(packer.Get(1), DictFormatException);
            EXPECT_EQ(packer.valueList[0], nullptr) << "nothing half-built is kept";
        }
    }
}

}  // namespace

}  // namespace dict_lookup_test
