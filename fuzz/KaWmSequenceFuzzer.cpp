// The libFuzzer target: each input is an operation sequence, checked against the reference model.
#include "SequenceHarness.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Figures {
    std::size_t sequences = 0;
    std::size_t operations = 0;

    ~Figures() {
        std::printf("fuzz: libFuzzer: %zu sequences, %zu operations, 0 findings\n", sequences,
                    operations);
    }
};

Figures figures;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    sequence_harness::SequenceReport const report = sequence_harness::runSequence({data, size});
    ++figures.sequences;
    figures.operations += report.operations;
    if (!report.findings.empty()) {
        for (std::string const& finding : report.findings) {
            std::fprintf(stderr, "finding: %s\n", finding.c_str());
        }
        std::abort();
    }
    return 0;
}
