// DbDomain: building a tree of nodes, key resolution, destruction and iteration with filters.
#include "DbDomain.h"
#include "ApiNodeTable.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "DbNodeFilter.h"
#include "DbObj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing::_;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Return;

class TestObj : public DbObj {};

class MockFilter : public DbNodeFilter {
public:
    MOCK_METHOD(bool, apply, (DbNode const* node), (const, override));
};

// The nodes an iterator yields, after checking that it ends for good.
std::vector<DbNode*> walk(std::unique_ptr<DbIterator> const& it) {
    EXPECT_EQ(it->current(), nullptr) << "before the first next()";
    std::vector<DbNode*> nodes;
    while (it->next()) {
        nodes.push_back(it->current());
    }
    EXPECT_EQ(it->current(), nullptr) << "after the last next()";
    EXPECT_FALSE(it->next());
    EXPECT_EQ(it->current(), nullptr);
    return nodes;
}

class DbDomainTest : public testing::Test {
protected:
    DbDomain database{L"plant"};
    DbDomain& site = database.createDomain("site");
    DbDomain& area = site.createDomain("area");
    TestObj& pump = area.createNode<TestObj>("pump");
    TestObj& valve = site.createNode<TestObj>("valve");
    DbInstanceMgr& instances = site.createNode<DbInstanceMgr>("instances");
    TestObj& tank = site.createNode<TestObj>("tank");
};

TEST_F(DbDomainTest, NodesGetTheirKeysDomainsAndNames) {
    EXPECT_EQ(database.key, ApiKey(""));
    EXPECT_EQ(database.domain, nullptr);
    EXPECT_EQ(database.name, RWClassicWString(L"plant"));
    EXPECT_EQ(site.key, ApiKey("site"));
    EXPECT_EQ(pump.key, ApiKey("site/area/pump"));
    EXPECT_EQ(pump.domain, &area);
    EXPECT_EQ(area.domain, &site);
    // The database keeps no default name: a node is named only by the application.
    EXPECT_TRUE(pump.name.isNull());
    EXPECT_EQ(site.numOfNodes(), 4U);
    EXPECT_EQ(area.numOfNodes(), 1U);

    auto named = std::make_unique<TestObj>();
    named->name = L"Feed pump P-101";
    DbNode& adopted = area.adopt(std::move(named), "p101");
    EXPECT_EQ(adopted.name, RWClassicWString(L"Feed pump P-101"));
    EXPECT_EQ(adopted.key, ApiKey("site/area/p101"));
}

TEST_F(DbDomainTest, DatabaseIsTheRootOfTheTree) {
    EXPECT_EQ(database.database(), &database);
    EXPECT_EQ(site.database(), &database);
    EXPECT_EQ(area.database(), &database);
    EXPECT_EQ(pump.rootDomain(), &database);
    EXPECT_EQ(instances.database(), &database);
    TestObj loose;
    EXPECT_EQ(loose.rootDomain(), nullptr);
    EXPECT_TRUE(loose.key.isNull());
    DbInstanceMgr looseManager;
    EXPECT_EQ(looseManager.database(), nullptr);
}

TEST_F(DbDomainTest, DomainKeysAreResolvedFromTheDomain) {
    struct Case {
        char const* key;
        DbNode* expected;
    };
    Case const cases[] = {
        {"", &site},
        {"area", &area},
        {"area/pump", &pump},
        {"valve", &valve},
        {"pump", nullptr},
        {"valve/x", nullptr},
        {"instances/x", nullptr},
        {"site", nullptr},
        {"area/pump/x", nullptr},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(site.domainKeyToNode(ApiKey(c.key)), c.expected) << c.key;
    }
    EXPECT_EQ(site.domainKeyToNode(ApiKey()), nullptr);
}

TEST_F(DbDomainTest, DatabaseKeysAreResolvedWithinTheDomainsSubtree) {
    struct Case {
        DbDomain const* domain;
        char const* key;
        DbNode* expected;
    };
    Case const cases[] = {
        {&database, "", &database},
        {&database, "site/area/pump", &pump},
        {&area, "site/area/pump", &pump},
        {&area, "site/area", &area},
        {&area, "site/valve", nullptr},
        {&area, "", nullptr},
        {&site, "site/instances", &instances},
        {&site, "area/pump", nullptr},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.domain->databaseKeyToNode(ApiKey(c.key)), c.expected)
            << c.key << " in " << c.domain->key.toString();
    }
    EXPECT_EQ(database.databaseKeyToNode(ApiKey()), nullptr);
}

