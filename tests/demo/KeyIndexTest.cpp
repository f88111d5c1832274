// The index of keys: one key at a time and many together.
#include "KeyIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kawm::demo::KeyIndex;

std::vector<std::string> keysOf(std::size_t count, std::string const& prefix) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(prefix + std::to_string(i));
    }
    return keys;
}

// Many more keys than the room made first, added together and then looked up together, among
// keys that are not there.
TEST(KeyIndex, AddsAndFindsManyKeysTogetherAsOneByOne) {
    std::vector<std::string> const keys = keysOf(5000, "site/a/o");
    KeyIndex together(10);
    EXPECT_EQ(
        together.addAll(keys.size(), [&](std::size_t i) { return std::string_view(keys[i]); }),
        std::nullopt);
    KeyIndex single;
    for (std::string const& key : keys) {
        EXPECT_EQ(single.add(key), KeyIndex::none);
    }
    std::vector<std::string> asked = keysOf(6000, "site/a/o");
    asked.emplace_back("");
    std::vector<std::uint32_t> found(asked.size(), 0);
    together.findAll(
        asked.size(), [&](std::size_t i) { return std::string_view(asked[i]); },
        [&](std::size_t i, std::uint32_t node) { found[i] = node; });
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(found[i], single.find(asked[i])) << asked[i];
        EXPECT_EQ(found[i], i < keys.size() ? i : KeyIndex::none) << asked[i];
    }
    EXPECT_EQ(together.size(), keys.size());
}

TEST(KeyIndex, StopsAddingAtTheFirstKeyGivenAgain) {
    std::vector<std::string> const keys{"a", "b", "c", "b", "a"};
    KeyIndex index;
    auto const repeat =
        index.addAll(keys.size(), [&](std::size_t i) { return std::string_view(keys[i]); });
    ASSERT_TRUE(repeat.has_value());
    EXPECT_EQ(repeat->at, 3U);
    EXPECT_EQ(repeat->first, 1U);
    EXPECT_EQ(index.size(), 3U);
    EXPECT_EQ(index.add("a"), 0U);
}

TEST(KeyIndex, AnEmptyIndexFindsNothing) {
    KeyIndex const index;
    EXPECT_EQ(index.find("a"), KeyIndex::none);
    std::uint32_t found = 0;
    index.findAll(
        1, [](std::size_t) { return std::string_view("a"); },
        [&](std::size_t, std::uint32_t node) { found = node; });
    EXPECT_EQ(found, KeyIndex::none);
}

} // namespace
