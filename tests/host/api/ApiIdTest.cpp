// ApiId, ApiNodeTable and ApiIdList: identifiers of live and destroyed nodes, common keys.
#include "ApiId.h"
#include "ApiIdList.h"
#include "ApiNodeTable.h"
#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

class TestObj : public DbObj {};

ApiKey keyOf(ApiId const& id) {
    ApiKey key;
    id.getKey(key);
    return key;
}

TEST(ApiId, DesignatesItsNodeUntilTheNodeIsDestroyed) {
    ApiNodeTable& table = ApiNodeTable::the();
    std::size_t const enrolled = table.size();
    ApiId id;
    {
        TestObj node;
        EXPECT_EQ(table.size(), enrolled + 1);
        id.setNode(&node);
        EXPECT_EQ(id, node.id());
        EXPECT_FALSE(id.isNull());
        EXPECT_EQ(table.node(id), &node);
        EXPECT_EQ(table.key(id), &node.key);
    }
    EXPECT_EQ(table.size(), enrolled);
    EXPECT_FALSE(id.isNull()) << "a stale identifier was set once";
    EXPECT_EQ(table.node(id), nullptr);
    EXPECT_EQ(table.key(id), nullptr);
    EXPECT_TRUE(keyOf(id).isNull());
    EXPECT_NE(id, ApiId());
}

// A destroyed node's slot goes to the next node enrolled; at the same address, too.
TEST(ApiId, NeverDesignatesANodeMadeAfterItsOwnWasDestroyed) {
    ApiNodeTable const& table = ApiNodeTable::the();
    std::optional<TestObj> place;
    place.emplace();
    ApiId const first = place->id();
    DbNode const* const firstAddress = &*place;
    place.reset();
    place.emplace();
    ASSERT_EQ(&*place, firstAddress);
    ApiId const second = place->id();
    EXPECT_NE(second, first);
    EXPECT_EQ(table.node(first), nullptr);
    EXPECT_EQ(table.node(second), &*place);
    ApiId lookedUp;
    lookedUp.setNode(&*place);
    EXPECT_EQ(lookedUp, second);

    for (int round = 0; round < 3; ++round) {
        place.reset();
        place.emplace();
        EXPECT_EQ(table.node(first), nullptr);
        EXPECT_EQ(table.node(second), nullptr);
    }
}

// Nodes made with new come from a pool that hands a freed node's block to the next node of its
// size: the new node lives where the old one did, and only its own identifier resolves to it.
TEST(ApiId, APooledNodeInADestroyedNodesPlaceIsDesignatedOnlyByItsOwnIdentifier) {
    auto first = std::make_unique<TestObj>();
    ApiId const firstId = first->id();
    DbNode const* const place = first.get();
    first.reset();
    auto const second = std::make_unique<TestObj>();
    ASSERT_EQ(second.get(), place);
    EXPECT_NE(second->id(), firstId);
    EXPECT_EQ(ApiNodeTable::the().node(firstId), nullptr);
    EXPECT_EQ(ApiNodeTable::the().node(second->id()), second.get());
}

TEST(ApiId, NullNodeDesignatesNothing) {
    TestObj node;
    ApiId id = node.id();
    id.setNode(nullptr);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(id, ApiId());
    EXPECT_EQ(ApiNodeTable::the().node(id), nullptr);
    EXPECT_TRUE(keyOf(id).isNull());
    EXPECT_TRUE(keyOf(ApiId()).isNull());
}

// Slots are reused, last freed first, and each identifier keeps designating its own node.
TEST(ApiNodeTable, ReusedSlotsResolveOnlyTheirNewNodes) {
    ApiNodeTable const& table = ApiNodeTable::the();
    std::vector<std::unique_ptr<TestObj>> nodes(6);
    for (auto& node : nodes) {
        node = std::make_unique<TestObj>();
    }
    std::vector<ApiId> stale;
    for (std::size_t k : {1U, 3U, 4U}) {
        stale.push_back(nodes[k]->id());
        nodes[k] = std::make_unique<TestObj>();
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        ApiId id;
        id.setNode(nodes[k].get());
        EXPECT_EQ(id, nodes[k]->id());
        EXPECT_EQ(table.node(id), nodes[k].get()) << k;
        EXPECT_EQ(table.key(id), &nodes[k]->key) << k;
    }
    for (ApiId const& id : stale) {
        EXPECT_EQ(table.node(id), nullptr);
        for (auto const& node : nodes) {
            EXPECT_NE(id, node->id());
        }
    }
}

