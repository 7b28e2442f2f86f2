// The table compiler: CSV reading, bad input, the command the build runs.

#include "tools/tablec/TableCompiler.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "config/LuckDrawInfo.h"

#include "platform/engine/FileSystem.h"

namespace table_compiler_test {

namespace {

using platform::engine::FileSystem;
using testing::HasSubstr;
using tools::tablec::CompileTable;
using tools::tablec::ContentError;
using tools::tablec::ParseCsv;
using tools::tablec::TableSchema;

// Searches the game tables by name and returns a copy, so a test can use the schema after the
// loop's list is gone. A name without a table throws, which stops the test instead of compiling
// against an empty schema.
TableSchema Schema(std::string_view name) {
    for (TableSchema& table : tools::tablec::GameTables()) {
        if (table.name == name) {
            return table;
        }
    }
    throw std::invalid_argument("no table");
}

TEST(TableCompiler, CsvQuotingLinesAndByteOrderMark) {
    // The input mixes a leading byte order mark, CRLF and LF endings, a blank line and a last row
    // without a newline. The mark must be dropped before the first cell, or that cell would not
    // equal "a".
    const auto rows = ParseCsv(
        "\xEF\xBB\xBF"
        "a,b,c\r\n"
        "\"1,2\",\"say \"\"hi\"\"\",\r\n"
        "\n"
        "\"two\nlines\",x,\"\"\n"
        "last,,y",
        "t.csv");
    // The blank line produces no row, while the unterminated last line still does.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"a", "b", "c"}));
    // A comma inside quotes stays in the value, a doubled quote becomes one, and the trailing
    // comma yields an empty third cell.
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"1,2", "say \"hi\"", ""}));
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"two\nlines", "x", ""}));
    EXPECT_EQ(rows[3].line, 6);
    EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"last", "", "y"}));
}

TEST(TableCompiler, CompiledTableDecodesToTheSameValues) {
    // The numbers include both ends of the 32-bit signed range, and the strings include commas and
    // non-ASCII text, so a wrong width, sign or length in the encoding would show up after
    // decoding.
    const std::string csv =
        "uniqueId,id,awardId,awardIconId,count,probability,angleRange,slot,priority\n"
        "-3,0,1001,7,2147483647,\"0,2500\",\"340,380\",1,-2147483648\n"
        "8,1,1002,0,0,,\"ä, ö\",2,0\n";
    // The compiled bytes go straight into DictManager under the record's name, so the reader used
    // for the lookups below is checked against the compiler's output.
    DictManager::AddConfig("LuckDrawInfo", CompileTable(Schema("LuckDrawInfo"), csv, "L.csv"));
    auto list = DictManager::GetList<config::luckdraw::LuckDrawInfo>();
    ASSERT_EQ(list->Count(), 2);
    // The lookup key is uniqueId, not id: this row has uniqueId -3 and id 0. The list further down
    // is indexed by position instead.
    auto first = DictManager::Get<config::luckdraw::LuckDrawInfo>(-3);
    EXPECT_EQ(first->awardId, 1001);
    EXPECT_EQ(first->awardIconId, 7);
    EXPECT_EQ(first->count, 2147483647);
    EXPECT_EQ(first->probability, "0,2500");
    EXPECT_EQ(first->angleRange, "340,380");
    EXPECT_EQ(first->slot, 1);
    // Written as a subtraction because 2147483648 does not fit in an int, and the minus sign is
    // not part of the literal.
    EXPECT_EQ(first->priority, -2147483647 - 1);
    auto second = (*list)[1];
    // An empty cell is valid for a text column, whereas an empty integer cell is an error.
    EXPECT_EQ(second->probability, "");
    EXPECT_EQ(second->angleRange, "ä, ö");
}

