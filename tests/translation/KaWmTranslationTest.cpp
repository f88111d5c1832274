// The translation functions: model object, identifier and world object to each other.
#include "KaWmTranslation.h"
#include "ForeignExternRef.h"
#include "KaWmExternRef.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace kawm_test;

using kawm_test::TestModel;

class Translation : public testing::Test {
protected:
    TestModel model;
    DbDomain& plant = model.database();
    DbDomain& area = plant.createDomain("area");
};

TEST_F(Translation, ModelObjectAndWorldObjectLeadToEachOther) {
    KaObj* const objects[] = {
        &TestModel::addPlaced(plant, "tank"),
        &TestModel::addPlaced(area, "pump"),
        &TestModel::addPlaced(area, "room", VoObjFactory::scope),
        &TestModel::addPlaced(area, "motor", VoObjFactory::component),
    };
    for (KaObj* const obj : objects) {
        SCOPED_TRACE(obj->key.toString());
        VoObj* const vo = &TestModel::voOf(*obj);
        KaObj const& constObj = *obj;

        EXPECT_EQ(dbObjToVoObj(*obj), vo);
        EXPECT_EQ(dbObjToVoObj(constObj), vo);
        EXPECT_EQ(kaObjIdToNonConstVoObj(obj->id()), vo);
        EXPECT_EQ(kaObjIdToConstVoObj(obj->id()), vo);
        EXPECT_EQ(voObjToNonConstKaObj(vo), obj);
        EXPECT_EQ(voObjToConstKaObj(vo), obj);
    }
}

TEST_F(Translation, ObjectWithoutWorldObjectGivesNull) {
    struct Case {
        char const* name;
        std::function<KaObj&()> make;
    };
    Case const cases[] = {
        {"object aspect that never got a world object",
         [&]() -> KaObj& { return TestModel::addObject(area, "empty"); }},
        {"object aspect whose world object was removed",
         [&]() -> KaObj& {
             KaObj& obj = TestModel::addPlaced(area, "removed");
             VoObjBinder::remove(TestModel::aspectOf(obj));
             return obj;
         }},
        {"prototype aspect",
         [&]() -> KaObj& {
             KaObj& obj = area.createNode<KaObj>("prototype");
             EXPECT_NE(obj.createAspect(KaWmProtoAspect::allocatorId), nullptr);
             return obj;
         }},
        {"no aspect", [&]() -> KaObj& { return area.createNode<KaObj>("bare"); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        KaObj& obj = c.make();
        KaObj const& constObj = obj;

        EXPECT_EQ(dbObjToVoObj(obj), nullptr);
        EXPECT_EQ(dbObjToVoObj(constObj), nullptr);
        EXPECT_EQ(kaObjIdToNonConstVoObj(obj.id()), nullptr);
        EXPECT_EQ(kaObjIdToConstVoObj(obj.id()), nullptr);
    }
}

TEST_F(Translation, IdentifierThatDesignatesNoDatabaseObjectGivesNull) {
    KaObj& gone = TestModel::addPlaced(area, "gone");
    ApiId const goneId = gone.id();
    area.destroyNode(gone);

    struct Case {
        char const* name;
        ApiId id;
    };
    Case const cases[] = {
        {"never set", ApiId()},
        {"destroyed object", goneId},
        {"domain", area.id()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kaObjIdToNonConstVoObj(c.id), nullptr);
        EXPECT_EQ(kaObjIdToConstVoObj(c.id), nullptr);
    }
}

// A reference of a class derived from KaWmExternRef, naming the same aspect as the one it
// copies.
class DerivedExternRef final : public KaWmExternRef {
public:
    explicit DerivedExternRef(KaWmExternRef const& ref) noexcept
        : KaWmExternRef(ref) {}
};

TEST_F(Translation, WorldObjectLeadsToModelObjectOnlyThroughAnAspectsReference) {
    KaObj& tank = TestModel::addPlaced(plant, "tank");
    ForeignExternRef foreign(&tank);
    VoObj foreignVo;
    foreignVo.externRef = &foreign;
    VoObj unnamed;

    EXPECT_EQ(voObjToNonConstKaObj(nullptr), nullptr);
    EXPECT_EQ(voObjToConstKaObj(nullptr), nullptr);
    EXPECT_EQ(voObjToNonConstKaObj(&unnamed), nullptr);
    EXPECT_EQ(voObjToConstKaObj(&unnamed), nullptr);
    EXPECT_EQ(voObjToNonConstKaObj(&foreignVo), nullptr);
    EXPECT_EQ(voObjToConstKaObj(&foreignVo), nullptr);

    DerivedExternRef derived(VoObjBinder::externRef(TestModel::aspectOf(tank)));
    VoObj derivedVo;
    derivedVo.externRef = &derived;
    EXPECT_EQ(voObjToNonConstKaObj(&derivedVo), &tank);
    EXPECT_EQ(voObjToConstKaObj(&derivedVo), &tank);
}

} // namespace
