/*
 * Turns a session's battle rows into a CSV file and an HTML page of tables and charts, set beside
 * an earlier session when one is given. Rows are grouped by map and level band, summed, and only
 * then divided into rates and means, which go to the tables as text and to SvgChart as series. A
 * figure without data is NaN from the sums through to the output, so it is never mistaken for
 * zero. ReadCsv takes back exactly the layout WriteCsv produces, which is how an earlier report
 * becomes a run to compare with. Prepare makes and tests the folder that Write later relies on,
 * and failures are thrown as std::runtime_error.
 */
#include "BalanceReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "SvgChart.h"

namespace headless {

namespace {

// Written by WriteCsv and compared whole by ReadCsv. The order of the names is the order of the
// fields in both, so a new column means changing this line, both methods and the field count of
// 13; reports with the former header are then refused.
constexpr const char* kHeader =
    "battle,map,level,result,kills,headshots,coins,game_seconds,damage_taken,kits,grenades,"
    "balance,bought";
constexpr int kBandLevels = 5;
// Marks "no data". It spreads through subtraction by itself, and has to be tested with std::isnan
// because NaN does not equal even itself.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// snprintf stops at the size of the buffer, so a very long number is cut short instead of running
// over.
std::string Fixed(double value, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Empty fields are kept, as the position of a field is its meaning: "a,,b" gives three. An empty
// line gives none.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) {
        fields.push_back(field);
    }
    // getline does not report the empty field after a final separator. A battle with nothing
    // bought ends in a comma, and without this line it would count 12 fields instead of 13.
    if (!line.empty() && line.back() == separator) {
        fields.emplace_back();
    }
    return fields;
}

// `what` names the field in the message. A number too large for int is refused with the same words
// as text that is no number.
int WholeNumber(const std::string& text, const std::string& what) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use: for "12x" it uses 2 of 3, so the text is
    // refused. Empty text needs its own test, because there 0 used equals a size of 0.
    if (text.empty() || used != text.size()) {
        throw std::runtime_error(what + " is not a whole number: \"" + text + "\"");
    }
    return value;
}

// "map 1, levels 1-5": the maps' names end in their number.
std::string MapNumber(const std::string& map) {
    // Walks back over the digits at the end: "Map12" gives "12", and a name without a final digit
    // is returned whole. The cast matters because isdigit is undefined for negative char values.
    std::size_t digits = map.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(map[digits - 1])) != 0) {
        --digits;
    }
    return digits < map.size() ? map.substr(digits) : map;
}

std::string BandOf(const BalanceReport::Row& row) {
    // Integer division drops to the start of the band: level 7 gives 6 / 5 * 5 + 1 = 6, so
    // "L6-10", while level 5 gives 1. Levels count from 1.
    const int first = (row.level - 1) / kBandLevels * kBandLevels + 1;
    return "map " + MapNumber(row.map) + " L" + std::to_string(first) + "-" +
           std::to_string(first + kBandLevels - 1);
}

// Map, then first level: the order a player meets the bands in.
struct BandKey {
    std::string map;
    int first = 0;
    // std::map takes two keys as the same band when neither is less, which here means that both
    // the map and the first level agree.
    bool operator<(const BandKey& other) const {
        return map != other.map ? map < other.map : first < other.first;
    }
};

// Has to use the same arithmetic as BandOf, or rows would be summed under a band with another
// label.
BandKey KeyOf(const BalanceReport::Row& row) {
    return {row.map, (row.level - 1) / kBandLevels * kBandLevels + 1};
}

// Keeps sums and divides only when asked, so that each battle or kill weighs the same. With 1
// headshot in 1 kill and then 1 in 9 the rate is 2 / 10 = 0.2, not the mean of the two battles'
// rates.
struct Totals {
    int battles = 0;
    int wins = 0;
    long long kills = 0;
    long long headshots = 0;
    long long coins = 0;
    double seconds = 0.0;
    long long damage = 0;