// Each node carries its class's kind in its identifier, and resolves under that tag alone.
TEST(ApiNodeTable, ANodeResolvesUnderItsOwnKindsTagOnly) {
    ApiNodeTable const& table = ApiNodeTable::the();
    DbDomain database;
    DbDomain& domain = database.createDomain("domain");
    TestObj& object = domain.createNode<TestObj>("object");
    DbInstanceMgr& manager = domain.createNode<DbInstanceMgr>("manager");
    TestObj loose;
    struct Case {
        DbNode const* node;
        DbNode::Kind kind;
    };
    Case const cases[] = {{&database, DbNode::Kind::domain},
                          {&domain, DbNode::Kind::domain},
                          {&object, DbNode::Kind::object},
                          {&loose, DbNode::Kind::object},
                          {&manager, DbNode::Kind::instanceManager}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.node->key.toString());
        auto const tag = static_cast<std::uint32_t>(c.kind);
        EXPECT_EQ(c.node->kind(), c.kind);
        EXPECT_EQ(ApiNodeTable::tagOf(c.node->id()), tag);
        EXPECT_EQ(c.node->isDbObj(), c.kind == DbNode::Kind::object);
        for (std::uint32_t other = 0; other <= ApiNodeTable::maxTag; ++other) {
            EXPECT_EQ(table.node(c.node->id(), other), other == tag ? c.node : nullptr) << other;
        }
    }
}

class ApiIdListTest : public testing::Test {
protected:
    DbDomain database;
    DbDomain& site = database.createDomain("site");
    DbDomain& area = site.createDomain("area");
    TestObj& pump = area.createNode<TestObj>("pump");
    TestObj& valve = area.createNode<TestObj>("valve");
    TestObj& tank = site.createNode<TestObj>("tank");
    TestObj& other = database.createNode<TestObj>("other");

    static std::optional<ApiKey> commonKeyOf(std::initializer_list<ApiId> ids) {
        ApiIdList list(*ids.begin());
        for (auto it = ids.begin() + 1; it != ids.end(); ++it) {
            list.addId(*it);
        }
        ApiKey key("untouched");
        if (!list.getCommonKey(key)) {
            EXPECT_EQ(key, ApiKey("untouched"));
            return std::nullopt;
        }
        return key;
    }
};

TEST_F(ApiIdListTest, CommonKeyOfTheDesignatedNodes) {
    EXPECT_EQ(commonKeyOf({pump.id()}), ApiKey("site/area/pump"));
    EXPECT_EQ(commonKeyOf({pump.id(), valve.id()}), ApiKey("site/area"));
    EXPECT_EQ(commonKeyOf({pump.id(), valve.id(), tank.id()}), ApiKey("site"));
    EXPECT_EQ(commonKeyOf({pump.id(), area.id()}), ApiKey("site/area"));
    EXPECT_EQ(commonKeyOf({pump.id(), other.id()}), ApiKey(""));
    EXPECT_EQ(commonKeyOf({database.id(), pump.id()}), ApiKey(""));
}

TEST_F(ApiIdListTest, NoCommonKeyAcrossDatabases) {
    // The same paths in another database, and a node in none: keys that share no path.
    DbDomain annex;
    DbDomain& annexSite = annex.createDomain("site");
    TestObj& annexTank = annexSite.createNode<TestObj>("tank");
    TestObj loose;
    EXPECT_EQ(commonKeyOf({tank.id(), annexTank.id()}), std::nullopt);
    EXPECT_EQ(commonKeyOf({pump.id(), valve.id(), annexSite.id()}), std::nullopt);
    EXPECT_EQ(commonKeyOf({annex.id(), database.id()}), std::nullopt);
    EXPECT_EQ(commonKeyOf({pump.id(), loose.id()}), std::nullopt);
    EXPECT_EQ(commonKeyOf({annexTank.id(), annexSite.id()}), ApiKey("site"));
}

TEST_F(ApiIdListTest, NoCommonKeyWhenAnIdentifierDesignatesNothing) {
    ApiId const gone = valve.id();
    area.destroyNode(valve);
    EXPECT_EQ(commonKeyOf({pump.id(), gone}), std::nullopt);
    EXPECT_EQ(commonKeyOf({gone, pump.id()}), std::nullopt);
    EXPECT_EQ(commonKeyOf({ApiId(), pump.id()}), std::nullopt);
}

} // namespace
