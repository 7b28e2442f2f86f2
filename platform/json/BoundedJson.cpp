#include "platform/json/BoundedJson.h"

namespace platform::json {

std::optional<std::size_t> BoundedJson::FirstTooDeep(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) {
                    return i;
                }
                break;
            case ']':
            case '}':
                // A closing bracket without its opening one is the parser's to refuse.
                if (depth > 0) {
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace platform::json
