// Domain and instance-manager scope lookups, their filter and iterator, also on host faults.
#include "KaWmScopeLookup.h"
#include "HostDoubles.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"
#include "VoCollection.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

using namespace kawm_test;

using kawm_test::TestModel;

/// Nodes of every kind the lookups meet; each scope node's world object has a parent of its
/// own sort.
class ScopeLookup : public testing::Test {
protected:
    void SetUp() override {
        hiddenScope.setExcluded(true);
        proto.createAspect(KaWmProtoAspect::allocatorId);
        anonymous.addNode(TestModel::voOf(orphanScope));
        static_cast<VoCollection&>(TestModel::voOf(hall)).addNode(TestModel::voOf(hallScope));
        static_cast<VoScope&>(TestModel::voOf(site)).addNode(TestModel::voOf(siteScope));
    }

    static void addAll(DbInstanceMgr& manager, std::initializer_list<DbObj const*> instances) {
        for (DbObj const* instance : instances) {
            manager.addInstance(*instance);
        }
    }

    TestModel model;
    DbDomain& db = model.database();
    KaObj& part = TestModel::addPlaced(db, "part");
    KaObj& bare = TestModel::addObject(db, "bare");
    KaObj& plain = db.createNode<KaObj>("plain");
    KaObj& proto = db.createNode<KaObj>("proto");
    KaObj& hall = TestModel::addPlaced(db, "hall", VoObjFactory::collection);
    KaObj& site = TestModel::addPlaced(db, "site", VoObjFactory::scope);
    /// A scope whose world object lies in no collection.
    KaObj& hiddenScope = TestModel::addPlaced(db, "hiddenScope", VoObjFactory::scope);
    /// A scope whose world object's parent has no model object.
    KaObj& orphanScope = TestModel::addPlaced(db, "orphanScope", VoObjFactory::component);
    /// Scopes whose world objects' parents are the world objects of hall and site.
    KaObj& hallScope = TestModel::addPlaced(db, "hallScope", VoObjFactory::scope);
    KaObj& siteScope = TestModel::addPlaced(db, "siteScope", VoObjFactory::scope);
    VoCollection anonymous;
    IteratorPlan plan;
};

TEST_F(ScopeLookup, DomainScopeIsTheFirstScopeNodeTheDomainYieldsThatIsNotExcluded) {
    CountingDomain domain(plan);
    TestModel::addPlaced(domain, "part");
    TestModel::addPlaced(domain, "collection", VoObjFactory::collection);
    TestModel::addObject(domain, "bare");
    TestModel::addPlaced(domain, "hidden", VoObjFactory::scope).setExcluded(true);
    domain.createNode<KaObj>("proto").createAspect(KaWmProtoAspect::allocatorId);
    domain.createDomain("sub");
    KaObj& first = TestModel::addPlaced(domain, "first", VoObjFactory::component);
    TestModel::addPlaced(domain, "second", VoObjFactory::scope);

    EXPECT_EQ(kaWmDomainScope(domain), &first);
    EXPECT_EQ(kaWmDomainScopeNonConst(domain), &first);
    EXPECT_EQ(plan.created, 2);
    EXPECT_EQ(CountingIterator::live(), 0);
}

TEST_F(ScopeLookup, DomainWithoutScopeNodeHasNoScope) {
    CountingDomain empty(plan);
    CountingDomain noScope(plan);
    TestModel::addPlaced(noScope, "part");
    TestModel::addObject(noScope, "bare");
    TestModel::addPlaced(noScope, "hidden", VoObjFactory::scope).setExcluded(true);
    for (DbDomain* domain : {static_cast<DbDomain*>(&empty), static_cast<DbDomain*>(&noScope)}) {
        EXPECT_EQ(kaWmDomainScope(*domain), nullptr);
        EXPECT_EQ(kaWmDomainScopeNonConst(*domain), nullptr);
    }
    EXPECT_EQ(CountingIterator::live(), 0);
}

TEST_F(ScopeLookup, DomainLookupsKeepTheirFilterUntilTheIteratorIsGone) {
    CountingDomain domain(plan);
    TestModel::addPlaced(domain, "scope", VoObjFactory::scope);
    plan.probeAtEnd = &TestModel::addPlaced(domain, "part");
    for (auto lookup : {+[](CountingDomain& d) { return kaWmDomainScope(d) != nullptr; },
                        +[](CountingDomain& d) { return kaWmDomainScopeNonConst(d) != nullptr; }}) {
        plan.filterAnswerAtEnd.reset();
        EXPECT_TRUE(lookup(domain));
        // The scope filter, still alive, rejects the part.
        EXPECT_EQ(plan.filterAnswerAtEnd, false);
    }
}

