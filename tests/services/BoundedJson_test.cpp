#include "platform/json/BoundedJson.h"

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bounded_json_test {

namespace {

using platform::json::BoundedJson;
using platform::json::JsonDepthError;
using testing::HasSubstr;

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BoundedJsonTest, CountsOnlyBracketsOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t maxDepth;
        std::optional<std::size_t> tooDeepAt;
    };
    const Case cases[] = {
        {"[]", 1, std::nullopt},
        {"[[]]", 1, 1},
        {R"({"a":{"b":[1]}})", 3, std::nullopt},
        {R"({"a":{"b":[1]}})", 2, 10},
        {R"(["[[[[{{{{"])", 1, std::nullopt},
        // An escaped quote does not end the string; an escaped backslash before a quote does.
        {R"(["\"[[[["])", 1, std::nullopt},
        {R"(["\\",[[]]])", 2, 7},
        // Siblings do not add up: depth is how far down, not how many.
        {"[[],[],[],[]]", 2, std::nullopt},
        // Closing brackets without openers neither underflow nor excuse what follows.
        {"]]]]]][[", 1, 7},
        {"", 0, std::nullopt},
        {"1", 0, std::nullopt},
        {"[", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BoundedJson::FirstTooDeep(c.text, c.maxDepth), c.tooDeepAt);
    }
}

TEST(BoundedJsonTest, ParsesWithinTheBoundAndRefusesDeeperTextWithoutRecursing) {
    const nlohmann::json atLimit = BoundedJson::Parse(Nested(BoundedJson::kMaxDepth));
    EXPECT_TRUE(atLimit.is_array());
    EXPECT_EQ(atLimit.dump(), Nested(BoundedJson::kMaxDepth));

    // 200,000 levels: what a hostile feed or request holds. Printing or copying it would
    // overflow the stack; it is refused before the parser builds anything.
    const std::string hostile = R"({"AdContent":)" + Nested(200'000) + "}";
    try {
        (void)BoundedJson::Parse(hostile);
        ADD_FAILURE() << "a text nested 200,000 deep was parsed";
    } catch (const JsonDepthError& error) {
        EXPECT_THAT(error.what(), HasSubstr("nested deeper than 64 levels (at byte 76)"));
        EXPECT_EQ(error.offset(), 76u);
    }
    EXPECT_TRUE(BoundedJson::Parse(hostile, nullptr, false).is_discarded());
    EXPECT_THROW(BoundedJson::CheckDepth(hostile), JsonDepthError);
    EXPECT_NO_THROW(BoundedJson::CheckDepth(hostile, 200'001));

    // Text that is not JSON is still the parser's to refuse, as before.
    EXPECT_THROW((void)BoundedJson::Parse("[1,"), nlohmann::json::parse_error);
    EXPECT_TRUE(BoundedJson::Parse("[1,", nullptr, false).is_discarded());
}

TEST(BoundedJsonTest, TheCallerCallbackAndJsonTypeStillApply) {
    int keys = 0;
    const auto ordered = BoundedJson::Parse<nlohmann::ordered_json>(
        R"({"b":1,"a":2})",
        [&keys](int, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
            keys += event == nlohmann::ordered_json::parse_event_t::key ? 1 : 0;
            return true;
        });
    EXPECT_EQ(ordered.dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(keys, 2);
}

}  // namespace

}  // namespace bounded_json_test
