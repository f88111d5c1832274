// The libFuzzer target of the IFC reader: each input is an IFC file, "input.ifc".
#include "ModelLoaderHarness.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Figures {
    std::size_t inputs = 0;
    std::size_t models = 0;

    ~Figures() {
        std::printf("fuzz-loader: ifc libFuzzer: %zu inputs, %zu reports, %zu errors, 0 findings\n",
                    inputs, models, inputs - models);
    }
};

Figures figures;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    loader_harness::LoadReport const report =
        loader_harness::loadAndReport({data, size}, "input.ifc");
    ++figures.inputs;
    figures.models += report.model ? 1 : 0;
    if (!report.finding.empty()) {
        std::fprintf(stderr, "finding: %s\n", report.finding.c_str());
        std::abort();
    }
    return 0;
}
