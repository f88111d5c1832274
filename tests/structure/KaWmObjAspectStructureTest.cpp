// KaWmObjAspect's attachment parent, children, descendants, scope and root queries.
#include "HostDoubles.h"
#include "KaWmObjAspect.h"
#include "RWClassicTValOrderedVector.h"
#include "TestModel.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObj.h"
#include "VoObjFactory.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace kawm_test;

using kawm_test::TestModel;

using testing::ElementsAre;
using testing::IsEmpty;
using KaObjList = RWClassicTValOrderedVector<KaObj*>;

std::vector<KaObj*> entriesOf(KaObjList const& list) {
    return {list.begin(), list.end()};
}

/// frame ── arm (fixed) ── bolt (resting)
///       ├─ slider (sliding)
///       ├─ unnamed (hinged, no reference) ── stray (fixed)
///       └─ foreign (fixed, a reference that designates nothing)
/// and bare, whose aspect holds no world object.
class AttachmentQueries : public testing::Test {
protected:
    void SetUp() override {
        foreign.externRef = &foreignRef;
        TestModel::voOf(arm).attachTo(&TestModel::voOf(frame), AttachmentType::fixed);
        TestModel::voOf(slider).attachTo(&TestModel::voOf(frame), AttachmentType::sliding);
        unnamed.attachTo(&TestModel::voOf(frame), AttachmentType::hinged);
        foreign.attachTo(&TestModel::voOf(frame), AttachmentType::fixed);
        TestModel::voOf(bolt).attachTo(&TestModel::voOf(arm), AttachmentType::resting);
        TestModel::voOf(stray).attachTo(&unnamed, AttachmentType::fixed);
        TestModel::voOf(arm).addLogicalParent(&group);
        out.insert(&bare);
    }

    static KaWmObjAspect& aspect(KaObj& obj) { return TestModel::aspectOf(obj); }

    TestModel model;
    DbDomain& db = model.database();
    KaObj& frame = TestModel::addPlaced(db, "frame");
    KaObj& arm = TestModel::addPlaced(db, "arm");
    KaObj& slider = TestModel::addPlaced(db, "slider");
    KaObj& bolt = TestModel::addPlaced(db, "bolt");
    KaObj& stray = TestModel::addPlaced(db, "stray");
    KaObj& site = TestModel::addPlaced(db, "site", VoObjFactory::scope);
    KaObj& bare = TestModel::addObject(db, "bare");
    ForeignRef foreignRef;
    VoObj unnamed;
    VoObj foreign;
    VoLogicalCollection group;
    /// The caller's output, holding a stale entry.
    KaObjList out;
};

TEST_F(AttachmentQueries, ChildrenAreTheDirectChildrenInOrderWithNullForUnresolvedOnes) {
    aspect(frame).getAttachedChildren(out);
    EXPECT_THAT(entriesOf(out), ElementsAre(&arm, &slider, nullptr, nullptr));
}

TEST_F(AttachmentQueries, ChildrenByTypeSelectsOnTheTypeItselfWithoutWmMapping) {
    struct Case {
        AttachmentType type;
        std::vector<KaObj*> expected;
    };
    Case const cases[] = {
        {AttachmentType::fixed, {&arm, nullptr}},
        {AttachmentType::sliding, {&slider}},
        {AttachmentType::hinged, {nullptr}},
        {AttachmentType::resting, {}}, // bolt rests on arm, not on frame
        {AttachmentType::none, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        out.insert(&bare);
        aspect(frame).getAttachedChildrenByType(out, c.type);
        EXPECT_EQ(entriesOf(out), c.expected);
    }
}

TEST_F(AttachmentQueries, DescendantsAreTheSubtreeInTheLibrarysOrder) {
    aspect(frame).getAttachedDescendants(out);
    EXPECT_THAT(entriesOf(out), ElementsAre(&arm, &bolt, &slider, nullptr, &stray, nullptr));
}

TEST_F(AttachmentQueries, ListsOfAnObjectWithoutWorldObjectAreEmptied) {
    std::function<void(KaObjList&)> const queries[] = {
        [this](KaObjList& list) { aspect(bare).getAttachedChildren(list); },
        [this](KaObjList& list) {
            aspect(bare).getAttachedChildrenByType(list, AttachmentType::fixed);
        },
        [this](KaObjList& list) { aspect(bare).getAttachedDescendants(list); },
    };
    for (auto const& query : queries) {
        out.insert(&frame);
        query(out);
        EXPECT_THAT(entriesOf(out), IsEmpty());
    }
}

TEST_F(AttachmentQueries, ListsPassAHostFaultOn) {
    foreignRef.throws = true;
    EXPECT_THROW(aspect(frame).getAttachedChildren(out), HostFault);
    EXPECT_THROW(aspect(frame).getAttachedChildrenByType(out, AttachmentType::fixed), HostFault);
    EXPECT_THROW(aspect(frame).getAttachedDescendants(out), HostFault);
}

TEST_F(AttachmentQueries, AttachmentParentIsTheParentsModelObjectInBothForms) {
    struct Case {
        KaObj* obj;
        KaObj* parent;
    };
    Case const cases[] = {
        {&arm, &frame},    {&bolt, &arm}, {&frame, nullptr}, // attached to nothing
        {&stray, nullptr}, // attached to a world object without model object
        {&bare, nullptr},  // no world object
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.obj->key.toString());
        EXPECT_EQ(aspect(*c.obj).attachmentParent(), c.parent);
        EXPECT_EQ(std::as_const(aspect(*c.obj)).attachmentParent(), c.parent);
    }
}

