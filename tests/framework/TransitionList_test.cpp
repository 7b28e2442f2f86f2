/*
 * Checks that a fixed-capacity list of transition pointers starts out empty, that a copy keeps
 * order and size, and that it throws when given too many.
 */
#include "ui/framework/TransitionList.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace transition_list_test {

namespace {

using platform::uikit::Transition;

// Spaces the made-up addresses 16 bytes apart, so each n gives a distinct pointer: Fake(1) is
// 0x1010, Fake(2) is 0x1020.
Transition* Fake(int n) {
    // Only compared, never followed.
    return reinterpret_cast<Transition*>(static_cast<std::uintptr_t>(0x1000 + n * 16));
}

TEST(TransitionList, KeepsTheTransitionsInTheOrderGivenAndRefusesMoreThanItHolds) {
    const TransitionList none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());

    const TransitionList two{Fake(1), Fake(2)};
    const TransitionList copy = two;
    EXPECT_EQ(std::vector<Transition*>(copy.begin(), copy.end()),
              (std::vector<Transition*>{Fake(1), Fake(2)}));
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1], Fake(2));

    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_THROW((TransitionList{Fake(1), Fake(2), Fake(3), Fake(4), Fake(5)}), std::length_error);
}

}  // namespace

}  // namespace transition_list_test