    void Add(const BalanceReport::Row& row) {
        ++battles;
        wins += row.success ? 1 : 0;
        kills += row.kills;
        headshots += row.headshots;
        coins += row.coins;
        seconds += row.seconds;
        damage += row.damageTaken;
    }
    // The 100.0 comes first to make the division a floating one: 2 wins in 3 battles give 66.7,
    // not 0. No battles give NaN, not a win rate of zero.
    double WinRate() const { return battles ? 100.0 * wins / battles : kNone; }
    double HeadshotsPerKill() const {
        return kills ? static_cast<double>(headshots) / static_cast<double>(kills) : kNone;
    }
    double Mean(double total) const { return battles ? total / battles : kNone; }
};

// Every band either run played, in order, with its label.
std::vector<std::pair<BandKey, std::string>> Bands(const BalanceReport::Run& run,
                                                   const BalanceReport::Run* earlier) {
    std::map<BandKey, std::string> bands;
    for (const BalanceReport::Run* r : {&run, earlier}) {
        if (r != nullptr) {
            for (const BalanceReport::Row& row : r->rows) {
                // emplace leaves a band that is already there alone, so a band both runs played
                // appears once; the map sorts the bands whatever order the rows come in.
                bands.emplace(KeyOf(row), BandOf(row));
            }
        }
    }
    return {bands.begin(), bands.end()};
}

// A band enters the result with its first row, so each entry has at least one battle. A band the
// run did not play is absent, not zero, and Html relies on that.
std::map<BandKey, Totals> ByBand(const BalanceReport::Run& run) {
    std::map<BandKey, Totals> totals;
    for (const BalanceReport::Row& row : run.rows) {
        totals[KeyOf(row)].Add(row);
    }
    return totals;
}

Totals Overall(const BalanceReport::Run& run) {
    Totals totals;
    for (const BalanceReport::Row& row : run.rows) {
        totals.Add(row);
    }
    return totals;
}

// The first battle after which the coins earned so far pay `price`; NaN when none does.
double BattlesToAfford(const BalanceReport::Run& run, int price) {
    long long earned = 0;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        // Only income counts; shopping is not taken off. Coins of 300, 250 and 500 against a price
        // of 500 add up to 300, then 550, so the answer is 2. The sum is a long long so that a
        // long session does not overflow it.
        earned += run.rows[i].coins;
        if (earned >= price) {
            return static_cast<double>(i + 1);
        }
    }
    return kNone;
}

// The first battle, counted from 1 by its place in the rows and not by its `battle` field, after
// which `name` was bought. The name must be spelt exactly as in the row; NaN when it was not
// bought.
double BoughtAt(const BalanceReport::Run& run, const std::string& name) {
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        for (const std::string& bought : run.rows[i].bought) {
            if (bought == name) {
                return static_cast<double>(i + 1);
            }
        }
    }
    return kNone;
}

// A dash for a missing figure, where Fixed would print the text of a NaN.
std::string Cell(double value, int digits) {
    return std::isnan(value) ? "\u2013" : Fixed(value, digits);
}

}  // namespace

void BalanceReport::Prepare(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        throw std::runtime_error("cannot make the report folder " + dir.string() + ": " +
                                 error.message());
    }
    // Asked separately, not left to create_directories to report, in case something other than a
    // folder already has this name.
    if (!std::filesystem::is_directory(dir, error)) {
        throw std::runtime_error("cannot make the report folder " + dir.string() +
                                 ": it is not a folder");
    }
    const std::filesystem::path probe = dir / ".write-test";
    // Opening and flushing a real file is the test, as a folder can exist and still refuse writes.
    // The temporary stream is gone at the end of this statement, so the file is closed before it
    // is removed.
    const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary).flush());
    // Removed before the result is looked at, so no probe stays behind when the write failed
    // halfway; `written` already holds the answer.
    std::filesystem::remove(probe, error);
    if (!written) {
        throw std::runtime_error("cannot write into the report folder " + dir.string());
    }
}

