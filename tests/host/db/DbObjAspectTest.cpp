// DbObj aspects: made through the aspect factory, owned by the object, one per aspect type.
#include "DbObjAspect.h"
#include "DbDomain.h"
#include "DbObj.h"
#include "DbObjAspectFactory.h"
#include "UXBaseObjAllocator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestObj : public DbObj {};

int aspectsDestroyed = 0;

template <DbObjAspect::Type type_, DbObjAspect::SecondaryType secondary_>
class TestAspect final : public DbObjAspect {
public:
    TestAspect() = default;
    ~TestAspect() override { ++aspectsDestroyed; }
    Type type() const override { return type_; }
    SecondaryType secondaryType() const override { return secondary_; }
};

template <class Aspect>
class Allocator final : public UXBaseObjAllocator<DbObjAspect> {
public:
    DbObjAspect* create() const override { return new Aspect(); }
    UXBaseObjAllocator<DbObjAspect>* clone() const override { return new Allocator(); }
};

// Factory ids of the kinds below.
constexpr long plain = 7001;
constexpr long variant = 7002;
constexpr long other = 7003;
constexpr long unknown = 7999;

class DbObjAspectTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The factory is the process's: the kinds stay for the following tests.
        UXObjVectorFactory<DbObjAspect>& factory = DbObjAspectFactory::the();
        Allocator<TestAspect<5, 0>> plainAllocator;
        Allocator<TestAspect<5, 11>> variantAllocator;
        Allocator<TestAspect<6, 0>> otherAllocator;
        factory.addAllocator(plain, &plainAllocator);
        factory.addAllocator(variant, &variantAllocator);
        factory.addAllocator(other, &otherAllocator);
    }

    void SetUp() override { aspectsDestroyed = 0; }

    DbDomain database;
    DbDomain& area = database.createDomain("area");
    TestObj& obj = area.createNode<TestObj>("obj");
};

TEST_F(DbObjAspectTest, CreateAspectMakesAnAspectOwnedByTheObject) {
    DbObjAspect* const aspect = obj.createAspect(plain);
    ASSERT_NE(aspect, nullptr);
    EXPECT_EQ(aspect->owner, &obj);
    EXPECT_EQ(aspect->type(), 5);
    EXPECT_EQ(aspect->secondaryType(), 0);
    EXPECT_EQ(obj.aspects.get(5), aspect);
    EXPECT_EQ(std::as_const(obj.aspects).get(5), aspect);
    EXPECT_EQ(obj.aspects.get(6), nullptr);
    EXPECT_EQ(obj.aspects.size(), 1U);
}

TEST_F(DbObjAspectTest, UnknownKindMakesNothingAndChangesNothing) {
    DbObjAspect* const kept = obj.createAspect(plain);
    EXPECT_EQ(obj.createAspect(unknown), nullptr);
    EXPECT_EQ(obj.aspects.size(), 1U);
    EXPECT_EQ(obj.aspects.get(5), kept);
    EXPECT_EQ(aspectsDestroyed, 0);
}

TEST_F(DbObjAspectTest, AnAspectOfTheSameTypeReplacesTheFormer) {
    obj.createAspect(plain);
    DbObjAspect* const replacement = obj.createAspect(variant);
    EXPECT_EQ(aspectsDestroyed, 1);
    EXPECT_EQ(obj.aspects.size(), 1U);
    EXPECT_EQ(obj.aspects.get(5), replacement);
    EXPECT_EQ(replacement->secondaryType(), 11);

    DbObjAspect* const second = obj.createAspect(other);
    EXPECT_EQ(obj.aspects.size(), 2U);
    EXPECT_EQ(obj.aspects.get(5), replacement);
    EXPECT_EQ(obj.aspects.get(6), second);
}

TEST_F(DbObjAspectTest, AspectsGoWithTheirObjectOrWhenRemoved) {
    obj.createAspect(plain);
    obj.createAspect(other);
    EXPECT_TRUE(obj.aspects.remove(6));
    EXPECT_EQ(aspectsDestroyed, 1);
    EXPECT_FALSE(obj.aspects.remove(6));
    EXPECT_EQ(obj.aspects.get(6), nullptr);
    area.destroyNode(obj);
    EXPECT_EQ(aspectsDestroyed, 2);
}

// The container holds its first aspect apart from the others: removing and replacing must work
// on either side, and the first place is filled again from the others.
TEST(DbAspectContainer, AddRemoveAndReplaceOnTheFirstAndTheOtherAspects) {
    DbAspectContainer aspects;
    auto* const a5 = &aspects.add(std::make_unique<TestAspect<5, 0>>());
    auto* const a6 = &aspects.add(std::make_unique<TestAspect<6, 0>>());
    auto* const a7 = &aspects.add(std::make_unique<TestAspect<7, 0>>());
    EXPECT_EQ(aspects.size(), 3U);
    EXPECT_EQ(aspects.get(5), a5);
    EXPECT_EQ(aspects.get(6), a6);
    EXPECT_EQ(aspects.get(7), a7);

    aspectsDestroyed = 0;
    EXPECT_TRUE(aspects.remove(5));
    EXPECT_EQ(aspectsDestroyed, 1);
    EXPECT_EQ(aspects.get(5), nullptr);
    EXPECT_EQ(aspects.get(6), a6);
    EXPECT_EQ(aspects.get(7), a7);
    EXPECT_EQ(aspects.size(), 2U);

    auto* const b7 = &aspects.add(std::make_unique<TestAspect<7, 11>>());
    auto* const b6 = &aspects.add(std::make_unique<TestAspect<6, 11>>());
    EXPECT_EQ(aspectsDestroyed, 3);
    EXPECT_EQ(aspects.size(), 2U);
    EXPECT_EQ(aspects.get(6), b6);
    EXPECT_EQ(aspects.get(7), b7);

    EXPECT_TRUE(aspects.remove(7));
    EXPECT_TRUE(aspects.remove(6));
    EXPECT_FALSE(aspects.remove(6));
    EXPECT_EQ(aspects.size(), 0U);
    EXPECT_EQ(aspects.get(6), nullptr);
    auto* const again = &aspects.add(std::make_unique<TestAspect<6, 0>>());
    EXPECT_EQ(aspects.get(6), again);
    EXPECT_EQ(aspects.size(), 1U);
}

TEST_F(DbObjAspectTest, WrittenWithTheDomainThatHoldsTheOwnerDirectly) {
    DbObjAspect* const aspect = obj.createAspect(variant);
    EXPECT_TRUE(aspect->shouldBeWritten(area));
    EXPECT_FALSE(aspect->shouldBeWritten(database));
    EXPECT_EQ(aspect->writeType(), 5);
    EXPECT_EQ(aspect->writeSecondaryType(), 11);
    EXPECT_FALSE(aspect->isModified(area));
    EXPECT_FALSE(aspect->isDbObjModified(area));

    TestAspect<5, 0> const ownerless;
    EXPECT_FALSE(ownerless.shouldBeWritten(area));
}

} // namespace
