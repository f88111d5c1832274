// Making world objects: built-in factory kinds, creation data, world-object lists as identifiers.
#include "DbDomain.h"
#include "KaObj.h"
#include "KhKeyHandle.h"
#include "VoCollection.h"
#include "VoExternRef.h"
#include "VoInit.h"
#include "VoLists.h"
#include "VoLogicalCollection.h"
#include "VoObjFactory.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace kawm_test;

using testing::ElementsAreArray;
using testing::SetArgReferee;

class VoFactoryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { voInit(); }
};

TEST_F(VoFactoryTest, BuiltinKindsMakeTheLibrarysOwnObjects) {
    struct Case {
        VoObjFactory::Builtin id;
        int kind;
        bool collection;
        bool scope;
        bool logical;
        char const* name;
    };
    Case const cases[] = {
        {VoObjFactory::part, 1, false, false, false, "part"},
        {VoObjFactory::collection, 2, true, false, false, "collection"},
        {VoObjFactory::scope, 3, true, true, false, "scope"},
        {VoObjFactory::logicalCollection, 4, false, false, true, "logical collection"},
        {VoObjFactory::componentPart, 6, false, false, false, "component"},
        {VoObjFactory::component, 6, true, true, false, "component"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<VoObj> const obj(VoObjFactory::the().create(c.id));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->objKind(), c.kind);
        EXPECT_EQ(dynamic_cast<VoCollection*>(obj.get()) != nullptr, c.collection);
        EXPECT_EQ(dynamic_cast<VoScope*>(obj.get()) != nullptr, c.scope);
        EXPECT_EQ(obj->isScope(), c.scope);
        EXPECT_EQ(dynamic_cast<VoLogicalCollection*>(obj.get()) != nullptr, c.logical);
        ApiObjType type;
        obj->getApiType(type);
        EXPECT_EQ(type, ApiObjType(c.kind, c.name));
    }
    EXPECT_EQ(VoObjFactory::the().create(0), nullptr);
}

// A world object keeps its kind code in 16 bits: a code beyond them is refused, not cut.
TEST(VoObjKindCode, KeepsEverySixteenBitCodeAndRefusesTheOthers) {
    for (int const kind : {INT16_MIN, -1, 0, 6, INT16_MAX}) {
        EXPECT_EQ(VoObj(kind).objKind(), kind);
    }
    for (int const kind : {INT16_MIN - 1, INT16_MAX + 1, 1 << 16}) {
        EXPECT_THROW(VoObj{kind}, std::out_of_range) << kind;
    }
}

TEST(VoObjInit, TakesAnInvertibleAffineLocationAsItsRelativeLocation) {
    UXTran3D const location = UXTran3D::rotation(1, 2, 3, 0.4) * UXTran3D::translation(5, -1, 2);
    VoObj obj;
    KaObj owner;
    UXAutoPtr<VoObjCreationStatus> const status =
        obj.initFromCreationData({VoObjFactory::part, location}, &owner);
    ASSERT_NE(status.get(), nullptr);
    EXPECT_TRUE(status.owns());
    EXPECT_TRUE(status->succeeded());
    EXPECT_TRUE(status->reason().isNull());
    EXPECT_EQ(obj.relLoc, location);
}

TEST(VoObjInit, FailsOnANonAffineOrSingularLocationAndChangesNothing) {
    UXTran3D::Elements projective = UXTran3D().elements();
    projective[3] = 0.25;
    UXTran3D::Elements flat = UXTran3D::translation(1, 1, 1).elements();
    flat[10] = 0;
    for (UXTran3D const& location : {UXTran3D(projective), UXTran3D(flat)}) {
        VoObj obj;
        obj.relLoc = UXTran3D::translation(9, 9, 9);
        UXAutoPtr<VoObjCreationStatus> const status =
            obj.initFromCreationData({VoObjFactory::part, location}, nullptr);
        ASSERT_NE(status.get(), nullptr);
        EXPECT_TRUE(status.owns());
        EXPECT_FALSE(status->succeeded());
        EXPECT_FALSE(status->reason().isNull());
        EXPECT_EQ(obj.relLoc, UXTran3D::translation(9, 9, 9));
    }
}

