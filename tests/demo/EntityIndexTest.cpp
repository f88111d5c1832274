// The entities of every scope, derived in one walk, against what the module lists scope by scope.
#include "EntityIndex.h"

#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "LoadedModels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using kawm::demo::EntityIndex;
using kawm::demo::Model;
using Shape = kawm::demo::ShapeGenerator::Shape;

struct Case {
    char const* name;
    std::function<std::unique_ptr<Model>()> load;
};

class EntityIndexOf : public testing::TestWithParam<Case> {};

TEST_P(EntityIndexOf, EveryObjectIsWhatListEntitiesAnswers) {
    std::unique_ptr<Model> const model = GetParam().load();
    ASSERT_NE(model, nullptr);
    EntityIndex const index(*model);
    std::size_t scopes = 0;
    std::size_t listed = 0;
    for (Model::Object const& object : model->objects()) {
        KaWmObjAspect const& aspect = *Model::aspectOf(*object.obj);
        RWClassicTValOrderedVector<KaObj*> entities;
        std::span<KaObj* const> const derived = index.of(*object.obj);
        std::vector<KaObj*> const got(derived.begin(), derived.end());
        if (!aspect.listEntities(entities)) {
            EXPECT_TRUE(got.empty()) << object.key;
            continue;
        }
        ++scopes;
        listed += entities.entries();
        EXPECT_EQ(got, std::vector<KaObj*>(entities.begin(), entities.end())) << object.key;
    }
    EXPECT_GT(scopes, 0U);
    EXPECT_GT(listed, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EntityIndexOf,
    testing::Values(Case{"example", [] { return kawm_test::loadedExample(); }},
                    Case{"generated", [] { return kawm_test::loadedGenerated(2500, 3); }},
                    Case{"scopes", [] { return kawm_test::loadedShape(Shape::scopes, 2500); }},
                    Case{"fanOut", [] { return kawm_test::loadedShape(Shape::fanOut, 2500); }}),
    [](auto const& c) { return std::string(c.param.name); });

} // namespace
