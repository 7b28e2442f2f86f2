/*
 * Takes a request body through a series of checks and hands back the parsed JSON only when it
 * passes them all. Size, request name and NUL bytes are settled before reading starts, depth and
 * repeated members are caught by a callback while nlohmann::json reads, and member types are
 * compared with the request's shape at the end. Each refusal becomes an InvalidRequest result
 * through one helper.
 */
#include "server/records/RequestParser.h"

#include <set>
#include <string>
#include <vector>

#include "server/ServiceLimits.h"
#include "server/TextRules.h"
#include "server/records/RequestShape.h"

namespace server {

namespace {

using nlohmann::json;

// Carries a refusal out of the reader's callback. It is not a json::exception, so Parse can tell
// it from a syntax error and return its text without the "not JSON" prefix.
struct Refusal {
    std::string message;
};

ServiceError Invalid(std::string message) {
    return ServiceError{ErrorCode::InvalidRequest, TextRules::ValidUtf8(message)};
}

}  // namespace

ServiceResult<json> RequestParser::Parse(std::string_view request, std::string_view body) {
    if (body.size() > ServiceLimits::kMaxBodyBytes) {
        return Invalid("the request body is over " + std::to_string(ServiceLimits::kMaxBodyBytes) +
                       " bytes");
    }
    const json* shape = RequestShape::For(request);
    if (shape == nullptr) {
        return Invalid("unknown request \"" + std::string(request) + "\"");
    }
    if (body.find('\0') != std::string_view::npos) {
        return Invalid("the request body contains a NUL byte");
    }
    // A request may come with no body at all; a body of only spaces is not empty and is refused as
    // not JSON.
    if (body.empty()) {
        body = "{}";
    }
    // One set of member names per open object (none for an open list).
    std::vector<std::optional<std::set<std::string>>> open;
    const json::parser_callback_t check = [&open](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // The size before adding is the current depth, lists included, so sixteen levels
                // pass and opening a seventeenth throws.
                if (open.size() >= static_cast<std::size_t>(kMaxDepth)) {
                    throw Refusal{"the request body nests deeper than " +
                                  std::to_string(kMaxDepth) + " levels"};
                }
                if (event == json::parse_event_t::object_start) {
                    open.emplace_back(std::set<std::string>());
                } else {
                    open.emplace_back(std::nullopt);
                }
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!open.empty()) {
                    open.pop_back();
                }
                break;
            case json::parse_event_t::key:
                // Names are compared within one object only: {"a":{"b":1},"b":2} passes,
                // {"b":1,"b":2} does not.
                if (!open.empty() && open.back() &&
                    !open.back()->insert(parsed.get<std::string>()).second) {
                    throw Refusal{"the member \"" + parsed.get<std::string>() +
                                  "\" is given twice"};
                }
                break;
            case json::parse_event_t::value:
                break;
        }
        // Returning false would make the reader drop the value.
        return true;
    };
    json parsed;
    try {
        parsed = json::parse(body, check);
    } catch (const Refusal& refusal) {
        return Invalid(refusal.message);
    } catch (const json::exception& error) {
        return Invalid(std::string("the request body is not JSON: ") + error.what());
    }
    if (!parsed.is_object()) {
        return Invalid("the request body is not a JSON object");
    }
    if (const auto mismatch = RequestShape::Mismatch(parsed, *shape)) {
        return Invalid("the request body does not fit \"" + std::string(request) +
                       "\": " + *mismatch);
    }
    return parsed;
}

}  // namespace server