TEST(TableCompiler, BadInputNamesFileLineAndReason) {
    const std::string header = "uniqueId,id,type,itemName,icon\n";
    struct Case {
        std::string csv;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "Item.csv:1: missing header row"},
        {"uniqueId,id,type,itemName,icon,colour\n", "Item.csv:1: unknown column 'colour'"},
        {"uniqueId,id,kind,itemName,icon\n", "Item.csv:1: unknown column 'kind'"},
        {"uniqueId,type,id,itemName,icon\n", "Item.csv:1: column 'type' is in position 2"},
        {"uniqueId,id,type,itemName\n", "Item.csv:1: missing column 'icon'"},
        {header + "1,1,1,a\n", "Item.csv:2: row has 4 values, expected 5"},
        {header + "1,1,1,a,b\n2,1,1,a,b,c\n", "Item.csv:3: row has 6 values, expected 5"},
        {header + "1,1,one,a,b\n", "Item.csv:2: value 'one' of column 'type' is not a 32-bit"},
        {header + "1,1,2147483648,a,b\n", "value '2147483648' of column 'type'"},
        {header + "1,1, 1,a,b\n", "value ' 1' of column 'type'"},
        {header + "1,1,1.5,a,b\n", "value '1.5' of column 'type'"},
        {header + ",1,1,a,b\n", "value '' of column 'uniqueId'"},
        {header + "1,1,1,\xC3(,b\n",
         "Item.csv:2: value '\xC3(' of column 'itemName' is not valid "
         "UTF-8"},
        {header + "5,1,1,a,b\n\n05,1,1,a,b\n",
         "Item.csv:4: duplicate key '05' in column 'uniqueId' (first on line 2)"},
        {header + "1,1,1,\"open,b\n", "Item.csv:2: quoted value is never closed"},
        {header + "1,1,1,a\"b,c\n", "Item.csv:2: quote inside an unquoted value"},
        {header + "1,1,1,\"a\"b,c\n", "Item.csv:2: text after the closing quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            // Must throw; reaching the next line means bad input was accepted. Only ContentError
            // is caught, so a different exception type fails the test too.
            CompileTable(Schema("ItemInfo"), c.csv, "Item.csv");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// The keys 1 and 2 differ here, so the failure comes from LanguageID alone. The wording is
// "duplicate 'm_a'", without the word "key" that a repeated uniqueId gets.
TEST(TableCompiler, UniqueColumnsOtherThanTheKey) {
    const std::string csv =
        "uniqueId,id,LanguageID,CN,EN\n"
        "1,1,m_a,甲,A\n"
        "2,2,m_a,乙,B\n";
    EXPECT_THAT([&] { CompileTable(Schema("LanguageInfo"), csv, "Lang.csv"); },
                testing::ThrowsMessage<ContentError>(HasSubstr(
                    "Lang.csv:3: duplicate 'm_a' in column 'LanguageID' (first on line 2)")));
}

// Runs the built compiler as a separate process on its own directory tree under the temp path.
// Every game table starts with a header-only CSV in "in", so a test overwrites just the file it
// cares about and the rest stay valid.
class CompilerCommand : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time apart. The tree is
        // deleted before use because an interrupted earlier run with the same id may have left
        // files behind.
        root_ = std::filesystem::temp_directory_path() /
                ("waveshot_tablec_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        FileSystem::CreateDirectories((root_ / "in").string());
        FileSystem::CreateDirectories((root_ / "out").string());
        for (const TableSchema& table : tools::tablec::GameTables()) {
            // Column names are joined in schema order, since the compiler rejects a column that is
            // out of position. The comma is left out while the header is still empty.
            std::string header;
            for (const auto& field : table.fields) {
                header += (header.empty() ? "" : ",") + std::string(field.name);
            }
            Write(table.name + ".csv", header + "\n");
        }
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::string& text) {
        FileSystem::WriteAllTextAtomic((root_ / "in" / name).string(), text);
    }

    // Returns the raw status of std::system, which is not necessarily the exit code, so callers
    // should only compare it with zero. The log receives stdout and stderr together and lies
    // beside "out", not in it, so it never appears in the listing of written tables.
    int Run(std::string* output) {
        const std::string log = (root_ / "log.txt").string();
        // The single quotes keep a path with spaces as one shell argument.
        const std::string command =
            std::string(WAVESHOT_BINARY_DIR) + "/tools/waveshot_content_compiler tables '" +
            (root_ / "in").string() + "' '" + (root_ / "out").string() + "' > '" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        *output = FileSystem::ReadAllText(log);
        return status;
    }

    std::filesystem::path root_;
};

TEST_F(CompilerCommand, WritesEveryTable) {
    Write("ItemInfo.csv", "uniqueId,id,type,itemName,icon\n1,1,1,coins,c.png\n");
    std::string output;
    ASSERT_EQ(Run(&output), 0) << output;
    EXPECT_EQ(
        FileSystem::ListDirectory((root_ / "out").string()),
        (std::vector<std::string>{"HeadIconInfo.bytes", "ItemInfo.bytes", "LanguageInfo.bytes",
                                  "LuckDrawInfo.bytes", "SevenDayInfo.bytes"}));
    // A table with a header and no rows still gets its file, made of four zero bytes.
    EXPECT_EQ(FileSystem::ReadAllBytes((root_ / "out" / "HeadIconInfo.bytes").string()),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(CompilerCommand, BadInputStopsAndWritesNothing) {
    struct Case {
        std::string file;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"SevenDayInfo.csv",
         "uniqueId,id,rewardId,rewardIconId,rewardCount,sign,desc\n1,1,1,1,x,1,d\n",
         "SevenDayInfo.csv:2: value 'x' of column 'rewardCount'"},
        {"Weapons.csv", "a\n", "Weapons.csv:0: no record type of this name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Rebuilds the tree by hand for each case, otherwise the bad CSV of the previous case
        // would remain and could cause the failure instead. The framework's own SetUp and TearDown
        // calls still work around this because deleting a missing tree is harmless.
        TearDown();
        SetUp();
        Write(c.file, c.text);
        std::string output;
        EXPECT_NE(Run(&output), 0);
        EXPECT_THAT(output, HasSubstr(c.message));
        // The other tables' CSVs are valid, yet none of them may be written when one input fails.
        EXPECT_TRUE(FileSystem::ListDirectory((root_ / "out").string()).empty())
            << "a failed run must not leave partial output";
    }

    TearDown();
    SetUp();
    // A missing input is an error as well: a table without rows needs a header-only file, not an
    // absent one.
    std::filesystem::remove(root_ / "in" / "LuckDrawInfo.csv");
    std::string output;
    EXPECT_NE(Run(&output), 0);
    EXPECT_THAT(output, HasSubstr("LuckDrawInfo.csv:0: missing"));
}

}  // namespace

}  // namespace table_compiler_test
