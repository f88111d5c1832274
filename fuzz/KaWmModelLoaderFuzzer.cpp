// The libFuzzer targets of the demo's model loader: each input is a model file, of the name
// KAWM_FUZZ_FILE_NAME, whose extension gives the format where the content leaves it open.
#include "ModelLoaderHarness.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Figures {
    std::size_t inputs = 0;
    std::size_t models = 0;

    ~Figures() {
        std::printf("fuzz-loader: libFuzzer %s: %zu inputs, %zu reports, %zu errors, 0 findings\n",
                    KAWM_FUZZ_FILE_NAME, inputs, models, inputs - models);
    }
};

Figures figures;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    loader_harness::LoadReport const report =
        loader_harness::loadAndReport({data, size}, KAWM_FUZZ_FILE_NAME);
    ++figures.inputs;
    figures.models += report.model ? 1 : 0;
    if (!report.finding.empty()) {
        std::fprintf(stderr, "finding: %s\n", report.finding.c_str());
        std::abort();
    }
    return 0;
}
