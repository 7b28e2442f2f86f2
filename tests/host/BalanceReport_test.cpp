/*
 * Checks the balance report from battle rows made by hand, without playing a game. Battle builds
 * one row and Session four of them, and the same rows go through the CSV writer and reader and
 * into the HTML page. The expected percentages, ratios and battle numbers can therefore be worked
 * out from those rows and the price list, and changing either means working them out again. The
 * remaining tests feed the reader damaged files and give the folder preparation paths it cannot
 * use.
 */
#include "hosts/headless/BalanceReport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

#include "HostTestSupport.h"

namespace balance_report_test {

namespace {

using headless::BalanceReport;
using testing::HasSubstr;

// Derives the less important columns from the battle number so that rows differ: battle 3 lasts
// 23.25 seconds, takes 30 damage, uses 1 kit and ends with a balance of 300.
BalanceReport::Row Battle(int battle, int level, bool success, int kills, int headshots, int coins,
                          std::vector<std::string> bought = {}) {
    BalanceReport::Row row;
    row.battle = battle;
    row.map = "ChooseMapBtn1";
    row.level = level;
    row.success = success;
    row.kills = kills;
    row.headshots = headshots;
    row.coins = coins;
    // Quarters are exact in binary, so the time can survive the trip through text without
    // rounding.
    row.seconds = 20.25 + battle;
    row.damageTaken = 10 * battle;
    row.kits = battle % 2;
    row.grenades = 0;
    row.balance = 100 * battle;
    row.bought = std::move(bought);
    return row;
}

// The harder run differs only in losing battle 3, so it wins 3 of 4. Levels 1 and 2 fall in the
// band L1-5 and both level 6 battles in L6-10.
BalanceReport::Run Session(const std::string& label, bool harder) {
    BalanceReport::Run run;
    run.label = label;
    run.rows = {Battle(1, 1, true, 3, 1, 1200), Battle(2, 2, true, 4, 2, 1600, {"Hornet SMG"}),
                Battle(3, 6, !harder, 6, 3, 2520, {"Falcon Carbine", "Grenade Package"}),
                Battle(4, 6, true, 6, 0, 2520)};
    return run;
}

// The coins earned add up to 1200, 2800, 5320 and 7840 after the four battles. Each price falls at
// a different point of that series: 800 before the first total, 1500 before the second, 6000
// before the fourth and 999999 beyond them all.
const std::vector<BalanceReport::Price> kPrices = {
    {"Hornet SMG", 800}, {"Falcon Carbine", 1500}, {"Thunder LMG", 6000}, {"Dream Gun", 999999}};

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What CSV writes it reads back the same, purchases and fractions included.
TEST(BalanceReportTest, TheCsvReadsBackAsWritten) {
    TempProfile dir;
    const BalanceReport::Run run = Session("now", false);
    BalanceReport::WriteCsv(dir.path() / "b.csv", run.rows);
    const std::vector<BalanceReport::Row> back = BalanceReport::ReadCsv(dir.path() / "b.csv");
    // Stops on a wrong row count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(back.size(), run.rows.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].battle, run.rows[i].battle);
        EXPECT_EQ(back[i].map, run.rows[i].map);
        EXPECT_EQ(back[i].level, run.rows[i].level);
        EXPECT_EQ(back[i].success, run.rows[i].success);
        EXPECT_EQ(back[i].headshots, run.rows[i].headshots);
        EXPECT_EQ(back[i].coins, run.rows[i].coins);
        EXPECT_DOUBLE_EQ(back[i].seconds, run.rows[i].seconds);
        EXPECT_EQ(back[i].damageTaken, run.rows[i].damageTaken);
        EXPECT_EQ(back[i].balance, run.rows[i].balance);
        EXPECT_EQ(back[i].bought, run.rows[i].bought);
    }
}

// An earlier report that is not one stops with the file, the line and what is wrong.
TEST(BalanceReportTest, AMalformedEarlierReportIsRefusedWithFileLineAndReason) {
    const std::string header =
        "battle,map,level,result,kills,headshots,coins,game_seconds,damage_taken,kits,grenades,"
        "balance,bought\n";
    // A valid row ends in a comma when nothing was bought, because the empty purchase list is
    // still the thirteenth field; the second case leaves that comma out and has 12. The fourth
    // case puts a good row before the bad one to show that line numbers count the header, and its
    // "3x" shows that digits followed by other text are not read as 3.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"battle,map\n", "b.csv:1: expected the header"},
        {header + "1,ChooseMapBtn1,1,success,3,1,1200,20.5,0,0,0,1200\n",
         "b.csv:2: expected 13 fields, found 12"},
        {header + "1,ChooseMapBtn1,1,won,3,1,1200,20.5,0,0,0,1200,\n",
         "b.csv:2: result is neither success nor failure: \"won\""},
        {header + "1,ChooseMapBtn1,1,success,3,1,1200,20.5,0,0,0,1200,\n" +
             "2,ChooseMapBtn1,2,success,3x,1,1200,20.5,0,0,0,1200,\n",
         "b.csv:3: kills is not a whole number: \"3x\""},
        {header + "1,ChooseMapBtn1,1,success,3,1,1200,fast,0,0,0,1200,\n",
         "b.csv:2: game_seconds is not a number: \"fast\""},
    };
    TempProfile dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Opening the file empties it, so each case replaces the last, and the temporary stream is
        // closed before the reader starts.
        std::ofstream(dir.path() / "b.csv", std::ios::binary) << c.text;
        try {
            (void)BalanceReport::ReadCsv(dir.path() / "b.csv");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "read a malformed report";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.expected));
        }
    }
    // A missing file is reported by the same exception type as a malformed one.
    EXPECT_THROW((void)BalanceReport::ReadCsv(dir.path() / "none.csv"), std::runtime_error);
}

