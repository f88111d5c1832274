// The HTML page's data: the module's answers for every object, text that cannot leave its
// element, and a size bounded per object.
#include "HtmlPage.h"
#include "JsonReport.h"
#include "JsonWriter.h"
#include "KaObj.h"
#include "Model.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"
#include "Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

namespace {

using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::Scene;
namespace html_page = kawm::demo::html_page;
namespace json_report = kawm::demo::json_report;
using Json = nlohmann::json;

json_report::Program const program{"test", "0"};

std::unique_ptr<Model> modelOf(ModelDescription description) {
    return std::make_unique<Model>(std::move(description));
}

ModelDescription describe(std::string const& text) {
    auto described = kawm::demo::describeModel(text, "test.json");
    if (auto const* error = std::get_if<kawm::demo::ModelError>(&described)) {
        throw std::runtime_error(error->what());
    }
    return std::get<ModelDescription>(std::move(described));
}

std::string example() {
    std::ifstream in(KAWM_DEMO_EXAMPLE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string pageOf(Model& model, KaObj const* focus = nullptr) {
    std::ostringstream out;
    html_page::write(out, model, program, focus);
    return out.str();
}

// The text of the page's data element.
std::string_view dataOf(std::string const& page) {
    std::string_view const opening = R"(<script type="application/json" id="kawm-report">)";
    std::size_t const start = page.find(opening);
    if (start == std::string::npos) {
        return {};
    }
    std::size_t const from = start + opening.size();
    return std::string_view(page).substr(from, page.find("</script>", from) - from);
}

// The rows of the page's objects, keyed by their columns' names.
struct Objects {
    explicit Objects(Json const& document)
        : table(document.at("objects")) {}

    Json const& at(std::size_t row, std::string const& column) const {
        auto const columns = table.at("columns");
        auto const found = std::find(columns.begin(), columns.end(), column);
        return table.at("rows").at(row).at(static_cast<std::size_t>(found - columns.begin()));
    }
    // The key of the row that `index` refers to, or null.
    Json key(Json const& index) const {
        return index.is_null() ? Json() : table.at("rows").at(index.get<std::size_t>()).at(0);
    }
    Json keys(Json const& indices) const {
        Json keys = Json::array();
        for (Json const& index : indices) {
            keys.push_back(key(index));
        }
        return keys;
    }

    Json const& table;
};

Json placementOf(Json const& transform) {
    Json const& p = transform.at("position");
    Json const& r = transform.at("rotation");
    return Json::array(
        {p[0], p[1], p[2], r.at("axis")[0], r.at("axis")[1], r.at("axis")[2], r.at("angle")});
}

// What kawm-demo --object answers for `obj`.
Json answerFor(Model const& model, KaObj const& obj) {
    std::stringstream text;
    {
        kawm::demo::JsonWriter out(text, kawm::demo::JsonWriter::Layout::line);
        json_report::object(out, program, model, obj, nullptr);
        out.endDocument();
    }
    return Json::parse(text.str()).at("object");
}

// Each object's row holds what the report answers for it, and the scene that the SVG picture
// draws, after the re-creation that both make first.
TEST(HtmlPage, RowsHoldTheModulesAnswersForEachObject) {
    std::unique_ptr<Model> const model = modelOf(describe(example()));
    KaObj const* const focus = model->find("site/zone-a/pump-1");
    Json const document = Json::parse(dataOf(pageOf(*model, focus)));
    EXPECT_EQ(document.at("format"), "kawm-report/1");
    EXPECT_EQ(document.at("database"), "plant");
    EXPECT_EQ(document.at("focus"), "site/zone-a/pump-1");
    EXPECT_EQ(document.at("recreation").at("object"), "site/zone-a/motor-1");
    Objects const rows(document);
    Scene const scene = Scene::collect(*model, nullptr, true);
    auto const& objects = model->objects();
    ASSERT_EQ(document.at("objects").at("rows").size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Json const answer = answerFor(*model, *objects[i].obj);
        std::string const key = answer.at("key");
        SCOPED_TRACE(key);
        EXPECT_EQ(rows.at(i, "key"), key);
        EXPECT_EQ(rows.at(i, "name").is_null() ? Json(Scene::leaf(key)) : rows.at(i, "name"),
                  answer.at("name"));
        Json const& kind = document.at("kinds").at(rows.at(i, "kind").get<std::size_t>());
        EXPECT_EQ(kind.at("kind"), answer.at("kind"));
        EXPECT_EQ(kind.at("kindCode"), answer.at("kindCode"));
        EXPECT_EQ(kind.at("drawnAs"), Scene::kindName(scene.objects[i].kind));
        unsigned const flags = rows.at(i, "flags");
        Json const& structure = answer.at("structure");
        EXPECT_EQ(flags, (answer.at("isScope") ? 1U : 0U) | (answer.at("isComponent") ? 2U : 0U) |
                             (answer.at("isRoot") ? 4U : 0U) |
                             (answer.at("isLogicalRoot") ? 8U : 0U) |
                             (structure.at("isSubComponent") ? 16U : 0U) |
                             (structure.at("isSuperComponent") ? 32U : 0U));
        Json const& placement = answer.at("placement");
        EXPECT_EQ(rows.key(rows.at(i, "frame")), placement.at("frame"));
        EXPECT_EQ(rows.at(i, "absolute"), placementOf(placement.at("absolute")));
        EXPECT_EQ(rows.at(i, "relative"), placementOf(placement.at("relative")));
        EXPECT_EQ(rows.key(rows.at(i, "attachmentParent")), structure.at("attachmentParent"));
        EXPECT_EQ(rows.keys(rows.at(i, "attachedChildren")), structure.at("attachedChildren"));
        EXPECT_EQ(rows.key(rows.at(i, "scope")), structure.at("scope"));
        EXPECT_EQ(rows.at(i, "entities").is_null() ? Json() : rows.keys(rows.at(i, "entities")),
                  structure.value("entities", Json()));
        Json collections = Json::array();
        for (std::int32_t const c : scene.objects[i].logicalCollections) {
            collections.push_back(scene.objects[static_cast<std::size_t>(c)].key);
        }
        EXPECT_EQ(rows.keys(rows.at(i, "logicalCollections")), collections);
        EXPECT_EQ(rows.at(i, "attachment").is_null() ? "none"
                                                     : rows.at(i, "attachment").get<std::string>(),
                  ModelDescription::attachmentTypeName(scene.objects[i].attachment));
        Json const& domain =
            document.at("domains").at("rows").at(rows.at(i, "domain").get<std::size_t>());
        EXPECT_EQ(domain.at(0), answer.at("domain"));
    }
}

// Names with markup, and bytes that are no UTF-8 in the texts that an imported file's reader
// passes on: the data element holds no '<', so that nothing in it ends it or starts markup, and
// parses back to the same texts, each byte sequence that is no UTF-8 as U+FFFD.
TEST(HtmlPage, TextCannotLeaveTheDataElement) {
    ModelDescription description = describe(R"({
        "format": "kawm-model/1", "database": "</script><script>alert(1)</script>",
        "domains": [{"key": "site", "name": "<!-- <script>"}],
        "objects": [
            {"key": "site/a", "kind": "part", "name": "</SCRIPT ><b>&amp; \"quoted\"</b>"},
            {"key": "site/b", "kind": "scope", "name": "abc\u202edcba <![CDATA[ ]]>"}
        ]})");
    description.database += " \xff\xc0\xaf";
    description.import = ModelDescription::Import{"ifc", "IFC4", "metre", 1, {}};
    description.sources = {{"#1", "</script>\xed\xa0\x80", "IFCWALL", ModelDescription::none},
                           {"#2", "", "<!--", ModelDescription::none}};
    std::unique_ptr<Model> const model = modelOf(std::move(description));
    std::string const page = pageOf(*model);
    std::string_view const data = dataOf(page);
    EXPECT_EQ(data.find_first_of("<>&"), std::string_view::npos);
    auto const occurrences = [&page](std::string_view text) {
        std::size_t n = 0;
        for (std::size_t at = page.find(text); at != std::string::npos;
             at = page.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(occurrences("<script"), 2U);
    EXPECT_EQ(occurrences("</script>"), 2U);
    Json const document = Json::parse(data);
    Objects const rows(document);
    EXPECT_THAT(document.at("database").get<std::string>(),
                testing::StartsWith("</script><script>alert(1)</script> \xef\xbf\xbd"));
    EXPECT_EQ(document.at("domains").at("rows").at(1).at(1), "<!-- <script>");
    EXPECT_EQ(rows.at(0, "name"), "</SCRIPT ><b>&amp; \"quoted\"</b>");
    EXPECT_EQ(rows.at(1, "name"), "abc\u202edcba <![CDATA[ ]]>");
    EXPECT_EQ(rows.at(1, "source").at("type"), "<!--");
    EXPECT_THAT(rows.at(0, "source").at("globalId").get<std::string>(),
                testing::StartsWith("</script>\xef\xbf\xbd"));
}

std::size_t dataBytesPerObject(std::uint64_t objects) {
    std::stringstream text;
    kawm::demo::ModelGenerator(objects, 1).write(text);
    std::unique_ptr<Model> const model = modelOf(describe(text.str()));
    return dataOf(pageOf(*model)).size() / model->objects().size();
}

// An object costs one row of what its own aspect answers, none of it repeated for every
// ancestor or every member of its domain: a few hundred bytes, whatever the model's size.
TEST(HtmlPage, DataIsBoundedPerObject) {
    std::size_t const small = dataBytesPerObject(1'000);
    std::size_t const large = dataBytesPerObject(10'000);
    EXPECT_LT(large, 300U);
    EXPECT_LT(large, small + small / 10);
}

} // namespace
