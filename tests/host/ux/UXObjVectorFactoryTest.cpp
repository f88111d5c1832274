// UXObjVectorFactory: kinds registered by id with a kept clone of their allocator.
#include "UXObjVectorFactory.h"
#include "UXBaseObjAllocator.h"
#include "UXObjAllocator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::ElementsAre;

struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
struct Triangle : Shape {
    int sides() const override { return 3; }
};
struct Square : Shape {
    int sides() const override { return 4; }
};

// Makes triangles; counts the allocators alive and the clones made.
class CountingAllocator final : public UXBaseObjAllocator<Shape> {
public:
    CountingAllocator() { ++alive; }
    CountingAllocator(CountingAllocator const& other)
        : UXBaseObjAllocator<Shape>(other) {
        ++alive;
    }
    CountingAllocator& operator=(CountingAllocator const&) = delete;
    ~CountingAllocator() override { --alive; }

    Shape* create() const override { return new Triangle(); }
    UXBaseObjAllocator<Shape>* clone() const override {
        ++clones;
        return new CountingAllocator(*this);
    }

    static inline int alive = 0;
    static inline int clones = 0;
};

class UXObjVectorFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        CountingAllocator::alive = 0;
        CountingAllocator::clones = 0;
    }
};

TEST_F(UXObjVectorFactoryTest, KeepsItsOwnCloneOfATemporaryAllocator) {
    {
        UXObjVectorFactory<Shape> factory;
        {
            CountingAllocator temporary;
            EXPECT_TRUE(factory.addAllocator(7, &temporary));
        }
        EXPECT_EQ(CountingAllocator::clones, 1);
        EXPECT_EQ(CountingAllocator::alive, 1) << "the factory's clone";
        std::unique_ptr<Shape> const shape(factory.create(7));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->sides(), 3);
    }
    EXPECT_EQ(CountingAllocator::alive, 0) << "the factory deletes its clones";
}

TEST_F(UXObjVectorFactoryTest, RefusesAKnownIdAndANullAllocator) {
    UXObjVectorFactory<Shape> factory;
    UXObjAllocator<Shape, Square> squares;
    CountingAllocator triangles;
    EXPECT_TRUE(factory.addAllocator(1, &squares));
    EXPECT_FALSE(factory.addAllocator(1, &triangles));
    EXPECT_FALSE(factory.addAllocator(2, nullptr));
    EXPECT_EQ(CountingAllocator::clones, 0) << "a refused allocator is not cloned";
    EXPECT_FALSE(factory.contains(2));
    EXPECT_THAT(factory.ids(), ElementsAre(1));
    std::unique_ptr<Shape> const shape(factory.create(1));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->sides(), 4) << "the first kind registered under the id stays";
}

TEST_F(UXObjVectorFactoryTest, CreatesByIdAndListsIdsInRegistrationOrder) {
    UXObjVectorFactory<Shape> factory;
    UXObjAllocator<Shape, Square> squares;
    CountingAllocator triangles;
    for (long const id : {30L, -5L, 10L}) {
        factory.addAllocator(id, id == 10 ? static_cast<UXBaseObjAllocator<Shape>*>(&triangles)
                                          : &squares);
    }
    EXPECT_THAT(factory.ids(), ElementsAre(30, -5, 10));
    std::unique_ptr<Shape> const triangle(factory.create(10));
    std::unique_ptr<Shape> const square(factory.create(-5));
    ASSERT_NE(triangle, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(triangle->sides(), 3);
    EXPECT_EQ(square->sides(), 4);
    EXPECT_EQ(factory.create(20), nullptr) << "an unknown id";
}

} // namespace
