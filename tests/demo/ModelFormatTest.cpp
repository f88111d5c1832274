// Telling the formats of model files apart by their content, and by their names only where the
// content leaves it open.
#include "ModelFormat.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using kawm::demo::ModelFormat;
using kawm::demo::recogniseFormat;

struct Case {
    std::string_view bytes;
    std::string_view fileName;
    ModelFormat expected;
};

TEST(ModelFormat, IsTheContentsWhereverTheNameDiffers) {
    using enum ModelFormat;
    static constexpr Case cases[] = {
        {"glTF\x02\x00\x00\x00", "a.json", glb},
        {"ISO-10303-21;\nHEADER;", "a.gltf", ifc},
        {" /* made by hand */\r\n/**/ISO-10303-21;", "a", ifc},
        {R"({"asset": {"version": "2.0"}})", "a.ifc", gltf},
        {R"({"nodes": [{"name": "format"}], "asset": {}})", "a.json", gltf},
        {"\xEF\xBB\xBF{\"asset\":{}}", "a", gltf},
        {"\xEF\xBB\xBFISO-10303-21;\nHEADER;", "(standard input)", ifc},
        {"\xEF\xBB\xBF\n/* a BOM, then blanks */ ISO-10303-21;", "a.json", ifc},
        {R"({"format": "kawm-model/1", "asset": 1})", "a.gltf", kawm},
        {R"({"a\"sset": {"x": "}"}, "format": 1})", "a.glb", kawm},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(recogniseFormat(c.bytes, c.fileName), c.expected) << c.bytes;
    }
}

TEST(ModelFormat, IsTheNamesWhereTheContentsTellNone) {
    using enum ModelFormat;
    static constexpr Case cases[] = {
        {"", "model.IFC", ifc},
        {"ISO-10303", "model.ifc", ifc},
        {"{\"nodes\": [", "scene.gltf", gltf},
        {"glT", "scene.glb", glb},
        {"{}", "scene.GLB", glb},
        {"not a model", "plant.json", kawm},
        {"{\"asset\" 1}", "x", kawm},
        {"/* unclosed ISO-10303-21;", "x", kawm},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(recogniseFormat(c.bytes, c.fileName), c.expected) << c.bytes;
    }
}

} // namespace
