// KaWmExternRef's key handles: from a world object to a handle and from a handle back.
#include "ForeignExternRef.h"
#include "KaWmExternRef.h"
#include "KaWmProtoAspect.h"
#include "KhKeyHandle.h"
#include "TestModel.h"
#include "VoObjBinder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using namespace kawm_test;

using kawm_test::TestModel;

// A handle that counts how often it is asked for its target.
class CountingHandle final : public KhKeyHandle {
public:
    using KhKeyHandle::KhKeyHandle;
    DbObj* targetObj() override {
        ++asked;
        return KhKeyHandle::targetObj();
    }
    int asked = 0;
};

// A model object whose root domain is a given domain rather than its database.
class ReRootedObj final : public KaObj {
public:
    explicit ReRootedObj(DbDomain& root) noexcept
        : root_(root) {}
    DbDomain* rootDomain() const override { return &root_; }

private:
    DbDomain& root_;
};

// plant: r, north: (a, b, c without world object, d without aspect, e with a prototype aspect,
// inner: (q)), south: (x). Elsewhere, a database of its own, holds a domain north.
class KeyHandles : public testing::Test {
protected:
    KeyHandles() {
        north.createNode<KaObj>("d");
        north.createNode<KaObj>("e").createAspect(KaWmProtoAspect::allocatorId);
    }

    static VoExternRef const& refOf(KaObj& obj) { return *TestModel::voOf(obj).externRef; }

    // Gives `obj` an object aspect with a world object, as TestModel::addPlaced does.
    static KaObj& placed(KaObj& obj) {
        obj.createAspect(KaWmObjAspect::allocatorId);
        VoObjCreationData data;
        data.objType = VoObjFactory::part;
        EXPECT_TRUE(VoObjBinder::create(TestModel::aspectOf(obj), data));
        return obj;
    }

    DbDomain elsewhere{L"elsewhere"};
    DbDomain& elsewhereNorth = elsewhere.createDomain("north");
    TestModel model;
    DbDomain& plant = model.database();
    KaObj& r = TestModel::addPlaced(plant, "r");
    DbDomain& north = plant.createDomain("north");
    KaObj& a = TestModel::addPlaced(north, "a");
    KaObj& b = TestModel::addPlaced(north, "b");
    KaObj& c = TestModel::addObject(north, "c");
    DbDomain& inner = north.createDomain("inner");
    KaObj& q = TestModel::addPlaced(inner, "q");
    DbDomain& south = plant.createDomain("south");
    KaObj& x = TestModel::addPlaced(south, "x");
};

TEST_F(KeyHandles, HandleLeadsToTheWorldObjectOfItsTarget) {
    struct Case {
        std::optional<std::string_view> target; // none: the handle has no target key
        KaObj* expected;
        int asked;
    };
    Case const cases[] = {
        {std::nullopt, nullptr, 0},
        {"north/b", &b, 1},
        {"north/a", &a, 1}, // the asking reference's own object plays no part
        {"north/inner/q", &q, 1},
        {"south/x", &x, 1},
        {"north/missing", nullptr, 1},
        {"north/c", nullptr, 1},
        {"north/d", nullptr, 1},
        {"north/e", nullptr, 1},
        {"north", nullptr, 1},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.target.value_or("<no target>"));
        CountingHandle handle(&plant);
        if (k.target) {
            handle.setTarget(ApiKey(*k.target));
        }
        VoObj* const expected = k.expected != nullptr ? &TestModel::voOf(*k.expected) : nullptr;
        EXPECT_EQ(refOf(a).getOtherObjFromHandle(handle), expected);
        EXPECT_EQ(handle.asked, k.asked);
    }
}

