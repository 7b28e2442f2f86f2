#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace headless {

// The balance report of an autoplay session: the battles as CSV (battles.csv) and an HTML page
// (report.html) of SVG charts a designer reads at a glance: win rate, headshots per kill,
// coins, battle time, damage taken and kills by map and level band, the balance over the
// session, and after how many battles the income pays for each weapon. With an earlier report
// every chart shows both runs side by side. Failures (a folder that cannot be written, an
// earlier report that cannot be read) throw std::runtime_error naming the file and the reason.
class BalanceReport {
public:
    struct Row {
        int battle = 0;
        std::string map;
        int level = 0;
        bool success = false;
        int kills = 0;
        int headshots = 0;
        int coins = 0;
        double seconds = 0.0;
        int damageTaken = 0;
        int kits = 0;
        int grenades = 0;
        // The coin balance after the battle and any shopping after it.
        int balance = 0;
        // What was bought after the battle.
        std::vector<std::string> bought;
    };

    struct Price {
        std::string name;
        int price = 0;
    };

    struct Run {
        // Shown in the page: the bot, the seed, where it came from.
        std::string label;
        std::vector<Row> rows;
    };

    static constexpr const char* kCsvName = "battles.csv";
    static constexpr const char* kHtmlName = "report.html";

    // Creates `dir` when missing and makes sure files can be written in it, before a long
    // session is played.
    static void Prepare(const std::filesystem::path& dir);
    static void WriteCsv(const std::filesystem::path& file, const std::vector<Row>& rows);
    // Reads what WriteCsv wrote; throws with the file, line and reason on anything else.
    static std::vector<Row> ReadCsv(const std::filesystem::path& file);
    // The HTML page, whole. `earlier` may be null.
    static std::string Html(const Run& run, const Run* earlier, const std::vector<Price>& prices);
    // Writes battles.csv and report.html into `dir`.
    static void Write(const std::filesystem::path& dir, const Run& run, const Run* earlier,
                      const std::vector<Price>& prices);
};

}  // namespace headless
