// The JSON that kawm-demo writes, every kind of document for the example and for generated
// models, the HTML page's data among them, validated against the schemas of docs/schemas
// (Debian's python3-jsonschema).
#include "DemoProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kawm_test::DemoProcess;

using Json = nlohmann::json;

std::string const python = "/usr/bin/python3";

// Why the schemas cannot be checked here; none when they can.
std::optional<std::string> validatorMissing() {
    static std::optional<std::string> const missing = []() -> std::optional<std::string> {
        if (!std::filesystem::exists(python)) {
            return python + " is not installed";
        }
        DemoProcess const probe = DemoProcess::runTool({python, "-c", "import jsonschema"});
        if (probe.status != 0) {
            return "python3-jsonschema is not installed";
        }
        return std::nullopt;
    }();
    return missing;
}

// A file of this test process's own: ctest runs each test in a process, side by side.
std::string written(std::string const& name, std::string const& contents) {
    std::string const path =
        testing::TempDir() + "kawm-schema-" + std::to_string(getpid()) + '-' + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// Documents to validate, each with its schema.
class Documents {
public:
    void add(std::string const& schema, std::string const& name, std::string const& text) {
        arguments_.push_back(schema);
        arguments_.push_back(written(name, text));
    }

    // The validator's verdict on all of them.
    DemoProcess validate() const {
        std::vector<std::string> command{python, KAWM_DEMO_VALIDATE, KAWM_DEMO_SCHEMAS};
        command.insert(command.end(), arguments_.begin(), arguments_.end());
        return DemoProcess::runTool(command);
    }

    ~Documents() {
        for (std::size_t i = 1; i < arguments_.size(); i += 2) {
            std::filesystem::remove(arguments_[i]);
        }
    }

private:
    std::vector<std::string> arguments_;
};

// The data that the HTML page `page` carries: the text of its element #kawm-report.
std::string pageData(std::string const& page) {
    std::string const opening = R"(<script type="application/json" id="kawm-report">)";
    std::size_t const start = page.find(opening);
    if (start == std::string::npos) {
        return {};
    }
    std::size_t const from = start + opening.size();
    return page.substr(from, page.find("</script>", from) - from);
}

struct ModelCase {
    std::string name;
    std::optional<std::size_t> generated; // objects; none for the example or a file
    std::string file = {};                // a model file of the tests; empty for none
};

void PrintTo(ModelCase const& c, std::ostream* out) {
    *out << c.name;
}

class ReportSchema : public testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override {
        if (auto const missing = validatorMissing()) {
            GTEST_SKIP() << *missing << ": the reports are not checked against their schemas";
        }
        if (!GetParam().file.empty()) {
            model_ = {"--model", GetParam().file};
        }
        if (GetParam().generated) {
            DemoProcess const generated = DemoProcess::run(
                {"--generate", std::to_string(*GetParam().generated), "--seed", "5"});
            ASSERT_EQ(generated.status, 0) << generated.err;
            modelFile_ = written(GetParam().name + ".json", generated.out);
            model_ = {"--model", modelFile_};
        }
    }
    void TearDown() override {
        if (!modelFile_.empty()) {
            std::filesystem::remove(modelFile_);
        }
    }

    // kawm-demo on the model with `arguments`; its output, having ended with `status`.
    std::string output(std::vector<std::string> arguments, std::string const& input = "",
                       int status = 0) const {
        arguments.insert(arguments.begin(), model_.begin(), model_.end());
        DemoProcess const demo = DemoProcess::run(arguments, input);
        EXPECT_EQ(demo.status, status) << demo.err;
        return demo.out;
    }

    std::string modelFile_;
    std::vector<std::string> model_;
};

