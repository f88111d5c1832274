// RWClassicTValOrderedVector and RWTValVector: order, capacity, changes and checked access.
#include "RWBoundsErr.h"
#include "RWClassicTValOrderedVector.h"
#include "RWTValVector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;

template <class T>
std::vector<T> contents(RWClassicTValOrderedVector<T> const& v) {
    return {v.begin(), v.end()};
}

RWClassicTValOrderedVector<int> vectorOf(std::vector<int> const& values) {
    RWClassicTValOrderedVector<int> v;
    for (int const value : values) {
        v.insert(value);
    }
    return v;
}

// Runs `access`, which must raise RWBoundsErr, and checks the message it carries.
void expectBoundsError(std::function<void()> const& access, char const* key, char const* text) {
    try {
        access();
        ADD_FAILURE() << "no RWBoundsErr raised";
    } catch (RWBoundsErr const& error) {
        EXPECT_STREQ(error.message().id().key(), key);
        EXPECT_STREQ(error.what(), text);
    }
}

TEST(RWClassicTValOrderedVector, GrowsFromNoStorageKeepingInsertionOrder) {
    RWClassicTValOrderedVector<int> v;
    EXPECT_EQ(v.capacity(), 0U);
    EXPECT_TRUE(v.isEmpty());
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        v.append(i * 3);
        expected.push_back(i * 3);
    }
    EXPECT_EQ(v.entries(), 20U);
    EXPECT_GE(v.capacity(), 20U);
    EXPECT_EQ(contents(v), expected);
    EXPECT_EQ(v.first(), 0);
    EXPECT_EQ(v.last(), 57);
}

TEST(RWClassicTValOrderedVector, CheckedAccessIsAgainstTheEntriesNotTheCapacity) {
    RWClassicTValOrderedVector<int> v(10);
    v.insert(4);
    v.insert(5);
    v.insert(6);
    RWClassicTValOrderedVector<int> const& constant = v;
    EXPECT_EQ(v[2], 6);
    EXPECT_EQ(constant[2], 6);

    char const* const key = "RWTOOL_INDEXERR";
    char const* const text = "index 3 is out of range: the collection holds 3 entries";
    expectBoundsError([&v] { (void)v[3]; }, key, text);
    expectBoundsError([&constant] { (void)constant[3]; }, key, text);
    expectBoundsError([&v] { v.removeAt(3); }, key, text);
    EXPECT_EQ(contents(v), (std::vector<int>{4, 5, 6}));

    RWClassicTValOrderedVector<int> const empty;
    expectBoundsError([&empty] { (void)empty.first(); }, key,
                      "index 0 is out of range: the collection holds 0 entries");
    EXPECT_THROW((void)empty.last(), RWBoundsErr);
}

TEST(RWTValVector, CheckedAccessIsAgainstTheLength) {
    RWTValVector<int> v(4);
    v[3] = 7;
    EXPECT_EQ(v(3), 7);
    expectBoundsError([&v] { (void)v[4]; }, "RWTOOL_INDEX",
                      "index 4 is out of range: the vector's length is 4");

    v.reshape(6);
    EXPECT_EQ(v[3], 7);
    EXPECT_EQ(v[5], 0) << "new values are value-initialised";
    expectBoundsError([&v] { (void)v[6]; }, "RWTOOL_INDEX",
                      "index 6 is out of range: the vector's length is 6");
}

TEST(RWClassicTValOrderedVector, RemovalsKeepTheOrderOfTheOthers) {
    RWClassicTValOrderedVector<int> v = vectorOf({1, 2, 1, 3, 1});
    v.removeAt(1);
    EXPECT_THAT(contents(v), ElementsAre(1, 1, 3, 1));
    EXPECT_EQ(v.removeAll(1), 3U);
    EXPECT_THAT(contents(v), ElementsAre(3));
    EXPECT_EQ(v.removeAll(9), 0U);
    EXPECT_TRUE(v.contains(3));
    EXPECT_FALSE(v.contains(1));
}

TEST(RWClassicTValOrderedVector, ResizeNeverDropsEntriesAndClearKeepsCapacity) {
    RWClassicTValOrderedVector<int> v = vectorOf({1, 2, 3});
    v.resize(1);
    EXPECT_EQ(v.capacity(), 3U);
    EXPECT_THAT(contents(v), ElementsAre(1, 2, 3));
    v.resize(50);
    EXPECT_EQ(v.capacity(), 50U);
    EXPECT_THAT(contents(v), ElementsAre(1, 2, 3));
    v.clear();
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(v.capacity(), 50U);
    EXPECT_THROW((void)v[0], RWBoundsErr);
}

// Passing one of the vector's own entries is a valid call, also when the vector must grow or
// the entry moves during the change.
TEST(RWClassicTValOrderedVector, InsertsOneOfItsOwnEntriesWhenFull) {
    RWClassicTValOrderedVector<std::string> v;
    for (char c = 'a'; c < 'a' + 8; ++c) {
        v.insert(std::string(40, c));
    }
    ASSERT_EQ(v.entries(), v.capacity()) << "the next insertion grows the storage";
    v.insert(v[0]);
    EXPECT_EQ(v.entries(), 9U);
    EXPECT_EQ(v.last(), std::string(40, 'a'));
}

