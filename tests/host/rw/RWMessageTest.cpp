// RWMessage: the filling of a catalogued format's placeholders.
#include "RWMessage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace {

TEST(RWMessage, FillsPlaceholdersByNumberAndLeavesThoseWithoutArgument) {
    struct Case {
        char const* format;
        std::initializer_list<std::size_t> args;
        std::string expected;
    };
    Case const cases[] = {
        {"index %1 of %2", {4, 10}, "index 4 of 10"},
        {"%2 before %1", {1, 2}, "2 before 1"},
        {"%1 and %3", {7}, "7 and %3"},
        {"100% sure, %x, %0, %", {5}, "100% sure, %x, %0, %"},
        {"%1%1", {9}, "99"},
    };
    for (Case const& c : cases) {
        RWMsgId const id("KEY", c.format);
        RWMessage const message(id, c.args);
        EXPECT_EQ(message.str(), c.expected) << c.format;
        EXPECT_STREQ(message.id().key(), "KEY");
    }
}

} // namespace
