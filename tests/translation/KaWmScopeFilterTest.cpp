// KaWmScopeFilter on every kind of node, and its copies, moves and assignments.
#include "KaWmScopeFilter.h"
#include "DbInstanceMgr.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"
#include "VoObjFactory.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using kawm_test::TestModel;

class ScopeFilter : public testing::Test {
protected:
    void SetUp() override {
        excludedScope.setExcluded(true);
        proto.createAspect(KaWmProtoAspect::allocatorId);
    }

    TestModel model;
    DbDomain& db = model.database();
    KaObj& scope = TestModel::addPlaced(db, "scope", VoObjFactory::scope);
    KaObj& component = TestModel::addPlaced(db, "component", VoObjFactory::component);
    KaObj& excludedScope = TestModel::addPlaced(db, "excludedScope", VoObjFactory::scope);
    KaObj& part = TestModel::addPlaced(db, "part");
    KaObj& collection = TestModel::addPlaced(db, "collection", VoObjFactory::collection);
    KaObj& componentPart = TestModel::addPlaced(db, "componentPart", VoObjFactory::componentPart);
    KaObj& bare = TestModel::addObject(db, "bare");
    KaObj& plain = db.createNode<KaObj>("plain");
    KaObj& proto = db.createNode<KaObj>("proto");
    DbDomain& domain = db.createDomain("domain");
    DbInstanceMgr& manager = db.createNode<DbInstanceMgr>("manager");
};

TEST_F(ScopeFilter, AcceptsExactlyTheScopeNodesAndSoDoItsCopies) {
    struct Case {
        DbNode const* node;
        bool accepted;
    };
    Case const cases[] = {
        {&scope, true},          {&component, true}, // a component is a scope
        {&excludedScope, false}, {&part, false},     {&collection, false},
        {&componentPart, false}, // a component that is no scope
        {&bare, false},          {&plain, false},    {&proto, false},
        {&domain, false},        {&manager, false},
    };

    KaWmScopeFilter original;
    KaWmScopeFilter copied(original);
    KaWmScopeFilter source;
    KaWmScopeFilter moved(std::move(source));
    KaWmScopeFilter copyAssigned;
    copyAssigned = original;
    KaWmScopeFilter moveSource;
    KaWmScopeFilter moveAssigned;
    moveAssigned = std::move(moveSource);
    DbNodeFilter const* const filters[] = {&original, &copied, &moved, &copyAssigned,
                                           &moveAssigned};

    for (Case const& c : cases) {
        SCOPED_TRACE(c.node->key.toString());
        for (DbNodeFilter const* filter : filters) {
            EXPECT_EQ(filter->apply(c.node), c.accepted);
        }
    }
}

} // namespace