TEST_F(KeyHandles, HandleIsBuiltOnTheDomainOfTheCommonKeyAndLeadsBack) {
    ForeignExternRef namingB(&b);
    VoObj foreignVo;
    foreignVo.externRef = &namingB;

    struct Case {
        KaObj* from;
        VoObj const* other;
        KaObj* target;
        DbDomain const* domain;
    };
    Case const cases[] = {
        {&a, &TestModel::voOf(b), &b, &north}, {&a, &TestModel::voOf(q), &q, &north},
        {&q, &TestModel::voOf(a), &a, &north}, {&a, &TestModel::voOf(x), &x, &plant},
        {&a, &TestModel::voOf(r), &r, &plant}, {&r, &TestModel::voOf(a), &a, &plant},
        {&a, &foreignVo, &b, &north}, // a reference of any kind names the target
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.from->key.toString() + " to " + k.target->key.toString());
        KhKeyHandle handle(&south);
        handle.setTarget(x.key);

        ASSERT_TRUE(refOf(*k.from).getOtherHandleFromObj(k.other, handle));
        EXPECT_EQ(handle.domain(), k.domain);
        EXPECT_EQ(handle.targetKey, k.target->key);
        EXPECT_EQ(refOf(*k.from).getOtherObjFromHandle(handle), &TestModel::voOf(*k.target));
    }
}

TEST_F(KeyHandles, CommonKeyIsLookedUpInTheRootDomainTheObjectAnswers) {
    KaObj& reRooted = placed(north.createNode<ReRootedObj>("rr", elsewhere));

    KhKeyHandle handle;
    ASSERT_TRUE(refOf(reRooted).getOtherHandleFromObj(&TestModel::voOf(b), handle));
    EXPECT_EQ(handle.domain(), &elsewhereNorth);
    EXPECT_EQ(handle.targetKey, b.key);

    ASSERT_TRUE(refOf(reRooted).getOtherHandleFromObj(&TestModel::voOf(x), handle));
    EXPECT_EQ(handle.domain(), &elsewhere);
    EXPECT_EQ(handle.targetKey, x.key);
}

TEST_F(KeyHandles, NoHandleIsMadeWhenThereIsNoOtherObjectOrDomain) {
    VoObj unnamed;
    ForeignExternRef namingA(&a);
    VoObj alsoA;
    alsoA.externRef = &namingA;
    ForeignExternRef namingNothing;
    VoObj namedNothing;
    namedNothing.externRef = &namingNothing;
    // The same keys in another database: the common key would be a's own key, an object, or
    // north, where the other database's key north/b designates this database's b.
    DbDomain annex(L"annex");
    DbDomain& annexNorth = annex.createDomain("north");
    KaObj& annexA = TestModel::addPlaced(annexNorth, "a");
    KaObj& annexB = TestModel::addPlaced(annexNorth, "b");
    // Its root domain holds no domain south.
    KaObj& reRooted = placed(south.createNode<ReRootedObj>("rr", elsewhere));
    // No domain has adopted it, so it has no key to share and no root domain.
    KaObj loose;
    placed(loose);

    struct Case {
        char const* name;
        KaObj* from;
        VoObj const* other;
    };
    Case const cases[] = {
        {"no world object", &a, nullptr},
        {"world object without reference", &a, &unnamed},
        {"own world object", &a, &TestModel::voOf(a)},
        {"own world object of an object in no domain", &loose, &TestModel::voOf(loose)},
        {"other world object naming the same model object", &a, &alsoA},
        {"other world object whose reference names nothing", &a, &namedNothing},
        {"same key in another database", &a, &TestModel::voOf(annexA)},
        {"sibling's key in another database", &a, &TestModel::voOf(annexB)},
        {"from another database", &annexA, &TestModel::voOf(b)},
        {"common key designating nothing", &reRooted, &TestModel::voOf(x)},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        KhKeyHandle handle(&south);
        handle.setTarget(x.key);

        EXPECT_FALSE(refOf(*k.from).getOtherHandleFromObj(k.other, handle));
        EXPECT_EQ(handle.domain(), &south);
        EXPECT_EQ(handle.targetKey, x.key);
    }
}

} // namespace
