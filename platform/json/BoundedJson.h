#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json/JsonDepthError.h"

namespace platform::json {

// JSON from outside the program (a downloaded feed or record, a request, an imported file) read
// with a bound on its nesting. The bound is checked by one pass over the text that keeps a
// count, not a stack, before the parser sees it, so no input can make the reader, or a later
// copy or print of what it read, recurse without limit.
class BoundedJson {
public:
    // Far more than any document of this program nests (the deepest, an exported save, uses 3).
    static constexpr std::size_t kMaxDepth = 64;

    // The offset of the first '[' or '{' outside a string that opens level maxDepth + 1, or
    // nothing when the text stays within maxDepth. Text that is not JSON is scanned the same
    // way up to its end; only the parser decides whether it is JSON.
    static std::optional<std::size_t> FirstTooDeep(std::string_view text,
                                                   std::size_t maxDepth = kMaxDepth);

    // Throws JsonDepthError when the text nests deeper than maxDepth.
    static void CheckDepth(std::string_view text, std::size_t maxDepth = kMaxDepth) {
        if (const auto offset = FirstTooDeep(text, maxDepth)) {
            throw JsonDepthError(maxDepth, *offset);
        }
    }

    // nlohmann's parse over `text`, after the depth check: a text nested too deep throws
    // JsonDepthError, or with allowExceptions false gives a discarded value like any other
    // text that does not parse.
    template <class Json = nlohmann::json>
    static Json Parse(std::string_view text, typename Json::parser_callback_t callback = nullptr,
                      bool allowExceptions = true, std::size_t maxDepth = kMaxDepth) {
        if (const auto offset = FirstTooDeep(text, maxDepth)) {
            if (allowExceptions) {
                throw JsonDepthError(maxDepth, *offset);
            }
            return Json(Json::value_t::discarded);
        }
        return Json::parse(text.begin(), text.end(), std::move(callback), allowExceptions);
    }
};

}  // namespace platform::json
