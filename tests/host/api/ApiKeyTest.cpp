// ApiKey: parsing, null and empty keys, and the relations between keys.
#include "ApiKey.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// A key spelt as text, or the null key for nullopt.
ApiKey keyOf(std::optional<char const*> path) {
    return path ? ApiKey(*path) : ApiKey();
}

TEST(ApiKey, ParsesPathsOfSegments) {
    struct Case {
        char const* path;
        std::uint64_t length;
        char const* leaf;
    };
    Case const cases[] = {{"", 0, ""}, {"site", 1, "site"}, {"site/area/pump 7", 3, "pump 7"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        ApiKey const key(c.path);
        EXPECT_FALSE(key.isNull());
        EXPECT_EQ(key.length(), c.length);
        EXPECT_EQ(key.leaf(), c.leaf);
        EXPECT_EQ(key.toString(), c.path);
    }
    EXPECT_EQ(ApiKey("a/b/c").segment(1), "b");
    EXPECT_THROW((void)ApiKey("a/b").segment(2), std::out_of_range);
}

TEST(ApiKey, RefusesEmptySegments) {
    for (char const* const path : {"/", "/a", "a/", "a//b"}) {
        EXPECT_THROW(ApiKey{path}, std::invalid_argument) << path;
    }
    ApiKey const key("a");
    for (char const* const segment : {"", "b/c"}) {
        EXPECT_THROW((void)key.child(segment), std::invalid_argument) << segment;
    }
}

TEST(ApiKey, RefusesSegmentsWithNul) {
    using namespace std::string_literals;
    EXPECT_THROW(ApiKey("a\0b"s), std::invalid_argument);
    EXPECT_THROW((void)ApiKey("a").child("b\0"s), std::invalid_argument);
}

// Keys made from a parent share its segments: each must stay whole when the keys it was made
// from, or made with, are gone or reassigned.
TEST(ApiKey, KeysOutliveTheKeysTheyShareSegmentsWith) {
    std::optional<ApiKey> parent(ApiKey("site/area"));
    ApiKey const pump = parent->child("pump");
    ApiKey valve = parent->child("valve");
    ApiKey copy = pump;
    parent.reset();
    EXPECT_EQ(pump.toString(), "site/area/pump");
    EXPECT_EQ(pump, ApiKey("site/area/pump")) << "equal to a key parsed on its own";
    EXPECT_NE(pump, valve);
    EXPECT_EQ(pump.commonKey(valve), ApiKey("site/area"));
    valve = copy;
    copy = ApiKey("other");
    ApiKey& self = valve;
    valve = self;
    EXPECT_EQ(valve, pump);
    EXPECT_EQ(copy.segment(0), "other");
    ApiKey moved = std::move(valve);
    EXPECT_EQ(moved.leaf(), "pump");
    EXPECT_EQ(moved.subKey(ApiKey("site")), ApiKey("area/pump"));
}

TEST(ApiKey, NullKeyDiffersFromTheEmptyKey) {
    ApiKey const null;
    ApiKey const empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(null.length(), 0U);
    EXPECT_EQ(empty.length(), 0U);
    EXPECT_NE(null, empty);
    EXPECT_EQ(null.toString(), "<null>");
    EXPECT_EQ(empty.toString(), "");
    EXPECT_THROW((void)null.child("a"), std::invalid_argument);
    EXPECT_EQ(empty.child("a"), ApiKey("a"));
    EXPECT_EQ(ApiKey("a/b").child("c"), ApiKey("a/b/c"));
}

TEST(ApiKey, StartsWithComparesWholeSegments) {
    struct Case {
        std::optional<char const*> key;
        std::optional<char const*> prefix;
        bool expected;
    };
    Case const cases[] = {
        {"a/b", "a", true},        {"a/b", "a/b", true},
        {"a/b", "", true},         {"", "", true},
        {"a", "a/b", false},       {"ab/c", "a", false},
        {"a/b", "b", false},       {"a", std::nullopt, false},
        {std::nullopt, "", false}, {std::nullopt, std::nullopt, false},
    };
    for (Case const& c : cases) {
        ApiKey const key = keyOf(c.key);
        ApiKey const prefix = keyOf(c.prefix);
        EXPECT_EQ(key.startsWith(prefix), c.expected)
            << key.toString() << " starts with " << prefix.toString();
    }
}

TEST(ApiKey, SubKeyIsTheRestAfterABaseItStartsWith) {
    struct Case {
        std::optional<char const*> key;
        std::optional<char const*> base;
        std::optional<char const*> expected;
    };
    Case const cases[] = {
        {"a/b/c", "a", "b/c"},
        {"a/b", "a/b", ""},
        {"a/b", "", "a/b"},
        {"a/b", "x", std::nullopt},
        {"ab/c", "a", std::nullopt},
        {"a", "a/b", std::nullopt},
        {"a", std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (Case const& c : cases) {
        ApiKey const key = keyOf(c.key);
        ApiKey const base = keyOf(c.base);
        EXPECT_EQ(key.subKey(base), keyOf(c.expected))
            << key.toString() << " below " << base.toString();
    }
}

TEST(ApiKey, CommonKeyIsTheLongestSharedBeginning) {
    struct Case {
        std::optional<char const*> a;
        std::optional<char const*> b;
        std::optional<char const*> expected;
    };
    Case const cases[] = {
        {"a/b/c", "a/b/d", "a/b"},
        {"a/b", "a/b/c", "a/b"},
        {"a/b", "a/b", "a/b"},
        {"a/b", "c/b", ""},
        {"ab/c", "a/c", ""},
        {"a/x/c", "a/y/c", "a"},
        {"a/b/c/d", "a/x/c/d", "a"},
        {"", "a", ""},
        {"a", std::nullopt, std::nullopt},
        {std::nullopt, "a", std::nullopt},
    };
    for (Case const& c : cases) {
        ApiKey const a = keyOf(c.a);
        ApiKey const b = keyOf(c.b);
        EXPECT_EQ(a.commonKey(b), keyOf(c.expected)) << a.toString() << " and " << b.toString();
        EXPECT_EQ(b.commonKey(a), keyOf(c.expected)) << b.toString() << " and " << a.toString();
    }
}

} // namespace
