#include "platform/engine/InlineText.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace inline_text_test {

namespace {

using platform::engine::InlineText;

TEST(InlineTextTest, WritesNumbersAsToStringAndKeepsTextsLongerThanItsRoom) {
    InlineText<16> text;
    text << "wave of " << 7 << ", " << -12 << '/' << 0LL;
    EXPECT_EQ(text.view(), "wave of 7, -12/0");  // exactly the room it has

    InlineText<8> extremes;
    extremes << INT_MIN << ' ' << LLONG_MAX;
    EXPECT_EQ(extremes.view(), std::to_string(INT_MIN) + " " + std::to_string(LLONG_MAX));

    // Past its room the text moves out whole and keeps growing.
    InlineText<4> spilled;
    const std::string name(100, 'x');
    spilled << "ab" << name << ':' << 42;
    EXPECT_EQ(spilled.view(), "ab" + name + ":42");
}

}  // namespace

}  // namespace inline_text_test