// A folder that cannot be made or written is refused before anything is played.
TEST(BalanceReportTest, AFolderThatCannotBeWrittenIsRefused) {
    TempProfile dir;
    std::ofstream(dir.path() / "file") << "x";
    // The first path is already taken by a plain file, and the second needs that file to be a
    // folder.
    EXPECT_THROW(BalanceReport::Prepare(dir.path() / "file"), std::runtime_error);
    EXPECT_THROW(BalanceReport::Prepare(dir.path() / "file" / "below"), std::runtime_error);
    // Both levels are missing here, so the parent has to be created as well.
    BalanceReport::Prepare(dir.path() / "new" / "report");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "new" / "report"));
    // Checking that the folder can be written must leave nothing behind in it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "new" / "report"));
}

// The page is well-formed XML; every chart draws both runs by map and level band, the summary
// sets the runs side by side with the change, and the income meets the weapon prices where the
// coins earned first pay for each (never, for a price out of reach).
TEST(BalanceReportTest, ThePageIsWellFormedAndEveryChartShowsBothRuns) {
    TempProfile dir;
    const BalanceReport::Run now = Session("now", true);
    const BalanceReport::Run earlier = Session("earlier", false);
    BalanceReport::Write(dir.path(), now, &earlier, kPrices);
    const std::string html = Read(dir.path() / BalanceReport::kHtmlName);
    pugi::xml_document page;
    const pugi::xml_parse_result parsed = page.load_string(html.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;

    const pugi::xpath_node_set charts = page.select_nodes("//svg");
    ASSERT_FALSE(charts.empty());
    std::vector<std::string> titles;
    for (const pugi::xpath_node& chart : charts) {
        // This is the chart's own title; the titles of single bars and points sit on elements
        // inside it.
        const std::string title = chart.node().child_value("title");
        titles.push_back(title);
        SCOPED_TRACE(title);
        // The leading dot limits the search to this chart. Without it, the path would search the
        // whole page and each chart would pass on another's bars.
        const bool bars = !chart.node().select_nodes(".//rect[@class='bar']").empty();
        // A line chart needs exactly two lines, one for each run.
        const bool lines = chart.node().select_nodes(".//polyline[@class='line']").size() == 2;
        EXPECT_TRUE(bars || lines);
        // The legend is found by its x position, compared as text, so "84" would not match "84.0".
        // Moving the legend or changing how numbers are written means changing this line.
        EXPECT_TRUE(chart.node().find_child_by_attribute("text", "x", "84.0")) << "no legend";
    }
    // Further charts may be added without breaking this check, but these six must stay.
    EXPECT_THAT(titles, testing::IsSupersetOf({"Win rate", "Headshots per kill", "Coins per battle",
                                               "Battle time", "Damage taken per battle",
                                               "Kills per battle"}));
    // The harder run lost its level 6 battle: half the band won against all of it.
    EXPECT_THAT(html, HasSubstr("<title>now map 1 L6-10: 50</title>"));
    EXPECT_THAT(html, HasSubstr("<title>earlier map 1 L6-10: 100</title>"));
    EXPECT_THAT(html, HasSubstr("<title>now map 1 L1-5: 0.43</title>"));  // 3 headshots, 7 kills
    const pugi::xpath_node winRow =
        page.select_node("//table[@id='summary']/tr[td='win rate (%)']");
    ASSERT_TRUE(winRow);
    // The cell after the row's name belongs to the current run: 3 wins of 4 make 75.0.
    EXPECT_EQ(std::string(winRow.node().child("td").next_sibling().child_value()), "75.0");
    // The last cell is the change from the earlier run, 75 less 100.
    EXPECT_EQ(std::string(winRow.node().last_child().child_value()), "-25.0");
    // 800 is paid after battle 1 (1200), 1500 after battle 2, 6000 after battle 4 (7840 in
    // all); the dream gun never.
    const pugi::xpath_node lmg = page.select_node("//table[@id='prices']/tr[td='Thunder LMG']");
    ASSERT_TRUE(lmg);
    // The third cell names the battle after which the coins earned first cover the price.
    EXPECT_EQ(std::string(lmg.node().child("td").next_sibling().next_sibling().child_value()), "4");
    const pugi::xpath_node carbine =
        page.select_node("//table[@id='prices']/tr[td='Falcon Carbine']");
    ASSERT_TRUE(carbine);
    pugi::xml_node cell = carbine.node().child("td").next_sibling().next_sibling();
    EXPECT_EQ(std::string(cell.child_value()), "2");
    // The fourth cell is the battle with the purchase. It can come later than the third, as here:
    // affordable after 2, bought after 3.
    EXPECT_EQ(std::string(cell.next_sibling().child_value()), "3");  // bought after battle 3
    const pugi::xpath_node dream = page.select_node("//table[@id='prices']/tr[td='Dream Gun']");
    ASSERT_TRUE(dream);
    // A price that is never reached shows an en dash in place of a battle number.
    EXPECT_EQ(std::string(dream.node().child("td").next_sibling().next_sibling().child_value()),
              "\u2013");
    // Writing the page also leaves the CSV beside it, in a form a later comparison can read.
    EXPECT_EQ(BalanceReport::ReadCsv(dir.path() / BalanceReport::kCsvName).size(), 4u);
}

}  // namespace

}  // namespace balance_report_test
