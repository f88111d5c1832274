// module_report::KeyText in a process that builds one model after another.
#include "DbDomain.h"
#include "KaObj.h"
#include "LoadedModels.h"
#include "Model.h"
#include "ModuleReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kawm::demo::Model;

// A model of one domain, `domain`, that holds one part.
std::unique_ptr<Model> modelIn(std::string const& domain) {
    return kawm_test::loaded(
        R"({"format": "kawm-model/1", "database": "plant", "domains": [{"key": ")" + domain +
        R"("}], "objects": [{"key": ")" + domain + R"(/part", "kind": "part"}]})");
}

// The domain of a model built after another was deleted may lie where the other's lay: each
// node is named by its own key, never by one its domain's place held before.
TEST(KeyText, NamesTheNodesOfEachModelByTheirOwnKeys) {
    kawm::demo::module_report::KeyText keys;
    for (std::string const domain : {"alpha", "beta", "gamma-gamma", "d", "alpha"}) {
        std::unique_ptr<Model> const model = modelIn(domain);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(keys.of(*model->find(domain + "/part")), domain + "/part");
    }
}

} // namespace
