// The two aspect kinds that kaWmInit registers, and the prototype aspect.
#include "DbObjAspectFactory.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "KaWmProtoAspect.h"
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kawm_test::TestModel;

class AspectKinds : public ::testing::Test {
protected:
    TestModel model;
    DbDomain& zone = model.database().createDomain("zone");
    KaObj& obj = zone.createNode<KaObj>("pump");
};

TEST_F(AspectKinds, ObjectAspectComesFromId0WithoutWorldObjectAndNamesItsOwner) {
    auto* const aspect = dynamic_cast<KaWmObjAspect*>(obj.createAspect(0));
    ASSERT_NE(aspect, nullptr);
    EXPECT_EQ(aspect->type(), 0);
    EXPECT_EQ(aspect->secondaryType(), 0);
    EXPECT_EQ(aspect->voObj(), nullptr);
    EXPECT_EQ(aspect->owner, &obj);
    KaWmExternRef const& ref = VoObjBinder::externRef(*aspect);
    EXPECT_EQ(ref.kaObj(), &obj) << "the embedded reference names the aspect";
}

TEST_F(AspectKinds, PrototypeAspectComesFromId11) {
    std::unique_ptr<DbObjAspect> made(DbObjAspectFactory::the().create(11));
    auto* const aspect = dynamic_cast<KaWmProtoAspect*>(made.get());
    ASSERT_NE(aspect, nullptr);
    EXPECT_EQ(aspect->type(), 0);
    EXPECT_EQ(aspect->secondaryType(), 11);
    EXPECT_EQ(aspect->wmOldProto, 0U);

    aspect->wmOldProto = 0x1234'5678'9abc'def0U;
    VoObjBinder::resetOldPrototype(*aspect);
    EXPECT_EQ(aspect->wmOldProto, 0U);
    VoObjBinder::resetOldPrototype(*aspect);
    EXPECT_EQ(aspect->wmOldProto, 0U);
}

// An aspect that keeps every behaviour of the database's base class.
class PlainAspect final : public DbObjAspect {
public:
    Type type() const override { return 0; }
    SecondaryType secondaryType() const override { return 11; }
};

TEST_F(AspectKinds, PrototypeAspectAnswersAsTheDatabaseBaseDoes) {
    auto* const proto = obj.createAspect(KaWmProtoAspect::allocatorId);
    ASSERT_NE(proto, nullptr);
    PlainAspect plain;
    plain.owner = &obj;

    DbDomain& other = model.database().createDomain("other");
    for (DbDomain const* domain : {&zone, &other, &model.database()}) {
        EXPECT_EQ(proto->isModified(*domain), plain.isModified(*domain));
        EXPECT_EQ(proto->isDbObjModified(*domain), plain.isDbObjModified(*domain));
        EXPECT_EQ(proto->shouldBeWritten(*domain), plain.shouldBeWritten(*domain));
    }
    ApiObjType fromProto(7, "seven");
    ApiObjType fromPlain = fromProto;
    proto->getApiType(fromProto);
    plain.getApiType(fromPlain);
    EXPECT_EQ(fromProto, fromPlain);
    EXPECT_EQ(proto->writeType(), plain.writeType());
    EXPECT_EQ(proto->writeSecondaryType(), plain.writeSecondaryType());
}

} // namespace