// Names go out unquoted. To be read back as they were, a map's name must hold no comma or line
// end, and a bought name must also hold no semicolon.
void BalanceReport::WriteCsv(const std::filesystem::path& file, const std::vector<Row>& rows) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << kHeader << "\n";
    for (const Row& row : rows) {
        std::string bought;
        for (const std::string& name : row.bought) {
            // Several names share the last field, as in "a;b", so the number of commas in a line
            // stays fixed.
            bought += (bought.empty() ? "" : ";") + name;
        }
        // Seconds are rounded to two digits, so a run read back can differ slightly from the one
        // played: 61.237 returns as 61.24.
        out << row.battle << "," << row.map << "," << row.level << ","
            << (row.success ? "success" : "failure") << "," << row.kills << "," << row.headshots
            << "," << row.coins << "," << Fixed(row.seconds, 2) << "," << row.damageTaken << ","
            << row.kits << "," << row.grenades << "," << row.balance << "," << bought << "\n";
    }
    // A stream that failed to open or to write stays failed, so this one check covers the whole
    // file.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::vector<BalanceReport::Row> BalanceReport::ReadCsv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string() +
                                 ": no such file (is it a report folder?)");
    }
    std::string line;
    // The file is read in binary, which keeps a "\r": a CSV saved again with CRLF line ends does
    // not match the header and is refused.
    if (!std::getline(in, line) || line != kHeader) {
        throw std::runtime_error(file.string() + ":1: expected the header \"" +
                                 std::string(kHeader) + "\"");
    }
    std::vector<Row> rows;
    for (int number = 2; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        const std::vector<std::string> f = Split(line, ',');
        if (f.size() != 13) {
            throw std::runtime_error(where + "expected 13 fields, found " +
                                     std::to_string(f.size()));
        }
        // Errors thrown inside carry no place; the handlers below add the file and line.
        // WholeNumber turns its own conversion errors into runtime_error, so invalid_argument and
        // out_of_range can come only from the stod call.
        try {
            Row row;
            row.battle = WholeNumber(f[0], "battle");
            row.map = f[1];
            row.level = WholeNumber(f[2], "level");
            if (f[3] != "success" && f[3] != "failure") {
                throw std::runtime_error("result is neither success nor failure: \"" + f[3] + "\"");
            }
            row.success = f[3] == "success";
            row.kills = WholeNumber(f[4], "kills");
            row.headshots = WholeNumber(f[5], "headshots");
            row.coins = WholeNumber(f[6], "coins");
            std::size_t used = 0;
            row.seconds = std::stod(f[7], &used);
            // stod also accepts "nan" and "inf". Either would spoil the sums of its band, and a
            // NaN would pass for missing data.
            if (used != f[7].size() || !std::isfinite(row.seconds)) {
                throw std::runtime_error("game_seconds is not a number: \"" + f[7] + "\"");
            }
            row.damageTaken = WholeNumber(f[8], "damage_taken");
            row.kits = WholeNumber(f[9], "kits");
            row.grenades = WholeNumber(f[10], "grenades");
            row.balance = WholeNumber(f[11], "balance");
            if (!f[12].empty()) {
                row.bought = Split(f[12], ';');
            }
            // The band arithmetic counts levels from 1.
            if (row.level < 1) {
                throw std::runtime_error("level is below 1");
            }
            rows.push_back(std::move(row));
        } catch (const std::invalid_argument&) {
            throw std::runtime_error(where + "game_seconds is not a number: \"" + f[7] + "\"");
        } catch (const std::out_of_range&) {
            throw std::runtime_error(where + "a number is out of range");
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(where + error.what());
        }
    }
    return rows;
}