TEST_F(DbDomainTest, RefusesBadSegmentsAndChangesNothing) {
    for (char const* const segment : {"", "a/b", "valve"}) {
        EXPECT_THROW(site.createNode<TestObj>(segment), std::invalid_argument) << segment;
        EXPECT_THROW(site.createDomain(segment), std::invalid_argument) << segment;
    }
    EXPECT_EQ(site.numOfNodes(), 4U);
    EXPECT_EQ(site.child("valve"), &valve);
}

TEST_F(DbDomainTest, RefusesNodesThatCannotBeAdopted) {
    EXPECT_THROW(area.adopt(nullptr, "none"), std::invalid_argument);

    auto filled = std::make_unique<DbDomain>();
    filled->createNode<TestObj>("inside");
    EXPECT_THROW(site.adopt(std::move(filled), "filled"), std::invalid_argument)
        << "the keys of a filled domain's nodes would not follow";

    auto root = std::make_unique<DbDomain>();
    DbDomain& sub = root->createDomain("sub");
    EXPECT_THROW(sub.adopt(std::move(root), "loop"), std::invalid_argument)
        << "a database into its own tree";
    EXPECT_EQ(site.child("filled"), nullptr);
    EXPECT_EQ(site.numOfNodes(), 4U);
}

TEST_F(DbDomainTest, DestroyNodeFreesItsSegmentAndKeepsTheOrder) {
    ApiId const gone = valve.id();
    site.destroyNode(valve);
    EXPECT_EQ(site.child("valve"), nullptr);
    EXPECT_EQ(site.domainKeyToNode(ApiKey("valve")), nullptr);
    EXPECT_EQ(ApiNodeTable::the().node(gone), nullptr);
    std::unique_ptr<DbIterator> const it(site.createIterator(nullptr));
    EXPECT_THAT(walk(it), ElementsAre(&area, &instances, &tank));

    TestObj& again = site.createNode<TestObj>("valve");
    EXPECT_EQ(site.databaseKeyToNode(ApiKey("site/valve")), &again);
    EXPECT_THROW(area.destroyNode(tank), std::invalid_argument) << "a node of another domain";
    EXPECT_EQ(site.child("tank"), &tank);
}

// Room made ahead, for more nodes than a domain holds and then for fewer: the nodes there
// stay found and in order, and the room bounds nothing.
TEST_F(DbDomainTest, ReserveKeepsEveryNodeFoundAndBoundsNothing) {
    site.reserve(200);
    std::vector<DbNode*> expected{&area, &valve, &instances, &tank};
    for (DbNode* node : expected) {
        EXPECT_EQ(site.child(node->key.leaf()), node);
    }
    for (int k = 0; k < 300; ++k) {
        expected.push_back(&site.createNode<TestObj>("n" + std::to_string(k)));
    }
    site.reserve(2);
    std::unique_ptr<DbIterator> const it(site.createIterator(nullptr));
    EXPECT_EQ(walk(it), expected);
    for (DbNode* node : expected) {
        EXPECT_EQ(site.child(node->key.leaf()), node);
    }
    EXPECT_THROW(site.reserve(std::size_t{1} << 40U), std::length_error);
    EXPECT_EQ(site.numOfNodes(), expected.size());
}

// Many nodes destroyed in an order that leaves holes everywhere, so that the domain compacts
// its nodes and its segment index several times: the survivors keep their order and segments,
// the destroyed ones resolve no more, and their segments are free again.
TEST(DbDomainDestroy, SurvivorsKeepOrderAndSegmentsAcrossCompactions) {
    DbDomain database(L"plant");
    std::vector<TestObj*> nodes;
    std::vector<ApiId> ids;
    constexpr std::size_t count = 300;
    for (std::size_t k = 0; k < count; ++k) {
        nodes.push_back(&database.createNode<TestObj>("n" + std::to_string(k)));
        ids.push_back(nodes.back()->id());
    }
    std::vector<DbNode*> survivors;
    for (std::size_t k = 0; k < count; ++k) {
        if (k % 7 != 3) {
            database.destroyNode(*nodes[k]);
        } else {
            survivors.push_back(nodes[k]);
        }
    }
    ASSERT_EQ(database.numOfNodes(), survivors.size());
    std::unique_ptr<DbIterator> const it(database.createIterator(nullptr));
    EXPECT_EQ(walk(it), survivors);
    for (std::size_t k = 0; k < count; ++k) {
        std::string const segment = "n" + std::to_string(k);
        bool const survives = k % 7 == 3;
        EXPECT_EQ(database.child(segment), survives ? nodes[k] : nullptr) << segment;
        EXPECT_EQ(ApiNodeTable::the().node(ids[k]) != nullptr, survives) << segment;
    }
    for (DbNode* node : survivors) {
        EXPECT_EQ(database.databaseKeyToNode(node->key), node);
        database.destroyNode(*node);
    }
    EXPECT_EQ(database.numOfNodes(), 0U);
    TestObj& again = database.createNode<TestObj>("n3");
    EXPECT_EQ(database.child("n3"), &again);
    EXPECT_NE(again.id(), ids[3]);
}