TEST_F(ScopeLookup, DomainLookupsReleaseTheIteratorWhenAHostCallThrows) {
    CountingDomain domain(plan);
    TestModel::addPlaced(domain, "part");
    FaultyObj& faulty = addModelObject<FaultyObj>(domain, "faulty");
    auto& shaky = giveWorldObject<RecordingObj<VoScope>>(addModelObject<KaObj>(domain, "shaky"),
                                                         static_cast<int>(VoObjKind::scope));

    std::function<void()> const faults[] = {
        [&] { plan.throwAtCurrent = 1; },
        [&] { faulty.throws = true; },
        [&] { shaky.throwsFromIsScope = true; },
    };
    for (auto lookup : {+[](DbDomain& d) { (void)kaWmDomainScope(d); },
                        +[](DbDomain& d) { (void)kaWmDomainScopeNonConst(d); }}) {
        for (auto const& arm : faults) {
            plan = IteratorPlan();
            faulty.throws = false;
            shaky.throwsFromIsScope = false;
            arm();
            EXPECT_THROW(lookup(domain), HostFault);
            EXPECT_EQ(plan.created, 1);
            EXPECT_EQ(CountingIterator::live(), 0);
        }
    }
}

TEST_F(ScopeLookup, InstanceMgrScopeIsTheFirstScopeNodeAndParentComesFromTheFirstScopeWithOne) {
    CountingInstanceMgr manager(plan);
    addAll(manager, {&part, &bare, &plain, &proto, &hall, &hiddenScope, &orphanScope, &hallScope,
                     &siteScope});

    // The excluded scope counts; its world object has no parent, nor has orphanScope's a model
    // object, so the parent comes from hallScope.
    EXPECT_EQ(kaWmInstanceMgrGetScope(manager), &hiddenScope);
    EXPECT_EQ(kaWmInstanceMgrGetParent(manager), &hall);
    EXPECT_EQ(plan.created, 2);
    EXPECT_EQ(CountingIterator::live(), 0);
}

TEST_F(ScopeLookup, InstanceMgrWithoutMatchingNodeGivesNull) {
    CountingInstanceMgr empty(plan);
    CountingInstanceMgr noScope(plan);
    addAll(noScope, {&part, &bare, &plain, &proto, &hall});
    CountingInstanceMgr noParent(plan);
    addAll(noParent, {&hiddenScope, &orphanScope});

    EXPECT_EQ(kaWmInstanceMgrGetScope(empty), nullptr);
    EXPECT_EQ(kaWmInstanceMgrGetParent(empty), nullptr);
    EXPECT_EQ(kaWmInstanceMgrGetScope(noScope), nullptr);
    EXPECT_EQ(kaWmInstanceMgrGetParent(noScope), nullptr);
    EXPECT_EQ(kaWmInstanceMgrGetParent(noParent), nullptr);
    EXPECT_EQ(CountingIterator::live(), 0);
}

TEST_F(ScopeLookup, InstanceMgrLookupsReleaseTheIteratorWhenAHostCallThrows) {
    CountingInstanceMgr manager(plan);
    KaObj& shakyObj = TestModel::addObject(db, "shaky");
    auto& shaky =
        giveWorldObject<RecordingObj<VoScope>>(shakyObj, static_cast<int>(VoObjKind::scope));
    addAll(manager, {&part, &shakyObj, &siteScope});

    std::function<void()> const faults[] = {
        [&] { plan.throwAtCurrent = 2; },
        [&] { shaky.throwsFromIsScope = true; },
    };
    for (auto lookup : {+[](DbInstanceMgr& m) { (void)kaWmInstanceMgrGetScope(m); },
                        +[](DbInstanceMgr& m) { (void)kaWmInstanceMgrGetParent(m); }}) {
        for (auto const& arm : faults) {
            plan = IteratorPlan();
            shaky.throwsFromIsScope = false;
            arm();
            EXPECT_THROW(lookup(manager), HostFault);
            EXPECT_EQ(plan.created, 1);
            EXPECT_EQ(CountingIterator::live(), 0);
        }
    }
}

} // namespace
