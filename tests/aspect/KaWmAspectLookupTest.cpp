// The aspect lookup rule: which aspect of a database object is its object aspect.
#include "KaWmAspectLookup.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kawm_test::TestModel;

// An aspect whose two type numbers the test chooses, so that either one can differ while the other
// stays 0.
class OtherAspect final : public DbObjAspect {
public:
    explicit OtherAspect(Type type, SecondaryType secondary)
        : type_(type)
        , secondary_(secondary) {}
    Type type() const override { return type_; }
    SecondaryType secondaryType() const override { return secondary_; }

private:
    Type type_;
    SecondaryType secondary_;
};

class AspectLookup : public ::testing::Test {
protected:
    TestModel model;
    DbDomain& zone = model.database().createDomain("zone");
};

TEST_F(AspectLookup, FindsTheObjectAspectWithOrWithoutWorldObject) {
    KaObj& empty = TestModel::addObject(zone, "empty");
    KaObj& placed = TestModel::addPlaced(zone, "placed");
    // Both objects go through the same checks, which shows that the lookup goes by the aspect and
    // not by whether it holds a world object.
    for (KaObj* obj : {&empty, &placed}) {
        KaWmObjAspect* const found = kaWmObjAspectOf(*obj);
        // std::as_const selects the const overload, which must find the same aspect as the
        // non-const one.
        KaWmObjAspect const* const foundConst = kaWmObjAspectOf(std::as_const(*obj));
        EXPECT_EQ(found, &TestModel::aspectOf(*obj));
        EXPECT_EQ(foundConst, found);
    }
    EXPECT_EQ(kaWmObjAspectOf(empty)->voObj(), nullptr);
}

// Four ways to have no object aspect: a proto aspect, no aspect at all, a wrong type, and a wrong
// secondary type.
TEST_F(AspectLookup, NoObjectAspectBehindAnotherKindOfType0OrWithoutType0) {
    KaObj& proto = zone.createNode<KaObj>("proto");
    proto.createAspect(KaWmProtoAspect::allocatorId);
    KaObj& none = zone.createNode<KaObj>("none");
    KaObj& otherType = zone.createNode<KaObj>("other-type");
    otherType.aspects.add(std::make_unique<OtherAspect>(3, 0));
    KaObj& otherSecondary = zone.createNode<KaObj>("other-secondary");
    // Type 0 with secondary type 5: a lookup that compared the type alone would wrongly accept it.
    otherSecondary.aspects.add(std::make_unique<OtherAspect>(0, 5));

    for (KaObj* obj : {&proto, &none, &otherType, &otherSecondary}) {
        EXPECT_EQ(kaWmObjAspectOf(*obj), nullptr) << obj->key.toString();
        EXPECT_EQ(kaWmObjAspectOf(std::as_const(*obj)), nullptr) << obj->key.toString();
    }
}

} // namespace