TEST_F(DbDomainTest, DestroyingManyNodesKeepsTheOthersInOrderAndFound) {
    DbDomain& many = database.createDomain("many");
    std::vector<TestObj*> alive;
    for (int k = 0; k < 100; ++k) {
        alive.push_back(&many.createNode<TestObj>("n" + std::to_string(k)));
    }
    // Every third from the front, then the last ones, then all but two: holes left behind,
    // closed up and left again.
    auto const destroyWhere = [&](auto doomed) {
        std::vector<TestObj*> kept;
        for (std::size_t i = 0; i < alive.size(); ++i) {
            if (doomed(i, alive.size())) {
                many.destroyNode(*alive[i]);
            } else {
                kept.push_back(alive[i]);
            }
        }
        alive = kept;
        std::unique_ptr<DbIterator> const it(many.createIterator(nullptr));
        EXPECT_THAT(walk(it), ElementsAreArray(alive.begin(), alive.end()));
        EXPECT_EQ(many.numOfNodes(), alive.size());
        for (TestObj* node : alive) {
            EXPECT_EQ(many.child(node->key.leaf()), node);
        }
    };
    destroyWhere([](std::size_t i, std::size_t) { return i % 3 == 0; });
    destroyWhere([](std::size_t i, std::size_t n) { return i + 5 >= n; });
    destroyWhere([](std::size_t i, std::size_t n) { return i != 1 && i + 1 != n; });
    TestObj& again = many.createNode<TestObj>("n0");
    alive.push_back(&again);
    destroyWhere([](std::size_t, std::size_t) { return false; });
    EXPECT_EQ(many.child("n3"), nullptr);
}

// ---- The segment index at its rare regimes

// A domain wider than 2^16 positions: a bucket keeps a node's position in two halves of 16 bits.
class WideDomain : public testing::Test {
protected:
    static constexpr std::size_t width = 65'536 + 2'000;

    static std::string segment(std::size_t k) { return "n" + std::to_string(k); }

    void SetUp() override {
        for (std::size_t k = 0; k < width; ++k) {
            nodes.push_back(&wide.createNode<TestObj>(segment(k)));
        }
    }

    // The positions whose nodes the index does not find where they are, and the segments it
    // finds although their nodes were destroyed; one failure each, not thousands.
    void expectIndexed() const {
        std::vector<std::size_t> wrong;
        for (std::size_t k = 0; k < width; ++k) {
            if (wide.child(segment(k)) != nodes[k]) {
                wrong.push_back(k);
            }
        }
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first at " << wrong.front();
        for (std::string const& absent :
             {std::string("n-1"), segment(width), std::string("n065536")}) {
            EXPECT_EQ(wide.child(absent), nullptr) << absent;
        }
    }

    void destroy(std::size_t k) {
        wide.destroyNode(*nodes[k]);
        nodes[k] = nullptr;
    }

    DbDomain database;
    DbDomain& wide = database.createDomain("wide");
    std::vector<TestObj*> nodes;
};

