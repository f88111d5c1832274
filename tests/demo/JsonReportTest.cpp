// The full JSON report, written as it is asked, against the document built the old way: every
// question asked of the module directly, object by object, and the answers held in one tree.
#include "JsonReport.h"

#include "KaObj.h"
#include "KaWmComponents.h"
#include "KaWmObjAspect.h"
#include "LoadedModels.h"
#include "ModelDescription.h"
#include "ModuleReport.h"
#include "UXTran3D.h"
#include "VoObj.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using kawm::demo::JsonWriter;
using kawm::demo::Model;
using Shape = kawm::demo::ShapeGenerator::Shape;
using Json = nlohmann::ordered_json;
using Objects = RWClassicTValOrderedVector<KaObj*>;

namespace json_report = kawm::demo::json_report;
namespace module_report = kawm::demo::module_report;

Json keyOf(DbNode const* node) {
    return node == nullptr ? Json() : Json(node->key.toString());
}

Json keysOf(Objects const& objects) {
    Json keys = Json::array();
    for (KaObj const* const obj : objects) {
        keys.push_back(keyOf(obj));
    }
    return keys;
}

// The structure of one object as the module answers each question, every scope's entities by
// its own walk of its domain.
Json structureOf(KaObj const& obj) {
    KaWmObjAspect const& aspect = *Model::aspectOf(obj);
    Objects objects;
    Json fields{{"key", obj.key.toString()},
                {"scope", keyOf(aspect.scope())},
                {"attachmentParent", keyOf(aspect.attachmentParent())}};
    aspect.getAttachedChildren(objects);
    fields["attachedChildren"] = keysOf(objects);
    Json byType = Json::object();
    for (AttachmentType const type : module_report::attachmentTypes) {
        aspect.getAttachedChildrenByType(objects, type);
        if (!objects.isEmpty()) {
            byType[kawm::demo::ModelDescription::attachmentTypeName(type)] = keysOf(objects);
        }
    }
    fields["childrenByType"] = std::move(byType);
    aspect.getAttachedDescendants(objects);
    fields["descendants"] = keysOf(objects);
    if (aspect.listEntities(objects)) {
        fields["entities"] = keysOf(objects);
    }
    bool sub = false;
    bool super = false;
    kaWmComponentIsSubComponent(aspect.voObj(), sub);
    kaWmComponentIsSuperComponent(aspect.voObj(), super);
    fields["isSubComponent"] = sub;
    fields["isSuperComponent"] = super;
    return fields;
}

// The elements of a transform's matrix as the report gives them, against the module's.
void expectMatrix(Json const& transform, UXTran3D const& standard, std::string const& what) {
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            EXPECT_NEAR(transform.at("matrix").at(row).at(column).get<double>(),
                        standard(static_cast<int>(row), static_cast<int>(column)), 1e-12)
                << what;
        }
    }
}

struct Case {
    char const* name;
    std::function<std::unique_ptr<Model>()> load;
};

class FullJsonReport : public testing::TestWithParam<Case> {};

TEST_P(FullJsonReport, HoldsWhatTheModuleAnswersForEveryObject) {
    std::unique_ptr<Model> const model = GetParam().load();
    ASSERT_NE(model, nullptr);
    // Asked before the report, whose re-creation changes the model.
    Json structures = Json::array();
    for (Model::Object const& object : model->objects()) {
        structures.push_back(structureOf(*object.obj));
    }
    std::vector<UXTran3D> absolute;
    std::vector<UXTran3D> relative;
    for (Model::Object const& object : model->objects()) {
        KaWmObjAspect const& aspect = *Model::aspectOf(*object.obj);
        aspect.getAbsLocInStandardForm(absolute.emplace_back());
        aspect.getRelLocInStandardForm(relative.emplace_back());
    }

    std::ostringstream text;
    {
        JsonWriter out(text, JsonWriter::Layout::indented);
        json_report::full(out, json_report::Program{"kawm-demo", "test"}, module_report::startup(),
                          *model);
        out.endDocument();
    }
    Json const report = Json::parse(text.str());
    EXPECT_EQ(report.at("structure").at("objects"), structures);
    Json const& placements = report.at("placements").at("objects");
    ASSERT_EQ(placements.size(), model->objects().size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        std::string const key(model->objects()[i].key);
        EXPECT_EQ(placements[i].at("key"), key);
        expectMatrix(placements[i].at("absolute"), absolute[i], key);
        expectMatrix(placements[i].at("relative"), relative[i], key);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, FullJsonReport,
    testing::Values(
        Case{"example", [] { return kawm_test::loadedExample(); }},
        Case{"generated", [] { return kawm_test::loadedGenerated(1500, 5); }},
        Case{"chain", [] { return kawm_test::loadedShape(Shape::chain, 300); }},
        Case{"nesting", [] { return kawm_test::loadedShape(Shape::nesting, 300); }},
        Case{"fanOut", [] { return kawm_test::loadedShape(Shape::fanOut, 300); }},
        Case{"scopes", [] { return kawm_test::loadedShape(Shape::scopes, 300); }},
        Case{"domains", [] { return kawm_test::loadedShape(Shape::domains, 300); }},
        Case{"collections", [] { return kawm_test::loadedShape(Shape::collections, 300); }},
        Case{"sharedMembers", [] { return kawm_test::loadedShape(Shape::sharedMembers, 300); }}),
    [](auto const& c) { return std::string(c.param.name); });

} // namespace