TEST_P(ReportSchema, EveryDocumentHoldsToItsSchema) {
    Documents documents;
    std::string const full = output({"--format", "json", "--full"});
    documents.add("report-full.schema.json", "full.json", full);
    documents.add("report-summary.schema.json", "summary.json",
                  output({"--format", "json", "--summary"}));
    documents.add("report-summary.schema.json", "domains.json",
                  output({"--format", "json", "--domains"}));
    // the summary by default past 1000 objects, the full report below
    documents.add(GetParam().generated > 1000U ? "report-summary.schema.json"
                                               : "report-full.schema.json",
                  "default.json", output({"--format", "json"}));

    std::vector<std::string> keys;
    Json const report = Json::parse(full);
    for (Json const& entry : report.at("placements").at("objects")) {
        keys.push_back(entry.at("key").get<std::string>());
    }
    std::string input;
    for (std::string const& key : keys) {
        input += key + '\n';
    }
    documents.add("report-objects-line.schema.json", "lines.jsonl",
                  output({"--objects", "-"}, input + "site/no-such-object\n", 4));
    std::vector<std::string> several{"--format", "json"};
    for (std::size_t i = 0; i < keys.size(); i += std::max<std::size_t>(1, keys.size() / 3)) {
        documents.add("report-object.schema.json", "object-" + std::to_string(i) + ".json",
                      output({"--format", "json", "--object", keys[i]}));
        several.insert(several.end(), {"--object", keys[i]});
    }
    if (several.size() > 4) {
        documents.add("report-object.schema.json", "objects.jsonl", output(several));
    }
    documents.add("report-page.schema.json", "page.json", pageData(output({"--format", "html"})));
    DemoProcess const verdict = documents.validate();
    EXPECT_EQ(verdict.status, 0) << verdict.out << verdict.err;
    EXPECT_EQ(verdict.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Models, ReportSchema,
    testing::Values(ModelCase{"example", std::nullopt}, ModelCase{"empty", 0U},
                    ModelCase{"one", 1U}, ModelCase{"small", 14U}, ModelCase{"large", 1100U},
                    ModelCase{"gltf", std::nullopt, KAWM_GLTF_FIXTURES "/shared-scenes.gltf"},
                    ModelCase{"glb", std::nullopt, KAWM_GLTF_FIXTURES "/box.glb"}),
    [](testing::TestParamInfo<ModelCase> const& param) { return param.param.name; });

// The schemas are strict: a member they do not name, a wrong version of the layout or a value
// of the wrong kind breaks them, at every depth.
TEST(ReportSchemas, RefuseWhatTheLayoutDoesNotHold) {
    if (auto const missing = validatorMissing()) {
        GTEST_SKIP() << *missing << ": the reports are not checked against their schemas";
    }
    Json const full = Json::parse(DemoProcess::run({"--format", "json"}).out);
    Json const object =
        Json::parse(DemoProcess::run({"--format", "json", "--object", "site/yard"}).out);
    struct Broken {
        std::string schema;
        Json document;
    };
    std::vector<Broken> broken;
    auto const breakIt = [&](std::string const& schema, Json document, auto const& change) {
        change(document);
        broken.push_back(Broken{schema, std::move(document)});
    };
    breakIt("report-full.schema.json", full, [](Json& d) { d["format"] = "kawm-report/2"; });
    breakIt("report-full.schema.json", full, [](Json& d) { d["colour"] = "red"; });
    breakIt("report-full.schema.json", full,
            [](Json& d) { d["model"]["domains"][0]["objects"][0]["colour"] = "red"; });
    breakIt("report-full.schema.json", full,
            [](Json& d) { d["placements"]["objects"][0]["absolute"]["matrix"].erase(0); });
    breakIt("report-full.schema.json", full, [](Json& d) {
        d["structure"]["objects"][0]["childrenByType"]["glued"] = Json::array();
    });
    breakIt("report-object.schema.json", object, [](Json& d) { d["object"].erase("domain"); });
    breakIt("report-object.schema.json", object, [](Json& d) {
        d["object"]["source"] = {{"format", "gltf"}, {"node", -1}};
    });
    breakIt("report-objects-line.schema.json", object, [](Json& d) { d["error"] = "both"; });
    Json const page = Json::parse(pageData(DemoProcess::run({"--format", "html"}).out));
    breakIt("report-page.schema.json", page,
            [](Json& d) { d["objects"]["rows"][0].push_back(nullptr); });
    breakIt("report-page.schema.json", page, [](Json& d) { d["objects"]["rows"][1][4] = -1; });
    breakIt("report-page.schema.json", page, [](Json& d) { d.erase("kinds"); });
    Documents documents;
    for (std::size_t i = 0; i < broken.size(); ++i) {
        documents.add(broken[i].schema, "broken-" + std::to_string(i) + ".json",
                      broken[i].document.dump());
    }
    DemoProcess const verdict = documents.validate();
    EXPECT_EQ(verdict.status, 1) << verdict.err;
    for (std::size_t i = 0; i < broken.size(); ++i) {
        EXPECT_THAT(verdict.out, testing::HasSubstr("broken-" + std::to_string(i) + ".json:1: "))
            << broken[i].schema;
    }
}

} // namespace
