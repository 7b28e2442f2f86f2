/*
 * Keeps a table of expected member types by request name and compares a parsed body with an entry
 * of it. A caller looks the shape up first, then passes it back with the body; the walk goes
 * through both together and stops at the first thing that does not fit. It follows the members the
 * body has, so a missing member is no mismatch. The table is built on first use and does not
 * change afterwards.
 */
#include "server/records/RequestShape.h"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace server {

namespace {

using nlohmann::json;

const std::map<std::string, json, std::less<>>& Shapes() {
    // A function-local static is initialised once even when several threads arrive together, and
    // it lives until the program ends, so the pointers For hands out stay valid. The std::less<>
    // comparison lets For search by string_view without building a string.
    static const std::map<std::string, json, std::less<>> shapes = [] {
        const json show = {{"displayName", "bool"}, {"avatarUrl", "bool"}, {"locations", "bool"}};
        std::map<std::string, json, std::less<>> all;
        all["login"] = {{"customId", "string"}, {"createAccount", "bool"}};
        all["leaderboardAroundPlayer"] = {{"statisticName", "string"},
                                          {"playerId", "string"},
                                          {"maxResultsCount", "int"},
                                          {"show", show}};
        all["titleData"] = {{"keys", json::array({"string"})}};
        all["playerProfile"] = {{"playerId", "string"},
                                {"showDisplayName", "bool"},
                                {"showLocations", "bool"},
                                {"showAvatarUrl", "bool"},
                                {"showCreated", "bool"}};
        all["updateDisplayName"] = {{"displayName", "string"}};
        all["updateAvatarUrl"] = {{"imageUrl", "string"}};
        all["publisherData"] = {{"playerId", "string"}, {"keys", json::array({"string"})}};
        all["updatePublisherData"] = {{"data", {{"*", "string"}}},
                                      {"keysToRemove", json::array({"string"})},
                                      {"permission", "permission"}};
        // The single item shape serves the whole list, however many statistics are sent.
        all["updateStatistics"] = {
            {"statistics", json::array({{{"statisticName", "string"}, {"value", "int"}}})}};
        all["leaderboard"] = {{"statisticName", "string"},
                              {"startPosition", "int"},
                              {"maxResultsCount", "int"},
                              {"show", show}};
        all["contentDownloadUrl"] = {{"key", "string"}, {"httpMethod", "string"}};
        // No members are expected, yet the body must still be an object.
        all["forgetCredentials"] = json::object();
        all["downloadContent"] = {{"url", "string"}};
        return all;
    }();
    return shapes;
}

bool IsInt32(const json& value) {
    // The unsigned test has to come first, because is_number_integer is true for unsigned values
    // too: 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass.
    // Numbers with a fraction or exponent, even 3.0, are stored as floating point and reach the
    // final false.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<std::int32_t>::min() &&
               number <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

// Returns the words that complete "must be ...", or nothing when the value fits. A type name not
// tested above the last check is treated as a permission, so a new leaf type needs its own branch
// before it.
std::optional<std::string> LeafMismatch(const json& value, const std::string& type) {
    if (type == "string") {
        return value.is_string() ? std::nullopt : std::optional<std::string>("text");
    }
    if (type == "int") {
        return IsInt32(value) ? std::nullopt
                              : std::optional<std::string>("an integer of at most 32 bits");
    }
    if (type == "bool") {
        return value.is_boolean() ? std::nullopt : std::optional<std::string>("true or false");
    }
    // permission
    if (value.is_string() && (value == "Private" || value == "Public")) {
        return std::nullopt;
    }
    return std::string("\"Private\" or \"Public\"");
}

// Walks body and shape side by side with an explicit stack: bodies are bounded in depth by
// the parser, but the walk need not rely on that.
std::optional<std::string> Walk(const json& body, const json& shape) {
    struct Item {
        const json* value;
        const json* shape;
        std::string path;
    };
    std::vector<Item> work{{&body, &shape, ""}};
    while (!work.empty()) {
        // Moved out before the pop, since the pushes below may reallocate the vector and a
        // reference into it would dangle.
        const Item item = std::move(work.back());
        work.pop_back();
        const json& value = *item.value;
        const json& expected = *item.shape;
        // The path names the exact spot: a value of 1.5 in the first statistic gives
        // "statistics[0].value" must be an integer of at most 32 bits.
        const std::string where = item.path.empty() ? "the body" : "\"" + item.path + "\"";
        if (expected.is_string()) {
            if (const auto wanted = LeafMismatch(value, expected.get<std::string>())) {
                return where + " must be " + *wanted;
            }
        } else if (expected.is_array()) {
            if (!value.is_array()) {
                return where + " must be a list";
            }
            // An empty list pushes nothing and so fits.
            for (std::size_t i = 0; i < value.size(); ++i) {
                work.push_back(
                    {&value[i], &expected[0], item.path + "[" + std::to_string(i) + "]"});
            }
        } else {
            if (!value.is_object()) {
                return where + " must be an object";
            }
            const auto every = expected.find("*");
            for (auto member = value.begin(); member != value.end(); ++member) {
                // With "*" in the shape, the member's own name does not matter: under "data", any
                // key is accepted and its value must be text.
                const auto known = every != expected.end() ? every : expected.find(member.key());
                if (known == expected.end()) {
                    continue;
                }
                const std::string path =
                    item.path.empty() ? member.key() : item.path + "." + member.key();
                // The last member pushed is checked first, and nlohmann::json keeps members sorted
                // by name, so a login with both members wrong is refused for customId, not
                // createAccount.
                work.push_back({&member.value(), &known.value(), path});
            }
        }
    }
    return std::nullopt;
}

}  // namespace

const nlohmann::json* RequestShape::For(std::string_view request) {
    const auto& shapes = Shapes();
    const auto found = shapes.find(request);
    return found == shapes.end() ? nullptr : &found->second;
}

std::optional<std::string> RequestShape::Mismatch(const nlohmann::json& body,
                                                  const nlohmann::json& shape) {
    return Walk(body, shape);
}

}  // namespace server
