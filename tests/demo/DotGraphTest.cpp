// The DOT text of models loaded here.
#include "DotGraph.h"

#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "LoadedModels.h"
#include "ModelDescription.h"
#include "ModuleReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace dot_graph = kawm::demo::dot_graph;
namespace module_report = kawm::demo::module_report;
using kawm::demo::Model;
using Shape = kawm::demo::ShapeGenerator::Shape;

std::string graphOf(Model& model, KaObj const* focus = nullptr) {
    std::ostringstream out;
    dot_graph::write(out, model, focus);
    return out.str();
}

// A model whose names need quoting everywhere they appear.
TEST(DotGraphText, QuotesEveryIdentifier) {
    std::unique_ptr<Model> const model = kawm_test::loaded(R"({
        "format": "kawm-model/1", "database": "plant \"A\"",
        "domains": [{"key": "d", "name": "Domain \\ \"one\""}],
        "objects": [{"key": "object-0", "kind": "part"},
                    {"key": "d/object-1", "kind": "part",
                     "attach": {"to": "object-0", "type": "hinged"}}]})");
    ASSERT_NE(model, nullptr);
    std::string const dot = graphOf(*model);
    EXPECT_THAT(dot, testing::StartsWith("digraph \"structure\" {\n  graph [label=\"plant "
                                         "\\\"A\\\": attachments"));
    EXPECT_THAT(dot, testing::HasSubstr(
                         "subgraph \"cluster_1\" {\n    label=\"d\\nDomain \\\\ \\\"one\\\"\";"));
    EXPECT_THAT(dot, testing::HasSubstr("\"d/object-1\" -> \"object-0\" [label=\"hinged\"]"));
}

// The type under which the module lists `child` among `parent`'s children by type.
std::string listedType(KaObj const& parent, KaObj const& child) {
    KaWmObjAspect const& aspect = *Model::aspectOf(parent);
    RWClassicTValOrderedVector<KaObj*> children;
    for (AttachmentType const type : module_report::attachmentTypes) {
        aspect.getAttachedChildrenByType(children, type);
        if (children.contains(const_cast<KaObj*>(&child))) {
            return kawm::demo::ModelDescription::attachmentTypeName(type);
        }
    }
    return "of no type";
}

struct Case {
    char const* name;
    std::function<std::unique_ptr<Model>()> load;
};

class DotGraphOf : public testing::TestWithParam<Case> {};

TEST_P(DotGraphOf, LabelsEachAttachmentWithTheTypeItsParentListsItUnder) {
    std::unique_ptr<Model> const model = GetParam().load();
    ASSERT_NE(model, nullptr);
    std::size_t attached = 0;
    for (Model::Object const& object : model->objects()) {
        attached += Model::aspectOf(*object.obj)->attachmentParent() != nullptr ? 1 : 0;
    }
    std::istringstream dot(graphOf(*model));
    std::regex const edge(R"re(  "([^"]+)" -> "([^"]+)" \[label="([^"]+)".*)re");
    std::size_t labelled = 0;
    for (std::string line; std::getline(dot, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, edge)) {
            continue;
        }
        KaObj const* const child = model->find(match[1].str());
        KaObj const* const parent = model->find(match[2].str());
        ASSERT_NE(child, nullptr) << line;
        ASSERT_NE(parent, nullptr) << line;
        EXPECT_EQ(match[3].str(), listedType(*parent, *child)) << line;
        ++labelled;
    }
    EXPECT_EQ(labelled, attached);
    EXPECT_GT(labelled, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Models, DotGraphOf,
    testing::Values(Case{"example", [] { return kawm_test::loadedExample(); }},
                    Case{"generated", [] { return kawm_test::loadedGenerated(2000, 9); }},
                    Case{"chain", [] { return kawm_test::loadedShape(Shape::chain, 500); }},
                    Case{"fanOut", [] { return kawm_test::loadedShape(Shape::fanOut, 500); }}),
    [](auto const& c) { return std::string(c.param.name); });

} // namespace