TEST_F(WideDomain, EveryNodeIsFoundPastPosition65535) {
    expectIndexed();
    EXPECT_EQ(wide.numOfNodes(), width);
    EXPECT_EQ(wide.databaseKeyToNode(ApiKey("wide/n65536")), nodes[65'536]);
}

TEST_F(WideDomain, NodesAreDestroyedEitherSideOfTheHalvesAndAtTheEnd) {
    for (std::size_t const k :
         {std::size_t{65'535}, std::size_t{65'536}, std::size_t{65'537}, width - 1}) {
        destroy(k);
        expectIndexed();
    }
    EXPECT_EQ(wide.numOfNodes(), width - 4);
    // Most nodes gone: the survivors, past the halves' boundary before, are compacted below it.
    for (std::size_t k = 0; k < 60'000; ++k) {
        destroy(k);
    }
    expectIndexed();
    EXPECT_EQ(wide.child(segment(65'538)), nodes[65'538]);
    std::unique_ptr<DbIterator> const it(wide.createIterator(nullptr));
    std::vector<DbNode*> const survivors = walk(it);
    ASSERT_EQ(survivors.size(), width - 60'000 - 4);
    EXPECT_EQ(survivors.front(), nodes[60'000]);
    EXPECT_EQ(survivors.back(), nodes[width - 2]);
}

// Segments whose hashes agree in their top 16 bits, which a bucket keeps, and in the bits that
// pick their bucket in a small index, so that they meet in one probe run and only the segments
// themselves tell them apart. The domain hashes a segment with std::hash; the search takes the
// first four such segments of the form "c<k>".
std::vector<std::string> segmentsInOneRun(std::size_t buckets) {
    std::map<std::uint64_t, std::vector<std::string>> byTagAndHome;
    for (std::size_t k = 0;; ++k) {
        std::string text = "c" + std::to_string(k);
        std::uint64_t const hash = std::hash<std::string_view>()(text);
        std::vector<std::string>& alike = byTagAndHome[(hash >> 48) << 16 | (hash & (buckets - 1))];
        alike.push_back(std::move(text));
        if (alike.size() == 4) {
            return alike;
        }
    }
}

TEST(DbDomainIndex, SegmentsWhoseHashesShareTheirTopMeetInOneRunAndStayApart) {
    // Three nodes and the domain's index of eight buckets; the fourth segment names none.
    std::vector<std::string> const alike = segmentsInOneRun(8);
    DbDomain database;
    std::vector<TestObj*> nodes;
    for (std::size_t k = 0; k < 3; ++k) {
        nodes.push_back(&database.createNode<TestObj>(alike[k]));
    }
    auto const expectFound = [&](std::vector<TestObj*> const& expected) {
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(database.child(alike[k]), k < expected.size() ? expected[k] : nullptr)
                << alike[k];
        }
    };
    expectFound(nodes);
    // Out of the middle of the run, then from its start: the others move back and stay found.
    database.destroyNode(*nodes[1]);
    expectFound({nodes[0], nullptr, nodes[2]});
    database.destroyNode(*nodes[0]);
    expectFound({nullptr, nullptr, nodes[2]});
    TestObj& back = database.createNode<TestObj>(alike[1]);
    expectFound({nullptr, &back, nodes[2]});
    EXPECT_THROW(database.createNode<TestObj>(alike[2]), std::invalid_argument);
}

TEST_F(DbDomainTest, DestroyingADomainDestroysItsSubtree) {
    ApiId const pumpId = pump.id();
    ApiId const areaId = area.id();
    site.destroyNode(area);
    EXPECT_EQ(ApiNodeTable::the().node(pumpId), nullptr);
    EXPECT_EQ(ApiNodeTable::the().node(areaId), nullptr);
    EXPECT_EQ(database.databaseKeyToNode(ApiKey("site/area/pump")), nullptr);
}

TEST_F(DbDomainTest, IteratorWithoutFilterYieldsEveryNodeInInsertionOrder) {
    std::unique_ptr<DbIterator> const it(site.createIterator(nullptr));
    EXPECT_THAT(walk(it), ElementsAre(&area, &valve, &instances, &tank));
    DbDomain empty;
    std::unique_ptr<DbIterator> const none(empty.createIterator(nullptr));
    EXPECT_THAT(walk(none), IsEmpty());
}

TEST_F(DbDomainTest, IteratorWithFilterYieldsExactlyTheAcceptedNodes) {
    MockFilter filter;
    testing::InSequence const inOrder; // each node is put to the filter once, in order
    EXPECT_CALL(filter, apply(&area)).WillOnce(Return(false));
    EXPECT_CALL(filter, apply(&valve)).WillOnce(Return(true));
    EXPECT_CALL(filter, apply(&instances)).WillOnce(Return(false));
    EXPECT_CALL(filter, apply(&tank)).WillOnce(Return(true));
    std::unique_ptr<DbIterator> const it(site.createIterator(&filter));
    EXPECT_THAT(walk(it), ElementsAre(&valve, &tank));
}

TEST_F(DbDomainTest, IteratorWhoseFilterRejectsAllYieldsNothing) {
    MockFilter filter;
    EXPECT_CALL(filter, apply(_)).Times(4).WillRepeatedly(Return(false));
    std::unique_ptr<DbIterator> const it(site.createIterator(&filter));
    EXPECT_THAT(walk(it), IsEmpty());
}

TEST_F(DbDomainTest, DomainsAndInstanceManagersAreExcludedFromWalksOverObjects) {
    EXPECT_TRUE(site.isExcluded());
    EXPECT_TRUE(instances.isExcluded());
    EXPECT_FALSE(valve.isExcluded());
    valve.setExcluded(true);
    EXPECT_TRUE(valve.isExcluded());
    valve.setExcluded(false);
    EXPECT_FALSE(valve.isExcluded());
}

} // namespace
