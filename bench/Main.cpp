// kawm-bench: runs the benchmarks (Google Benchmark's flags apply), or with --memory prints, as
// one JSON object, the sizes of the module's per-object classes and the peak memory that a
// model of a million objects with world objects adds to the process, or with --memory-split the
// heap that each layer of such a model takes (MemorySplit.h).
#include "BenchModel.h"
#include "KaWmExternRef.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "MemorySplit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string_view>

namespace {

constexpr std::size_t memoryModelSize = 1'000'000;

// The process's peak resident set so far, in bytes.
long long peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024; // Linux counts kibibytes
}

int reportMemory() {
    kaWmInit();
    long long const before = peakResidentBytes();
    bench::WalkModel const model(memoryModelSize);
    long long const after = peakResidentBytes();
    // The model's objects: its area's nodes and the three in the root domain.
    auto const objects = static_cast<long long>(model.size) + 3;
    std::printf("{\"sizeof_KaWmObjAspect\": %zu, \"sizeof_KaWmExternRef\": %zu, "
                "\"model_objects\": %lld, \"peak_bytes\": %lld, \"peak_bytes_per_object\": %.1f}\n",
                sizeof(KaWmObjAspect), sizeof(KaWmExternRef), objects, after - before,
                static_cast<double>(after - before) / static_cast<double>(objects));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--memory") {
        return reportMemory();
    }
    if (argc == 2 && std::string_view(argv[1]) == "--memory-split") {
        return bench::reportMemorySplit(memoryModelSize);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
