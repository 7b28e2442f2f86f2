// The language lookup built from the language table.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LoadingOnces.h"
#include "config/DictManager.h"
#include "config/LanguageInfo.h"
#include "tools/tablec/TableCompiler.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace language_test {

namespace {

using platform::engine::LogCapture;
using platform::engine::LogLevel;

// Compiles CSV text with the schema of the runtime type and adds the result as the LanguageInfo
// file. The columns written are therefore the fields the game reads, and the tests exercise the
// compiler and the lookup together.
void InstallLanguageTable(const std::string& csv) {
    const auto schema =
        tools::tablec::TableSchema{"LanguageInfo", DictSchema<config::language::LanguageInfo>()};
    DictManager::AddConfig("LanguageInfo",
                           tools::tablec::CompileTable(schema, csv, "LanguageInfo.csv"));
}

// The rows cover one placeholder, two placeholders in swapped order, and doubled braces that must
// come out as literal ones.
const char* const kTable =
    "uniqueId,id,LanguageID,CN,EN\n"
    "1,1,m_day,第{0}天,Day {0}\n"
    "2,2,m_pair,{1}和{0},{1} and {0}\n"
    "3,3,m_braces,{{0}} {0},{{0}} {0}\n";

TEST(Language, TextFollowsTheGameLanguage) {
    InstallLanguageTable(kTable);
    // Languages 2 and 3 take the CN column and the others take EN.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "Day {0}"}, {2, "第{0}天"}, {3, "第{0}天"}, {4, "Day {0}"}, {5, "Day {0}"},
    };
    for (const auto& [language, text] : cases) {
        // The language is settled at the first lookup, so each round has to reload. The table is
        // added just once because Reload keeps the added files.
        DictManager::Reload();
        // The value is copied into the lambda by name, since a structured binding cannot be
        // captured directly in C++17.
        DictManager::SetGameLanguageSource([language = language] { return language; });
        EXPECT_EQ(DictManager::GetLanguage("m_day"), text) << "language " << language;
    }
}

TEST(Language, TheBootObjectsLanguageIsUsed) {
    InstallLanguageTable(kTable);
    // No language source is set in this test, so the lookup has to take the language from the boot
    // object.
    auto* boot = platform::engine::GameObject::Create("LoadingOnces")->AddComponent<LoadingOnces>();
    ASSERT_EQ(LoadingOnces::Instance, boot);
    // Japanese has no column of its own and falls back to the EN text.
    boot->currentGameLanguage = GameLanguage::Japanese;
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "Day {0}");
    DictManager::Reload();
    boot->currentGameLanguage = GameLanguage::ChineseTraditional;
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "第{0}天");
}

TEST(Language, WithoutASourceTheLanguageIsEnglish) {
    InstallLanguageTable(kTable);
    // With neither a source nor a boot object the lookup must still work, and it uses EN.
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "Day {0}");
}

TEST(Language, MissingKeyYieldsTheKey) {
    InstallLanguageTable(kTable);
    // Returning the key keeps a missing text visible on screen and easy to trace.
    EXPECT_EQ(DictManager::GetLanguage("m_nowhere"), "m_nowhere");
    EXPECT_EQ(DictManager::GetLanguage(""), "");
}

TEST(Language, NoTableYieldsKeys) {
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "m_day");
    // The lookup counts as built even though it is empty, so a missing table is not searched for
    // again on each call.
    EXPECT_TRUE(DictManager::isLanguage());
}

TEST(Language, LanguageIsFixedUntilReload) {
    InstallLanguageTable(kTable);
    int language = 1;
    // The source captures the variable by reference, so a change to it is visible the next time
    // the source is asked.
    DictManager::SetGameLanguageSource([&] { return language; });
    EXPECT_FALSE(DictManager::isLanguage());
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "Day {0}");
    EXPECT_TRUE(DictManager::isLanguage());
    language = 2;
    // The texts were already chosen for language 1, so changing the variable has no effect until
    // Reload empties the lookup.
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "Day {0}");
    DictManager::Reload();
    EXPECT_FALSE(DictManager::isLanguage());
    EXPECT_TRUE(DictManager::languageDic().empty());
    // The source itself survives Reload; it is asked again here and now answers 2.
    EXPECT_EQ(DictManager::GetLanguage("m_day"), "第{0}天");
}

