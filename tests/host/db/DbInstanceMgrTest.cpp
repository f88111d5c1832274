// DbInstanceMgr: instances listed by identifier, destroyed ones passed over.
#include "DbInstanceMgr.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "DbNodeFilter.h"
#include "DbObj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TestObj : public DbObj {};

// Accepts the nodes not marked excluded.
class IncludedFilter : public DbNodeFilter {
public:
    bool apply(DbNode const* node) const override { return !node->isExcluded(); }
};

class DbInstanceMgrTest : public testing::Test {
protected:
    void SetUp() override {
        for (TestObj* obj : {&a, &b, &c}) {
            manager.addInstance(*obj);
        }
    }

    std::vector<DbNode*> walk(DbNodeFilter* filter = nullptr) const {
        std::unique_ptr<DbIterator> const it(manager.createIterator(filter));
        std::vector<DbNode*> nodes;
        while (it->next()) {
            nodes.push_back(it->current());
        }
        EXPECT_EQ(it->current(), nullptr);
        EXPECT_FALSE(it->next());
        return nodes;
    }

    DbDomain database;
    DbDomain& objects = database.createDomain("objects");
    TestObj& a = objects.createNode<TestObj>("a");
    TestObj& b = objects.createNode<TestObj>("b");
    TestObj& c = objects.createNode<TestObj>("c");
    DbInstanceMgr& manager = database.createNode<DbInstanceMgr>("manager");
};

TEST_F(DbInstanceMgrTest, YieldsTheInstancesInTheOrderAdded) {
    EXPECT_THAT(walk(), ElementsAre(&a, &b, &c));
    EXPECT_EQ(manager.numOfInstances(), 3U);
    EXPECT_EQ(manager.database(), &database);
}

TEST_F(DbInstanceMgrTest, PassesOverDestroyedInstancesWhereverTheyAre) {
    objects.destroyNode(b);
    EXPECT_THAT(walk(), ElementsAre(&a, &c));
    objects.destroyNode(c);
    EXPECT_THAT(walk(), ElementsAre(&a));
    objects.destroyNode(a);
    EXPECT_THAT(walk(), IsEmpty());
    EXPECT_EQ(manager.numOfInstances(), 3U) << "destroyed instances stay counted";
}

TEST_F(DbInstanceMgrTest, NodeMadeInADestroyedInstancesPlaceIsNotYielded) {
    objects.destroyNode(b);
    TestObj& newcomer = objects.createNode<TestObj>("b");
    EXPECT_THAT(walk(), ElementsAre(&a, &c));
    manager.addInstance(newcomer);
    EXPECT_THAT(walk(), ElementsAre(&a, &c, &newcomer));
}

TEST_F(DbInstanceMgrTest, RemoveInstanceForgetsItOnce) {
    EXPECT_TRUE(manager.removeInstance(b));
    EXPECT_FALSE(manager.removeInstance(b));
    EXPECT_THAT(walk(), ElementsAre(&a, &c));
    EXPECT_EQ(manager.numOfInstances(), 2U);
}

TEST_F(DbInstanceMgrTest, FilterRestrictsTheLiveInstances) {
    a.setExcluded(true);
    objects.destroyNode(c);
    IncludedFilter filter;
    EXPECT_THAT(walk(&filter), ElementsAre(&b));
}

} // namespace
