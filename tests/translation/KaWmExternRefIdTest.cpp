// KaWmExternRef::getApiId gives the identifier the table resolves to the model object, also in a
// slot that a destroyed node left, and none for an aspect that no object carries.
#include "KaDbObj.h"
#include "TestModel.h"
#include "VoExternRef.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

namespace {

using kawm_test::TestModel;

TEST(ExternRefIdentifier, IsTheTablesIdentifierOfTheModelObjectInAReusedSlot) {
    TestModel model;
    KaObj& gone = TestModel::addPlaced(model.database(), "gone");
    ApiId const stale = gone.id();
    model.database().destroyNode(gone);
    KaObj& obj = TestModel::addPlaced(model.database(), "obj");

    ApiId id;
    TestModel::voOf(obj).externRef->getApiId(id);
    ApiId fromTable;
    fromTable.setNode(&obj);
    EXPECT_EQ(id, fromTable);
    EXPECT_EQ(dbObj(id), &obj);
    EXPECT_NE(id, stale);
    EXPECT_EQ(dbObj(stale), nullptr);
}

TEST(ExternRefIdentifier, DesignatesNothingForAnAspectThatNoObjectCarries) {
    KaWmObjAspect const aspect;
    ApiId id;
    VoObjBinder::externRef(aspect).getApiId(id);
    EXPECT_TRUE(id.isNull());
}

} // namespace
