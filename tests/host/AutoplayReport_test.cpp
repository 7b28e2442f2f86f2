/*
 * Plays short autoplay sessions through the command line and checks the report folder they leave:
 * the CSV, the HTML page and, where Chromium is installed, the picture it draws of that page. Each
 * session keeps its profile, service database and report below one temporary folder, and the first
 * report must be complete before the second session can compare itself with it. The helpers hand
 * back file contents as strings, empty on failure, so callers test for emptiness before using
 * them. Bad options are checked by exit code, message and the absence of any battle line.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

#include "HostTestSupport.h"
#include "tests/support/CommandRun.h"

namespace autoplay_report_test {

namespace {

using testing::HasSubstr;

// Binary mode keeps the bytes unchanged, which the PNG pictures need. A file that cannot be opened
// gives an empty string, not an error.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Single quotes make the shell take the path as one word, spaces included; the path must not hold
// a single quote itself.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A fresh player's session, its report folder and the service beside its profile.
std::string Session(const std::filesystem::path& dir, const std::string& bot, int battles) {
    return "autoplay --battles " + std::to_string(battles) + " --bot " + bot + " --profile " +
           Quoted(dir / "profile") + " --service " + Quoted(dir / "service.db") + " --report " +
           Quoted(dir / "report");
}

// Headless Chromium's picture of a page, as PNG bytes; empty when it did not draw one.
std::string Screenshot(const std::filesystem::path& work, const std::string& url) {
    const std::filesystem::path profile = work / ("chromium-" + std::to_string(::getpid()));
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile);
    const std::filesystem::path shot = work / "shot.png";
    // Both pages are drawn to the same file name. Without this, a run that wrote nothing could
    // pass off the previous page's picture as its own.
    std::filesystem::remove(shot);
    // Chromium does not start as root with its sandbox on, so the sandbox is switched off for that
    // user alone. The fixed window size makes the pictures of two pages comparable.
    const std::string command =
        "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        Quoted(profile) + (::geteuid() == 0 ? " --no-sandbox" : "") +
        " --window-size=800,2400 --screenshot=" + Quoted(shot) + " '" + url + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The browser profile is removed before the status is looked at, so a failed run leaves none
    // behind either.
    std::filesystem::remove_all(profile);
    return status == 0 ? Read(shot) : std::string();
}

// Two sessions of the command: the second compares itself with the first. Each page is
// well-formed with charts, the second names the first run and draws both, and Chromium draws
// the page (its picture holds far more than a blank page's).
TEST(AutoplayReportTest, TheCommandWritesAReportThatComparesAndRenders) {
    TempProfile first, second;
    const CommandResult one = RunWaveshot(Session(first.path(), "casual", 2));
    ASSERT_EQ(one.exitCode, 0) << one.output;
    EXPECT_THAT(one.output, HasSubstr("report: " + (first.path() / "report/report.html").string()));
    const CommandResult two = RunWaveshot(Session(second.path(), "skilled", 1) + " --compare " +
                                          Quoted(first.path() / "report"));
    ASSERT_EQ(two.exitCode, 0) << two.output;

    const std::string csv = Read(first.path() / "report/battles.csv");
    // The leading newline ties the match to the start of a row, so the 2 is the battle column.
    EXPECT_THAT(csv, HasSubstr("\n2,ChooseMapBtn1,"));
    const std::filesystem::path page = second.path() / "report/report.html";
    pugi::xml_document html;
    // The page is parsed as XML, which is stricter than HTML: one unclosed tag fails here.
    ASSERT_TRUE(html.load_string(Read(page).c_str()));
    EXPECT_THAT(html.select_node("//p[@id='earlier']").node().child_value(),
                HasSubstr((first.path() / "report").string()));
    const pugi::xpath_node winRate = html.select_node("//svg[title='Win rate']");
    ASSERT_TRUE(winRate);
    const std::string bars = Read(page);
    // The run's label is built from its bot, seed and battle count, while the earlier run is
    // labelled with its folder.
    EXPECT_THAT(bars, HasSubstr("<title>bot skilled, seed 20260101, 1 battles map 1 L1-5: "));
    EXPECT_THAT(
        bars, HasSubstr("<title>earlier: " + (first.path() / "report").string() + " map 1 L1-5: "));

    // Skipping comes after the file checks, so those still count on a machine without Chromium.
    if (!std::filesystem::exists("/usr/bin/chromium")) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup report)";
    }
    const std::filesystem::path blank = second.path() / "blank.html";
    // The temporary stream closes at the end of this statement, so the page is on disk before
    // Chromium opens it.
    std::ofstream(blank) << "<!DOCTYPE html><html><body></body></html>";
    const std::string drawn = Screenshot(second.path(), "file://" + page.string());
    const std::string empty = Screenshot(second.path(), "file://" + blank.string());
    ASSERT_FALSE(drawn.empty());
    ASSERT_FALSE(empty.empty());
    // A PNG file starts with one non-text byte and then these three letters, hence the offset of
    // 1.
    EXPECT_EQ(drawn.substr(1, 3), "PNG");
    EXPECT_GT(drawn.size(), 5 * empty.size());
}

// Options that cannot work stop before a battle is played, with the reason.
TEST(AutoplayReportTest, BadReportOptionsAreRefusedWithTheReason) {
    TempProfile dir;
    std::ofstream(dir.path() / "file") << "x";
    std::filesystem::create_directories(dir.path() / "empty");
    const std::string profile = " --profile " + Quoted(dir.path() / "profile") + " --service " +
                                Quoted(dir.path() / "service.db");
    // The failures are an unknown bot, a report path taken by a plain file, an earlier folder
    // without its CSV, and a comparison with nowhere to write.
    const struct {
        std::string arguments;
        std::string expected;
    } cases[] = {
        {"--bot expert", "--bot: expert not in {aim,casual,skilled,idle}"},
        {"--report " + Quoted(dir.path() / "file"), "cannot make the report folder"},
        {"--report " + Quoted(dir.path() / "r") + " --compare " + Quoted(dir.path() / "empty"),
         "cannot read " + (dir.path() / "empty" / "battles.csv").string()},
        {"--compare " + Quoted(dir.path() / "empty"), "--compare needs --report DIR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandResult result = RunWaveshot("autoplay " + c.arguments + profile);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_THAT(result.output, HasSubstr(c.expected));
        // With no line for a first battle in the output, the refusal came before any play.
        EXPECT_THAT(result.output, testing::Not(HasSubstr("battle 1:")));
    }
}

}  // namespace

}  // namespace autoplay_report_test