class MockExternRef : public VoExternRef {
public:
    MOCK_METHOD(ApiKey, key, (), (const, override));
    MOCK_METHOD(ApiKey, keyInDomain, (), (const, override));
    MOCK_METHOD(void, getApiId, (ApiId & id), (const, override));
    MOCK_METHOD(VoObj*, getOtherObjFromHandle, (KhKeyHandle & handle), (const, override));
    MOCK_METHOD(bool, getOtherHandleFromObj, (VoObj const* other, KhKeyHandle& handle),
                (const, override));
    MOCK_METHOD(RWClassicWString const&, displayName, (), (const, override));
};

TEST(VoObjectsList, KeepsInsertionOrderAcrossManyBlocks) {
    std::vector<VoObj> objects(100);
    std::vector<VoObj*> expected;
    VoObjectsList list;
    for (VoObj& obj : objects) {
        list.insertObject(&obj);
        expected.push_back(&obj);
    }
    list.insertObject(nullptr);
    expected.push_back(nullptr);
    EXPECT_EQ(list.entries(), 101U);
    EXPECT_THAT(objectsOf(list), ElementsAreArray(expected));
    EXPECT_EQ(list.objects.lastLink()->next(), nullptr);
}

// The queries append after what the list holds, each filling the room left in a block before it
// starts the next one: every link is threaded once, in order, whatever the mix.
TEST(VoObjectsList, QueriesAppendAfterTheEntriesAcrossBlocks) {
    VoCollection collection;
    std::vector<VoObj> members(40);
    VoObj root;
    std::vector<VoObj> parts(30);
    for (VoObj& member : members) {
        collection.addNode(member);
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k].attachTo(k < 3 ? &root : &parts[k / 3 - 1], AttachmentType::fixed);
    }
    VoObj first;
    VoObj last;

    VoObjectsList list;
    list.insertObject(&first);
    collection.getCollectionNodes(list);
    root.getAttachedSubtree(list);
    root.getAttachedChildren(list);
    list.insertObject(&last);

    std::vector<VoObj*> expected{&first};
    for (VoObj& member : members) {
        expected.push_back(&member);
    }
    for (VoObj* obj : subtreeOf(root)) {
        expected.push_back(obj);
    }
    expected.insert(expected.end(), {&parts[0], &parts[1], &parts[2], &last});
    EXPECT_EQ(subtreeOf(root).size(), parts.size());
    EXPECT_EQ(list.entries(), expected.size());
    EXPECT_THAT(objectsOf(list), ElementsAreArray(expected));
    EXPECT_EQ(list.objects.lastLink()->next(), nullptr);
}

TEST(VoObjectsList, ObjVectorGivesTheIdentifiersThroughTheExternalReferences) {
    DbDomain database;
    KaObj& pump = database.createNode<KaObj>("pump");
    KaObj& valve = database.createNode<KaObj>("valve");
    MockExternRef pumpRef;
    MockExternRef valveRef;
    EXPECT_CALL(pumpRef, getApiId).WillOnce(SetArgReferee<0>(pump.id()));
    EXPECT_CALL(valveRef, getApiId).WillOnce(SetArgReferee<0>(valve.id()));
    VoObj named1, unnamed, named2;
    named1.externRef = &valveRef;
    named2.externRef = &pumpRef;

    VoObjectsList list;
    for (VoObj* obj : {&named1, &unnamed, &named2}) {
        list.insertObject(obj);
    }
    list.insertObject(nullptr);
    RWClassicTValOrderedVector<ApiId> ids;
    ids.insert(database.id()); // appended to, not replaced
    list.objVector(ids);
    EXPECT_THAT(entriesOf(ids),
                ElementsAreArray({database.id(), valve.id(), ApiId(), pump.id(), ApiId()}));
}

} // namespace
