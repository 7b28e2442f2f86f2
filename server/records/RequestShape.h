#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

// The member types each request of the JSON form accepts, checked before a body is turned into
// its record: the record conversion alone would let `true` pass as a number and an unknown
// permission become Private. A shape is JSON: a leaf names a type ("string", "int" for a
// 32-bit integer, "bool", "permission"), an object lists members (the member "*" stands for
// every member of a map), an array holds the shape of its items. Members a shape does not list
// are ignored; a member given as null is refused.
class RequestShape {
public:
    // The shape of a request, or null for a name the service does not know.
    static const nlohmann::json* For(std::string_view request);
    // Why `body` does not fit `shape` (naming the member), or nothing when it fits.
    static std::optional<std::string> Mismatch(const nlohmann::json& body,
                                               const nlohmann::json& shape);
};

}  // namespace server