TEST(RWClassicTValOrderedVector, RemovesAllEntriesEqualToOneOfItsOwn) {
    RWClassicTValOrderedVector<int> v = vectorOf({1, 2, 1, 3});
    EXPECT_EQ(v.removeAll(v[0]), 2U);
    EXPECT_THAT(contents(v), ElementsAre(2, 3));
}

TEST(RWClassicTValOrderedVector, CopiesAreIndependentAndKeepEntriesAndCapacity) {
    RWClassicTValOrderedVector<std::string> v(12);
    v.insert(std::string(40, 'a'));
    v.insert(std::string(40, 'b'));
    RWClassicTValOrderedVector<std::string> copy = v;
    copy.insert(std::string(40, 'c'));
    v.removeAt(0);
    EXPECT_THAT(contents(copy),
                ElementsAre(std::string(40, 'a'), std::string(40, 'b'), std::string(40, 'c')));
    EXPECT_THAT(contents(v), ElementsAre(std::string(40, 'b')));
    EXPECT_EQ(copy.capacity(), 12U);
    copy = v;
    EXPECT_THAT(contents(copy), ElementsAre(std::string(40, 'b')));
    RWClassicTValOrderedVector<std::string> const moved = std::move(copy);
    EXPECT_THAT(contents(moved), ElementsAre(std::string(40, 'b')));
}

// A value whose copy fails once a countdown ends, and whose move may throw: growing the storage
// copies the entries.
struct Fragile {
    static inline int copiesLeft = -1;
    std::string text;
    Fragile() = default;
    explicit Fragile(std::string t)
        : text(std::move(t)) {}
    Fragile(Fragile const& other)
        : text(other.text) {
        if (copiesLeft-- == 0) {
            throw std::runtime_error("copy failed");
        }
    }
    Fragile& operator=(Fragile const&) = default;
};

TEST(RWClassicTValOrderedVector, AFailedGrowthLeavesTheEntriesAsTheyWere) {
    RWClassicTValOrderedVector<Fragile> v;
    for (char c = 'a'; c < 'a' + 8; ++c) {
        v.insert(Fragile(std::string(40, c)));
    }
    ASSERT_EQ(v.entries(), v.capacity()) << "the next insertion grows the storage";
    Fragile::copiesLeft = 4; // the copy of the new value, then three of the eight entries
    EXPECT_THROW(v.insert(Fragile(std::string(40, 'z'))), std::runtime_error);
    Fragile::copiesLeft = -1;
    ASSERT_EQ(v.entries(), 8U);
    EXPECT_EQ(v.capacity(), 8U);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(v[i].text, std::string(40, static_cast<char>('a' + i)));
    }
}

// A value whose default construction throws when `failAt` counts down to it; its move throws or
// not as `nothrowMove` says, so that the storage moves it or copies it.
template <bool nothrowMove>
struct Unmakeable {
    static inline int failAt = -1;
    int value = 0;

    Unmakeable() {
        if (failAt >= 0 && failAt-- == 0) {
            throw std::runtime_error("no value");
        }
    }
    explicit Unmakeable(int v)
        : value(v) {}
    Unmakeable(Unmakeable const&) = default;
    Unmakeable(Unmakeable&& other) noexcept(nothrowMove)
        : value(std::exchange(other.value, -1)) {}
    Unmakeable& operator=(Unmakeable const&) = default;
    Unmakeable& operator=(Unmakeable&&) noexcept(nothrowMove) = default;
    ~Unmakeable() = default;
};

// Growing the storage makes the new values first: one that throws leaves every kept value where
// and as it was, whether values move or are copied, whichever new value fails.
template <class T>
void expectReshapeFailureKeepsTheValues() {
    static_assert(std::is_nothrow_move_constructible_v<T> == std::is_same_v<T, Unmakeable<true>>);
    for (int const failing : {0, 3, 5}) {
        SCOPED_TRACE(failing);
        RWTValVector<T> v(3);
        for (int i = 0; i < 3; ++i) {
            v(static_cast<std::size_t>(i)) = T(10 + i);
        }
        T const* const before = v.data();
        T::failAt = failing;
        EXPECT_THROW(v.reshape(9), std::runtime_error);
        T::failAt = -1;
        EXPECT_EQ(v.length(), 3U);
        EXPECT_EQ(v.data(), before);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v(static_cast<std::size_t>(i)).value, 10 + i) << i;
        }
        v.reshape(4);
        EXPECT_EQ(v(2).value, 12);
        EXPECT_EQ(v(3).value, 0);
    }
}

TEST(RWTValVector, AReshapeWhoseNewValueThrowsKeepsTheValues) {
    expectReshapeFailureKeepsTheValues<Unmakeable<true>>();
    expectReshapeFailureKeepsTheValues<Unmakeable<false>>();
}

TEST(RWClassicTValOrderedVector, AResizeWhoseNewValueThrowsKeepsTheEntries) {
    RWClassicTValOrderedVector<Unmakeable<true>> v;
    for (int i = 0; i < 5; ++i) {
        v.insert(Unmakeable<true>(i));
    }
    Unmakeable<true>::failAt = 2;
    EXPECT_THROW(v.resize(100), std::runtime_error);
    Unmakeable<true>::failAt = -1;
    ASSERT_EQ(v.entries(), 5U);
    EXPECT_EQ(v.capacity(), 8U);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v(i).value, static_cast<int>(i));
    }
}

} // namespace
