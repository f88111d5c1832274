// Models of one shape each: they load, and the module finds the shape in them.
#include "ShapeGenerator.h"

#include "LoadedModels.h"
#include "ModuleReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using kawm::demo::Model;
using kawm::demo::ShapeGenerator;
using Shape = ShapeGenerator::Shape;
namespace module_report = kawm::demo::module_report;

constexpr std::uint64_t objects = 2003;

struct Expected {
    Shape shape;
    std::size_t domains;
    std::size_t trees;
    std::size_t attached;
    std::size_t depth;
    std::size_t scopes;
    std::size_t logicalRoots;
};

// The figures by their shape: gtest would print the bytes of the object, padding included.
void PrintTo(Expected const& expected, std::ostream* out) {
    *out << "shape " << static_cast<int>(expected.shape);
}

class ShapeModel : public testing::TestWithParam<Expected> {};

TEST_P(ShapeModel, LoadsWithTheLinksOfItsShape) {
    Expected const& e = GetParam();
    std::unique_ptr<Model> const model = kawm_test::loadedShape(e.shape, objects);
    ASSERT_NE(model, nullptr);
    module_report::Summary const s = module_report::summary(*model, false);
    EXPECT_EQ(s.objects, objects);
    EXPECT_EQ(s.withoutWorldObject, 0U);
    EXPECT_EQ(s.domains, e.domains);
    EXPECT_EQ(s.trees, e.trees);
    EXPECT_EQ(s.attachedObjects, e.attached);
    EXPECT_EQ(s.depth, e.depth);
    EXPECT_EQ(s.scopes, e.scopes);
    EXPECT_EQ(s.logicalRoots, e.logicalRoots);
}

// The database, the shape's domain, and for `domains` one of each object's.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeModel,
    testing::Values(Expected{Shape::chain, 2, 1, objects - 1, objects - 1, 0, objects},
                    Expected{Shape::nesting, 2, 0, 0, 0, 0, objects},
                    Expected{Shape::fanOut, 2, 1, objects - 1, 1, 1, objects},
                    Expected{Shape::scopes, 2, 0, 0, 0, objects / 10 + 1, objects},
                    Expected{Shape::domains, objects + 2, 0, 0, 0, 0, objects},
                    Expected{Shape::collections, 2, 0, 0, 0, 0, objects - objects / 4 * 3},
                    Expected{Shape::sharedMembers, 2, 0, 0, 0, 0, objects - 8}),
    [](auto const& test) {
        std::string name = ShapeGenerator::nameOf(test.param.shape);
        std::erase(name, '-');
        return name;
    });

TEST(ShapeGenerator, NamesEachShapeOnce) {
    for (Shape const shape : ShapeGenerator::shapes) {
        EXPECT_EQ(ShapeGenerator::named(ShapeGenerator::nameOf(shape)), shape);
    }
    EXPECT_EQ(ShapeGenerator::named("plant"), std::nullopt);
}

TEST(ShapeGenerator, WritesNothingMoreOnceTheStreamFails) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    ShapeGenerator(Shape::chain, 1000).write(out);
    EXPECT_EQ(out.str(), "");
}

} // namespace
