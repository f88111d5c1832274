// KaWmObjAspect::listEntities: what it lists, in what order, and its iterator on host faults.
#include "HostDoubles.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "RWClassicTValOrderedVector.h"
#include "TestModel.h"
#include "VoCollection.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace kawm_test;

using kawm_test::TestModel;

using testing::ElementsAre;
using KaObjList = RWClassicTValOrderedVector<KaObj*>;

std::vector<KaObj*> entriesOf(KaObjList const& list) {
    return {list.begin(), list.end()};
}

VoCollection& collectionOf(KaObj& obj) {
    return static_cast<VoCollection&>(TestModel::voOf(obj));
}

/// The nodes of one domain, in its order, and the collections their world objects lie in:
///   e1 (site), sub/far (site), hidden (site, excluded), plain (no aspect), proto (prototype
///   aspect), bare (no world object), faulty, site, yard, other (yard), inner (site),
///   deep (inner), hall (site), e2 (hall), visitor (alien), e3 (site, added to site first),
///   vacant.
class ListEntities : public testing::Test {
protected:
    void SetUp() override {
        hidden.setExcluded(true);
        proto.createAspect(KaWmProtoAspect::allocatorId);
        giveWorldObject<VoObj>(faulty);
        alien.externRef = &alienRef;

        VoCollection& scope = collectionOf(site);
        for (KaObj* node : {&e3, &e1, &far, &hidden, &inner, &hall}) {
            scope.addNode(TestModel::voOf(*node));
        }
        collectionOf(yard).addNode(TestModel::voOf(other));
        collectionOf(inner).addNode(TestModel::voOf(deep));
        collectionOf(hall).addNode(TestModel::voOf(e2));
        alien.addNode(TestModel::voOf(visitor));
        out.insert(&plain);
        out.insert(nullptr);
    }

    bool list(KaObj& obj) { return TestModel::aspectOf(obj).listEntities(out); }

    TestModel model;
    IteratorPlan plan;
    CountingDomain domain{plan};
    KaObj& e1 = TestModel::addPlaced(domain, "e1");
    KaObj& far = TestModel::addPlaced(domain.createDomain("sub"), "far");
    KaObj& hidden = TestModel::addPlaced(domain, "hidden");
    KaObj& plain = domain.createNode<KaObj>("plain");
    KaObj& proto = domain.createNode<KaObj>("proto");
    KaObj& bare = TestModel::addObject(domain, "bare");
    FaultyObj& faulty = addModelObject<FaultyObj>(domain, "faulty");
    KaObj& site = TestModel::addPlaced(domain, "site", VoObjFactory::scope);
    KaObj& yard = TestModel::addPlaced(domain, "yard", VoObjFactory::scope);
    KaObj& other = TestModel::addPlaced(domain, "other");
    KaObj& inner = TestModel::addPlaced(domain, "inner", VoObjFactory::component);
    KaObj& deep = TestModel::addPlaced(domain, "deep");
    KaObj& hall = TestModel::addPlaced(domain, "hall", VoObjFactory::collection);
    KaObj& e2 = TestModel::addPlaced(domain, "e2");
    KaObj& visitor = TestModel::addPlaced(domain, "visitor");
    KaObj& e3 = TestModel::addPlaced(domain, "e3");
    KaObj& vacant = TestModel::addPlaced(domain, "vacant", VoObjFactory::scope);
    ForeignRef alienRef;
    VoScope alien;
    /// The caller's output, holding two stale entries.
    KaObjList out;
};

TEST_F(ListEntities, ListsTheNodesOfTheDomainWhoseScopeIsTheObjectInDomainOrder) {
    struct Case {
        KaObj* scope;
        std::vector<KaObj*> entities;
    };
    Case const cases[] = {
        {&site, {&e1, &inner, &hall, &e2, &e3}},
        {&inner, {&deep}},
        {&yard, {&other}},
        {&vacant, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scope->key.toString());
        out.insert(&plain);
        EXPECT_TRUE(list(*c.scope));
        EXPECT_EQ(entriesOf(out), c.entities);
    }
    EXPECT_EQ(plan.created, 4);
    EXPECT_EQ(CountingIterator::live(), 0);
}

TEST_F(ListEntities, AnObjectThatIsNoScopeAnswersFalseAndLeavesTheOutputAlone) {
    for (KaObj* obj : {&e1, &hall, &bare}) {
        SCOPED_TRACE(obj->key.toString());
        EXPECT_FALSE(list(*obj));
        EXPECT_THAT(entriesOf(out), ElementsAre(&plain, nullptr));
    }
}

TEST_F(ListEntities, AScopeWhoseOwnerLiesInNoDomainAnswersFalseAndLeavesTheOutputAlone) {
    KaObj loose; // no domain has adopted it
    TestModel::place(loose, VoObjFactory::scope);
    collectionOf(loose).addNode(TestModel::voOf(e1));
    ASSERT_TRUE(TestModel::aspectOf(loose).isScope());

    EXPECT_FALSE(list(loose));
    EXPECT_THAT(entriesOf(out), ElementsAre(&plain, nullptr));
}

TEST_F(ListEntities, ReleasesTheIteratorWhenAHostCallThrows) {
    std::function<void()> const faults[] = {
        [this] { plan.throwAtCurrent = 3; },
        [this] { faulty.throws = true; },
        [this] { alienRef.throws = true; },
    };
    for (auto const& arm : faults) {
        plan = IteratorPlan();
        faulty.throws = false;
        alienRef.throws = false;
        arm();
        EXPECT_THROW(list(site), HostFault);
        EXPECT_EQ(plan.created, 1);
        EXPECT_EQ(CountingIterator::live(), 0);
    }
}

} // namespace
