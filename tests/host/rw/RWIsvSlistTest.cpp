// RWIsvSlist: threading, positional access and re-initialisation of an intrusive list.
#include "RWIsvSlist.h"
#include "RWBoundsErr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testing::ElementsAre;

struct Item : RWIsvSlink {
    explicit Item(char n, RWIsvSlink* next = nullptr)
        : RWIsvSlink(next)
        , name(n) {}
    char name;
};

std::vector<char> namesOf(RWIsvSlist const& list) {
    std::vector<char> names;
    for (RWIsvSlink const* link = list.firstLink(); link != nullptr; link = link->next()) {
        names.push_back(static_cast<Item const*>(link)->name);
    }
    return names;
}

class RWIsvSlistTest : public testing::Test {
protected:
    Item a{'a'}, b{'b'}, c{'c'}, d{'d'};
    RWIsvSlist list;
};

TEST_F(RWIsvSlistTest, EmptyListHasNoLinks) {
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.firstLink(), nullptr);
    EXPECT_EQ(list.lastLink(), nullptr);
    EXPECT_THROW((void)list.at(0), RWBoundsErr);
}

TEST_F(RWIsvSlistTest, InsertionsKeepTheLastLinkInStep) {
    list.prepend(&a); // into an empty list: a is also the last link
    list.append(&b);
    list.prepend(&c);
    list.insertAfterLink(&b, &d); // after the last link: d becomes the last
    EXPECT_THAT(namesOf(list), ElementsAre('c', 'a', 'b', 'd'));
    EXPECT_EQ(list.lastLink(), &d);
    EXPECT_EQ(d.next(), nullptr);
    EXPECT_EQ(list.entries(), 4U);

    Item e{'e'};
    list.append(&e);
    EXPECT_THAT(namesOf(list), ElementsAre('c', 'a', 'b', 'd', 'e'));
}

TEST_F(RWIsvSlistTest, AppendRunTakesLinksChainedAheadAndCutsTheLast) {
    Item stray('s');
    Item z('z', &stray); // the run's last link may point anywhere: the list cuts it
    Item y('y', &z);
    Item x('x', &y);
    list.appendRun(x, z, 3); // into an empty list
    EXPECT_EQ(list.lastLink(), &z);
    EXPECT_EQ(z.next(), nullptr);
    list.appendRun(a, a, 1); // a run of one, behind a run
    list.append(&b);
    EXPECT_THAT(namesOf(list), ElementsAre('x', 'y', 'z', 'a', 'b'));
    EXPECT_EQ(list.entries(), 5U);
    EXPECT_EQ(list.at(2), &z);
}

TEST_F(RWIsvSlistTest, AtWalksToThePositionAndIsChecked) {
    for (Item* item : {&a, &b, &c}) {
        list.append(item);
    }
    EXPECT_EQ(list.at(0), &a);
    EXPECT_EQ(list.at(2), &c);
    try {
        (void)list.at(3);
        ADD_FAILURE() << "no RWBoundsErr raised";
    } catch (RWBoundsErr const& error) {
        EXPECT_STREQ(error.message().id().key(), "RWTOOL_INDEXERR");
        EXPECT_STREQ(error.what(), "index 3 is out of range: the collection holds 3 entries");
    }
}

TEST_F(RWIsvSlistTest, InitForgetsTheLinksSoThatTheyCanBeThreadedAgain) {
    list.append(&a);
    list.append(&b);
    list.init();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.firstLink(), nullptr);
    EXPECT_EQ(list.lastLink(), nullptr);

    list.append(&b); // b still points at nothing stale once it is threaded again
    EXPECT_THAT(namesOf(list), ElementsAre('b'));
    EXPECT_EQ(list.lastLink(), &b);
    list.insertAfterLink(&b, &a);
    EXPECT_THAT(namesOf(list), ElementsAre('b', 'a'));
}

} // namespace