TEST(Language, Format) {
    InstallLanguageTable(kTable);
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", 3), "Day 3");
    // The numbers in the text pick the arguments, not their order of appearance: "{1} and {0}"
    // with a and b gives "b and a".
    EXPECT_EQ(DictManager::GetLanguageFormat("m_pair", "a", std::string("b")), "b and a");
    // Doubled braces become single ones and are not treated as a placeholder, so just the last {0}
    // is filled.
    EXPECT_EQ(DictManager::GetLanguageFormat("m_braces", 7), "{0} 7");
    // A key that is not found is returned as the text and then formatted like any other, so its
    // placeholder is filled too.
    EXPECT_EQ(DictManager::GetLanguageFormat("m_missing {0}", 1), "m_missing 1");
    // A vector of strings is taken as the argument list itself, not as one argument.
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", std::vector<std::string>{"02:03:04"}),
              "Day 02:03:04");
}

TEST(Language, FormatWithoutArgumentKeepsThePlaceholderAndLogs) {
    // The text must come back unchanged in each of these cases, whether the argument is missing,
    // the number is absent or a brace is left open.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Day {0}", "Day {0}"}, {"{1} x", "{1} x"}, {"open {", "open {"},
        {"{x}", "{x}"},         {"{}", "{}"},       {"lone } brace", "lone } brace"},
    };
    for (const auto& [format, expected] : cases) {
        LogCapture log;
        EXPECT_EQ(DictManager::FormatText(format, {}), expected) << format;
        // An error is required just where an opening brace occurs. For the lone closing brace this
        // test makes no demand on the log.
        if (format.find('{') != std::string::npos) {
            EXPECT_FALSE(log.Messages(LogLevel::Error).empty()) << format;
        }
    }
}

TEST(Language, RepeatedKeyKeepsTheFirstText) {
    // The compiler refuses this; a table built elsewhere must still not break the lookup.
    tools::tablec::TableWriter file;
    file.Int(2);
    for (const char* text : {"first", "second"}) {
        tools::tablec::TableWriter body;
        // The first letter serves as the numeric key, 102 for "first" and 115 for "second". The
        // records therefore differ in uniqueId, and only the text key repeats.
        body.Int(text[0]);
        body.Int(0);
        body.String("m_key");
        // The same text goes into both language columns, so the result does not depend on the
        // language chosen.
        body.String(text);
        body.String(text);
        file.Int(static_cast<std::int32_t>(body.Data().size()));
        file.Bytes(body.Data());
    }
    DictManager::AddConfig("LanguageInfo", file.Data());
    LogCapture log;
    EXPECT_EQ(DictManager::GetLanguage("m_key"), "first");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Duplicate language key: m_key"));
}

TEST(Language, DamagedRowCostsOnlyItsOwnText) {
    tools::tablec::TableWriter file;
    file.Int(2);
    const auto addRow = [&](int key, const char* id, std::int32_t cnLength) {
        tools::tablec::TableWriter body;
        body.Int(key);
        body.Int(0);
        body.String(id);
        body.Int(cnLength);  // a count past the body when it is not 2
        // The two characters are added raw because their count was written just before. With a
        // count of 2 the row is sound; with 1 << 20, which is 1048576, the string would run past
        // the body.
        body.Data().insert(body.Data().end(), {'c', 'n'});
        body.String("text");
        file.Int(static_cast<std::int32_t>(body.Data().size()));
        file.Bytes(body.Data());
    };
    // The broken row comes first, so a build that stopped at the first error would lose m_fine as
    // well.
    addRow(1, "m_broken", 1 << 20);
    addRow(2, "m_fine", 2);
    DictManager::AddConfig("LanguageInfo", file.Data());
    LogCapture log;
    EXPECT_EQ(DictManager::GetLanguage("m_fine"), "text");
    // The damaged row is left out of the lookup, and its key then behaves like any missing key.
    EXPECT_EQ(DictManager::GetLanguage("m_broken"), "m_broken");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Dict table LanguageInfo: string length 1048576"));
}

TEST(Language, FormatArgumentsReadAsText) {
    InstallLanguageTable(kTable);
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", 2.5f), "Day 2.5");
    // A whole number held in a double is written without a decimal part, and true is written with
    // a capital letter.
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", 3.0), "Day 3");
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", -4L), "Day -4");
    EXPECT_EQ(DictManager::GetLanguageFormat("m_day", true), "Day True");
}

TEST(Language, ByCnIsAlwaysEmpty) {
    InstallLanguageTable(kTable);
    // The argument is a text that does stand in the CN column, so the empty result is not due to a
    // failed match.
    EXPECT_EQ(DictManager::GetLanaguageByCn("第{0}天"), "");
}

}  // namespace

}  // namespace language_test
