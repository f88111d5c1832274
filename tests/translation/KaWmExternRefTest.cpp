// The external reference: what it answers of its model object, live, and what copies answer.
#include "KaWmExternRef.h"
#include "ApiId.h"
#include "KaDbObj.h"
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

namespace {

using kawm_test::TestModel;

class ExternRef : public ::testing::Test {
protected:
    TestModel model;
    DbDomain& site = model.database().createDomain("site");
    DbDomain& zone = site.createDomain("zone");
    KaObj& pump = TestModel::addObject(zone, "pump");
    KaWmExternRef const& ref = VoObjBinder::externRef(TestModel::aspectOf(pump));
};

TEST_F(ExternRef, AnswersFromTheModelObject) {
    EXPECT_EQ(ref.kaObj(), &pump);
    EXPECT_EQ(ref.key(), ApiKey("site/zone/pump"));
    EXPECT_EQ(ref.keyInDomain(), ApiKey("pump")) << "relative to the domain that holds it";
    ApiId id;
    ref.getApiId(id);
    EXPECT_EQ(dbObj(id), &pump);
    EXPECT_EQ(&ref.displayName(), &pump.name);
}

TEST_F(ExternRef, KeyIsAFreshCopyAndNamesAreReadLive) {
    ApiKey key = ref.key();
    key = key.child("changed");
    EXPECT_EQ(pump.key, ApiKey("site/zone/pump"));

    pump.name = L"feed pump";
    EXPECT_EQ(ref.displayName(), RWClassicWString(L"feed pump"));
}

TEST_F(ExternRef, CopiesAndAssignedReferencesAnswerAlike) {
    KaObj& other = TestModel::addObject(site, "tank");
    KaWmExternRef const copy(ref);
    KaWmExternRef assigned(VoObjBinder::externRef(TestModel::aspectOf(other)));
    assigned = ref;
    for (KaWmExternRef const* r : {&copy, static_cast<KaWmExternRef const*>(&assigned)}) {
        EXPECT_EQ(r->kaObj(), &pump);
        EXPECT_EQ(r->key(), ref.key());
        EXPECT_EQ(r->keyInDomain(), ref.keyInDomain());
        EXPECT_EQ(&r->displayName(), &ref.displayName());
        ApiId mine;
        ApiId theirs;
        r->getApiId(mine);
        ref.getApiId(theirs);
        EXPECT_EQ(mine, theirs);
    }
}

// A reference whose full key is its own; the key in the domain follows it.
class RenamingRef final : public KaWmExternRef {
public:
    explicit RenamingRef(KaWmExternRef const& from)
        : KaWmExternRef(from) {}
    ApiKey key() const override { return KaWmExternRef::key().child("inner"); }
};

TEST_F(ExternRef, KeyInDomainAsksTheKeyThroughVirtualDispatch) {
    RenamingRef const renaming(ref);
    EXPECT_EQ(renaming.keyInDomain(), ApiKey("pump/inner"));
}

} // namespace
