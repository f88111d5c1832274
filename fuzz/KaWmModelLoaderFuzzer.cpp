// The libFuzzer targets of the demo's model loader: each input is a model file, named
// KAWM_FUZZ_INPUT (input.json; input.gltf for the glTF reader's target, whose inputs that begin
// with the GLB magic are GLB files; input.ifc for the IFC reader's), whose figures are printed
// under KAWM_FUZZ_LABEL.
#include "ModelLoaderHarness.h"

#ifndef KAWM_FUZZ_INPUT
#define KAWM_FUZZ_INPUT "input.json"
#define KAWM_FUZZ_LABEL "libFuzzer"
#endif

#include <cstdio>
#include <cstdlib>

namespace {

struct Figures {
    std::size_t inputs = 0;
    std::size_t models = 0;

    ~Figures() {
        std::printf("fuzz-loader: " KAWM_FUZZ_LABEL
                    ": %zu inputs, %zu reports, %zu errors, 0 findings\n",
                    inputs, models, inputs - models);
    }
};

Figures figures;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    loader_harness::LoadReport const report =
        loader_harness::loadAndReport({data, size}, KAWM_FUZZ_INPUT);
    ++figures.inputs;
    figures.models += report.model ? 1 : 0;
    if (!report.finding.empty()) {
        std::fprintf(stderr, "finding: %s\n", report.finding.c_str());
        std::abort();
    }
    return 0;
}
