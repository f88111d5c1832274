// The DOT text of a scene made here.
#include "DotGraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

namespace dot_graph = kawm::demo::dot_graph;
using kawm::demo::Scene;

// The graph of a scene whose keys and names need quoting everywhere they appear.
TEST(DotGraphText, QuotesEveryIdentifier) {
    Scene scene;
    scene.database = "plant \"A\"";
    scene.domains = {{"", "plant", Scene::none}, {"d", "Domain \\ \"one\"", 0}};
    for (char const* key : {"plant/area-0/object-0", "plant/area-1/object-1"}) {
        Scene::Object obj;
        obj.key = key;
        obj.hasWorldObject = obj.placed = true;
        scene.objects.push_back(obj);
    }
    scene.objects[0].domain = 0;
    scene.objects[1].domain = 1;
    scene.objects[1].attachmentParent = 0;
    scene.objects[1].attachment = AttachmentType::hinged;
    std::string const dot = dot_graph::draw(scene);
    EXPECT_THAT(dot, testing::StartsWith("digraph \"structure\" {\n  graph [label=\"plant "
                                         "\\\"A\\\": attachments"));
    EXPECT_NE(dot.find("subgraph \"cluster_1\" {\n    label=\"d\\nDomain \\\\ \\\"one\\\"\";"),
              std::string::npos);
    EXPECT_NE(dot.find("\"plant/area-1/object-1\" -> \"plant/area-0/object-0\" [label=\"hinged\"]"),
              std::string::npos);
}

} // namespace