TEST_F(AttachmentQueries, RootLogicalRootAndScopeAreTheWorldObjectsAnswers) {
    struct Case {
        KaObj* obj;
        bool isRoot;
        bool isLogicalRoot;
        bool isScope;
    };
    Case const cases[] = {
        {&frame, true, true, false},
        {&arm, false, false, false}, // attached, and a member of group
        {&site, true, true, true},
        {&bare, false, false, false}, // no world object
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.obj->key.toString());
        KaWmObjAspect const& queried = aspect(*c.obj);
        EXPECT_EQ(queried.isRoot(), c.isRoot);
        EXPECT_EQ(queried.isLogicalRoot(), c.isLogicalRoot);
        EXPECT_EQ(queried.isScope(), c.isScope);
    }
}

/// site (scope) holds hall (collection), valve and room (scope); hall holds pump, room holds
/// fan. anonymous (a scope without reference) holds drifter, alien (a scope whose reference
/// designates nothing) holds visitor; loose lies in no collection, bare has no world object.
class ScopeQuery : public testing::Test {
protected:
    void SetUp() override {
        alien.externRef = &alienRef;
        auto& siteScope = static_cast<VoScope&>(TestModel::voOf(site));
        siteScope.addNode(TestModel::voOf(hall));
        siteScope.addNode(TestModel::voOf(valve));
        siteScope.addNode(TestModel::voOf(room));
        static_cast<VoCollection&>(TestModel::voOf(hall)).addNode(TestModel::voOf(pump));
        static_cast<VoScope&>(TestModel::voOf(room)).addNode(TestModel::voOf(fan));
        anonymous.addNode(TestModel::voOf(drifter));
        alien.addNode(TestModel::voOf(visitor));
    }

    TestModel model;
    DbDomain& db = model.database();
    KaObj& site = TestModel::addPlaced(db, "site", VoObjFactory::scope);
    KaObj& hall = TestModel::addPlaced(db, "hall", VoObjFactory::collection);
    KaObj& room = TestModel::addPlaced(db, "room", VoObjFactory::scope);
    KaObj& valve = TestModel::addPlaced(db, "valve");
    KaObj& pump = TestModel::addPlaced(db, "pump");
    KaObj& fan = TestModel::addPlaced(db, "fan");
    KaObj& drifter = TestModel::addPlaced(db, "drifter");
    KaObj& visitor = TestModel::addPlaced(db, "visitor");
    KaObj& loose = TestModel::addPlaced(db, "loose");
    KaObj& bare = TestModel::addObject(db, "bare");
    ForeignRef alienRef;
    VoScope anonymous;
    VoScope alien;
};

TEST_F(ScopeQuery, ScopeIsTheNearestScopesModelObjectInBothForms) {
    struct Case {
        KaObj* obj;
        KaObj* scope;
    };
    Case const cases[] = {
        {&valve, &site},     {&hall, &site},      {&pump, &site}, // through a collection
        {&room, &site},      {&fan, &room},       {&site, nullptr},
        {&loose, nullptr},   {&drifter, nullptr}, // the scope has no reference
        {&visitor, nullptr},                      // the scope's identifier designates nothing
        {&bare, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.obj->key.toString());
        KaWmObjAspect& queried = TestModel::aspectOf(*c.obj);
        EXPECT_EQ(queried.scope(), c.scope);
        EXPECT_EQ(std::as_const(queried).scope(), c.scope);
    }
}

} // namespace
