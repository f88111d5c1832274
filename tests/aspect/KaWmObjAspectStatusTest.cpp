// The object aspect's status and presentation answers, for components and other world objects.
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

namespace {

using kawm_test::TestModel;

class Status : public ::testing::Test {
protected:
    TestModel model;
    DbDomain& site = model.database().createDomain("site");
    DbDomain& zone = site.createDomain("zone");
    DbDomain& elsewhere = model.database().createDomain("elsewhere");
};

TEST_F(Status, ModificationFollowsTheComponentKindAndTheOwnersOuterDomain) {
    struct Case {
        long kind;
        bool component;
    };
    Case const cases[] = {{VoObjFactory::part, false},
                          {VoObjFactory::scope, false},
                          {VoObjFactory::componentPart, true},
                          {VoObjFactory::component, true}};
    int n = 0;
    for (Case const& c : cases) {
        KaObj& obj = TestModel::addPlaced(zone, "obj" + std::to_string(n++), c.kind);
        KaWmObjAspect const& aspect = TestModel::aspectOf(obj);
        for (DbDomain const* domain : {&zone, &site, &elsewhere, &model.database()}) {
            EXPECT_EQ(aspect.isModified(*domain), c.component) << c.kind;
            // Only the domain that holds the owner's domain counts, never the owner's own.
            EXPECT_EQ(aspect.isDbObjModified(*domain), c.component && domain == &site) << c.kind;
        }
    }
}

TEST_F(Status, WithoutWorldObjectOrOuterDomainNothingIsModified) {
    KaObj& empty = TestModel::addObject(zone, "empty");
    KaObj& top = TestModel::addPlaced(model.database(), "top", VoObjFactory::component);
    for (DbDomain const* domain : {&zone, &site, &model.database()}) {
        EXPECT_FALSE(TestModel::aspectOf(empty).isModified(*domain));
        EXPECT_FALSE(TestModel::aspectOf(empty).isDbObjModified(*domain));
        EXPECT_FALSE(TestModel::aspectOf(top).isDbObjModified(*domain));
    }
}

TEST_F(Status, AComponentInNoDomainIsNotModifiedInAny) {
    KaObj loose; // no domain has adopted it
    TestModel::place(loose, VoObjFactory::component);
    for (DbDomain const* domain : {&zone, &model.database()}) {
        EXPECT_FALSE(TestModel::aspectOf(loose).isDbObjModified(*domain));
    }
}

TEST_F(Status, ApiTypeComesFromTheWorldObjectOrStaysAsItWas) {
    ApiObjType const untouched(42, "untouched");
    ApiObjType type = untouched;
    TestModel::aspectOf(TestModel::addObject(zone, "empty")).getApiType(type);
    EXPECT_EQ(type, untouched);

    TestModel::aspectOf(TestModel::addPlaced(zone, "valve", VoObjFactory::componentPart))
        .getApiType(type);
    EXPECT_EQ(type, ApiObjType(6, "component"));
}

TEST_F(Status, PresentationAnswersAreFixed) {
    KaWmObjAspect const& aspect = TestModel::aspectOf(TestModel::addPlaced(zone, "pump"));
    EXPECT_TRUE(aspect.isVisible());
    EXPECT_TRUE(TestModel::aspectOf(TestModel::addObject(zone, "empty")).isVisible());

    ApiGraColor color(10, 20, 30);
    aspect.getColor(color);
    EXPECT_EQ(color, ApiGraColor(10, 20, 30));

    RWClassicCString const first = aspect.fullName();
    RWClassicCString const second = aspect.fullName();
    EXPECT_STREQ(first.data(), "KaWmObjAspect::fullName() - call to a dummy method !!!");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.data(), second.data()) << "each call makes its own string";
}

} // namespace
