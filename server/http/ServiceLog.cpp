/*
 * Formats one event as a JSON object or as key=value text and writes it to the shared stream. The
 * line, with its timestamp, is built before the lock is taken, so threads wait for each other only
 * during the output, and lines may land slightly out of time order.
 */
#include "server/http/ServiceLog.h"

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "server/TextRules.h"

namespace server::http {

namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part within the second: 5042 ms gives 42, printed as "042".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills a local struct; gmtime would share one buffer between threads that get here
    // without a lock.
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

void ServiceLog::Write(const std::string& level, const std::string& event, const Fields& fields,
                       const Fields& numbers) {
    std::string line;
    if (json_) {
        // The ordered variant keeps insertion order, so time, level and event lead the line. A
        // repeated key overwrites the earlier value here, while the text form prints both.
        nlohmann::ordered_json record;
        record["time"] = UtcNow();
        record["level"] = level;
        record["event"] = event;
        for (const auto& [key, value] : fields) {
            record[key] = TextRules::ValidUtf8(value);
        }
        for (const auto& [key, value] : numbers) {
            // Parsing without exceptions marks bad input as discarded: "12.5" is stored as a
            // number, "n/a" falls back to a string.
            record[key] = nlohmann::ordered_json::parse(value, nullptr, false);
            if (record[key].is_discarded()) {
                record[key] = value;
            }
        }
        line = record.dump();
    } else {
        line = UtcNow() + " " + level + " " + event;
        for (const auto* list : {&fields, &numbers}) {
            for (const auto& [key, value] : *list) {
                line += " " + key + "=" + TextRules::ValidUtf8(value);
            }
        }
    }
    std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
}

}  // namespace server::http