// `earlier` may be null; the page then has one column and one series per figure and no change
// column. Labels and weapon names are escaped where they enter the markup here.
std::string BalanceReport::Html(const Run& run, const Run* earlier,
                                const std::vector<Price>& prices) {
    // The bands of both runs together, so that every chart by band has the same axis and the runs
    // can be compared side by side.
    const auto bands = Bands(run, earlier);
    std::vector<std::string> bandNames;
    for (const auto& band : bands) {
        bandNames.push_back(band.second);
    }
    // This run first, then the earlier one; the table columns and the chart series all follow this
    // order.
    std::vector<const Run*> runs{&run};
    if (earlier != nullptr) {
        runs.push_back(earlier);
    }

    // One chart by band per figure, each run a series.
    auto byBand = [&](const std::string& title, const std::string& unit, auto figure) {
        SvgChart chart;
        chart.title = title;
        chart.unit = unit;
        chart.categories = bandNames;
        for (const Run* r : runs) {
            const auto totals = ByBand(*r);
            SvgChart::Series series{r->label, {}};
            // Goes through the common bands, not the run's own, so that the value at each index
            // belongs to the category at that index. A band only the other run played gets NaN.
            for (const auto& band : bands) {
                const auto found = totals.find(band.first);
                series.values.push_back(found == totals.end() ? kNone : figure(found->second));
            }
            chart.series.push_back(std::move(series));
        }
        return chart.Render();
    };

    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
        "<title>Balance report: " +
        SvgChart::Escape(run.label) +
        "</title>\n<style>\nbody{font-family:sans-serif;margin:24px;color:#222}\n"
        "table{border-collapse:collapse;margin:12px 0}\n"
        "td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}\n"
        "th:first-child,td:first-child{text-align:left}\n"
        "svg.chart{display:block;margin:18px 0;border:1px solid #eee}\n</style>\n</head>\n"
        "<body>\n<h1>Balance report</h1>\n<p id=\"run\">" +
        SvgChart::Escape(run.label) + "</p>\n";
    if (earlier != nullptr) {
        html += "<p id=\"earlier\">compared with " + SvgChart::Escape(earlier->label) + "</p>\n";
    }

    // The summary table.
    html += "<table id=\"summary\">\n<tr><th>figure</th>";
    for (const Run* r : runs) {
        html += "<th>" + SvgChart::Escape(r->label) + "</th>";
    }
    html += earlier != nullptr ? "<th>change</th></tr>\n" : "</tr>\n";
    struct Figure {
        const char* name;
        int digits;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        double (*of)(const Totals&);
    };
    const Figure figures[] = {
        {"battles", 0, [](const Totals& t) { return static_cast<double>(t.battles); }},
        {"win rate (%)", 1, [](const Totals& t) { return t.WinRate(); }},
        {"headshots per kill", 2, [](const Totals& t) { return t.HeadshotsPerKill(); }},
        {"coins per battle", 0,
         [](const Totals& t) { return t.Mean(static_cast<double>(t.coins)); }},
        {"battle time (s)", 1, [](const Totals& t) { return t.Mean(t.seconds); }},
        {"damage taken per battle", 0,
         [](const Totals& t) { return t.Mean(static_cast<double>(t.damage)); }},
    };
    const Totals now = Overall(run);
    for (const Figure& figure : figures) {
        html += "<tr><td>" + std::string(figure.name) + "</td><td>" +
                Cell(figure.of(now), figure.digits) + "</td>";
        if (earlier != nullptr) {
            const double before = figure.of(Overall(*earlier));
            // NaN when either run lacks the figure, for instance when it has no battles; the cell
            // then shows a dash.
            double change = figure.of(now) - before;
            // No "-0" where the two round alike.
            if (std::fabs(change) < 0.5 * std::pow(10.0, -figure.digits)) {
                // With one digit the limit is 0.05, so a change of -0.04, which would print as
                // "-0.0", becomes 0. A NaN fails the comparison and stays as it is.
                change = 0.0;
            }
            // Only a rise needs a sign added, as a fall prints its own: from 60.0 to 66.7 shows
            // "+6.7".
            html += "<td>" + Cell(before, figure.digits) + "</td><td>" +
                    (std::isnan(change) ? std::string("\u2013")
                                        : (change > 0 ? "+" : "") + Fixed(change, figure.digits)) +
                    "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";

    html += "<h2>By map and level band</h2>\n";
    html += byBand("Win rate", "%", [](const Totals& t) { return t.WinRate(); });
    html += byBand("Headshots per kill", "", [](const Totals& t) { return t.HeadshotsPerKill(); });
    html += byBand("Coins per battle", "coins",
                   [](const Totals& t) { return t.Mean(static_cast<double>(t.coins)); });
    html +=
        byBand("Battle time", "game seconds", [](const Totals& t) { return t.Mean(t.seconds); });
    html += byBand("Damage taken per battle", "hit points",
                   [](const Totals& t) { return t.Mean(static_cast<double>(t.damage)); });
    html += byBand("Kills per battle", "",
                   [](const Totals& t) { return t.Mean(static_cast<double>(t.kills)); });

    html += "<h2>Over the session</h2>\n";
    // The same chart twice: first what each battle earned, then what was left after shopping,
    // which falls when coins are spent.
    for (const bool balance : {false, true}) {
        SvgChart chart;
        chart.kind = SvgChart::Kind::Lines;
        chart.title =
            balance ? "Coin balance after each battle and its shopping" : "Coins earned per battle";
        chart.unit = "coins";
        // The longer run sets the axis. The shorter run's series simply has fewer values than
        // there are categories.
        std::size_t longest = 0;
        for (const Run* r : runs) {
            longest = std::max(longest, r->rows.size());
        }
        for (std::size_t i = 0; i < longest; ++i) {
            chart.categories.push_back(std::to_string(i + 1));
        }
        for (const Run* r : runs) {
            SvgChart::Series series{r->label, {}};
            for (const Row& row : r->rows) {
                series.values.push_back(balance ? row.balance : row.coins);
            }
            chart.series.push_back(std::move(series));
        }
        html += chart.Render();
    }

    html += "<h2>Income against the weapon prices</h2>\n";
    SvgChart afford;
    afford.title = "Battles until the coins earned pay for each weapon";
    afford.unit = "battles";
    for (const Price& price : prices) {
        afford.categories.push_back(price.name + " (" + std::to_string(price.price) + ")");
    }
    for (const Run* r : runs) {
        SvgChart::Series series{r->label, {}};
        for (const Price& price : prices) {
            // NaN for a weapon the session's income never paid for, so it is not drawn from a
            // misleading zero.
            series.values.push_back(BattlesToAfford(*r, price.price));
        }
        afford.series.push_back(std::move(series));
    }
    html += afford.Render();
    // Repeats the chart's numbers beside the battle after which each weapon was really bought. The
    // two can differ, as the first ignores both earlier spending and any coins held before the
    // session.
    html += "<table id=\"prices\">\n<tr><th>weapon</th><th>price</th>";
    for (const Run* r : runs) {
        html += "<th>affordable after (" + SvgChart::Escape(r->label) + ")</th><th>bought after (" +
                SvgChart::Escape(r->label) + ")</th>";
    }
    html += "</tr>\n";
    for (const Price& price : prices) {
        html += "<tr><td>" + SvgChart::Escape(price.name) + "</td><td>" +
                std::to_string(price.price) + "</td>";
        for (const Run* r : runs) {
            html += "<td>" + Cell(BattlesToAfford(*r, price.price), 0) + "</td><td>" +
                    Cell(BoughtAt(*r, price.name), 0) + "</td>";
        }
        html += "</tr>\n";
    }
    // The link is relative and spelt out, so it has to agree with kCsvName, under which Write puts
    // the rows beside the page.
    html +=
        "</table>\n<p>Every battle is a row of <a href=\"battles.csv\">battles.csv</a>.</p>\n"
        "</body>\n</html>\n";
    return html;
}

// The folder must already exist, since opening a file does not create one. Files of the same names
// are replaced, and the rows go first, so they are kept even if the page cannot be written.
void BalanceReport::Write(const std::filesystem::path& dir, const Run& run, const Run* earlier,
                          const std::vector<Price>& prices) {
    WriteCsv(dir / kCsvName, run.rows);
    const std::filesystem::path page = dir / kHtmlName;
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << Html(run, earlier, prices);
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + page.string());
    }
}

}  // namespace headless
