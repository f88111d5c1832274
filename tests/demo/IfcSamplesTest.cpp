// The IFC reader on files written by others: every real sample loads, and every file of the
// validation rules' suite loads or, where the file itself is broken, is refused with one line.
// Each skips, saying so, where the shared data is absent.
#include "IfcTestFiles.h"
#include "ModelLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <variant>

namespace {

namespace fs = std::filesystem;
using kawm::demo::Model;
using kawm::demo::ModelError;

std::vector<fs::path> ifcFiles(fs::path const& folder) {
    std::vector<fs::path> files;
    for (auto const& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".ifc") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Loads `path`: its error, or empty once the model has built and its placements and keys hold.
std::string loadAndCheck(fs::path const& path, std::string& error) {
    std::string const text = kawm_test::readFile(path.string());
    auto loaded = kawm::demo::loadModel(text, path.filename().string());
    if (auto const* refused = std::get_if<ModelError>(&loaded)) {
        error = refused->what();
        return {};
    }
    Model const& model = *std::get<std::unique_ptr<Model>>(loaded);
    std::string fault = kawm_test::ruleFault(model.description());
    if (fault.empty()) {
        fault = kawm_test::placementFault(model, text);
    }
    return fault;
}

TEST(IfcSamples, EveryRealSampleLoads) {
    fs::path const folder = fs::path(KAWM_SHARED_DATA) / "real-models" / "ifc";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no shared data at " << folder;
    }
    auto const files = ifcFiles(folder);
    EXPECT_FALSE(files.empty());
    for (fs::path const& path : files) {
        std::string error;
        EXPECT_EQ(loadAndCheck(path, error), "") << path;
        EXPECT_EQ(error, "") << path;
    }
}

// The files of the suite that are broken as files, and what is said of each: references to
// records the files do not hold, and a length unit of milligrams.
std::map<std::string, std::string> const refused{
    {"ALB-alb021__fail-alb021-scenario01-segmented_reference_curve.ifc", "#2716, which the file"},
    {"ALB-alb021__fail-alb021-scenario02-gradient_curve.ifc", "#2716, which the file"},
    {"ALB-alb021__fail-alb021-scenario03-composite_curve_axis.ifc", "#2716, which the file"},
    {"ALB-alb021__fail-alb021-scenario04-gradient_curve.ifc", "#2716, which the file"},
    {"ALB-alb021__pass-alb021-composite_curve.ifc", "#2716, which the file"},
    {"ALB-alb021__pass-alb021-gradient_curve.ifc", "#2716, which the file"},
    {"ALB-alb021__pass-alb021-polyline_order_2.ifc", "#858, which the file"},
    {"ALB-alb021__pass-alb021-segmented_reference_curve.ifc", "#2716, which the file"},
    {"ALB-alb023__pass-alb023-business_logic_only.ifc", "#2716, which the file"},
    {"ALB-alb023__pass-alb023-representation_only.ifc", "#2716, which the file"},
    {"ALS-als010__fail-als010-wrong_items_count.ifc", "#2716, which the file"},
    {"ALS-als010__pass-als010-alignment_segment_shape_representation_cardinality.ifc",
     "#2716, which the file"},
    {"ALS-als010__pass-als010-business_logic_only.ifc", "#2716, which the file"},
    {"ALS-als010__pass-als010-multiple_representations_with_one_item_each.ifc",
     "#2716, which the file"},
    {"PJS-pjs001__fail-pjs001-scenario04-us_survey_foot_ifc4x3.ifc",
     "a length unit that is no METRE"},
    {"PJS-pjs003__fail-pjs003-IFC4_3_ADD2_GuidTests.ifc", "#30000, which the file"},
    {"PJS-pjs003__fail-pjs003-invalid_characters_ifcsite.ifc", "#30000, which the file"},
    {"PJS-pjs003__fail-pjs003-invalid_length_ifcsite.ifc", "#30000, which the file"},
    {"PJS-pjs003__fail-pjs003-invalid_starting_characters_ifc4x3_add2_ifcsite.ifc",
     "#30000, which the file"},
    {"PJS-pjs003__pass-pjs003-correct_guid_ifcsite.ifc", "#30000, which the file"},
};

TEST(IfcSamples, EveryFileOfTheRulesSuiteLoadsOrIsRefusedWithOneLineWhereItIsBroken) {
    fs::path const folder = fs::path(KAWM_SHARED_DATA) / "ifc-rules-suite";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no shared data at " << folder;
    }
    auto const files = ifcFiles(folder);
    EXPECT_GE(files.size(), 388U);
    std::size_t loaded = 0;
    for (fs::path const& path : files) {
        std::string error;
        std::string const fault = loadAndCheck(path, error);
        EXPECT_EQ(fault, "") << path;
        auto const expected = refused.find(path.filename().string());
        if (expected == refused.end()) {
            EXPECT_EQ(error, "") << path;
            loaded += error.empty() ? 1 : 0;
            continue;
        }
        EXPECT_NE(error.find(expected->second), std::string::npos) << path << ": " << error;
        EXPECT_TRUE(error.starts_with(path.filename().string() + ":")) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(loaded + refused.size(), files.size());
}

} // namespace
