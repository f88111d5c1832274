// kawm-bench: runs the benchmarks (Google Benchmark's flags apply; --scale adds the walks over
// ten million nodes; --rounds=N runs them N times over, a JSON report a round), or with
// --memory[=N] prints, as one JSON object, the sizes of the module's per-object classes and the
// peak memory that a model of N objects with world objects (a million unless given) adds to the
// process, or with --memory-split the heap that each layer of such a model takes (MemorySplit.h).
#include "BenchModel.h"
#include "BuildBenchmarks.h"
#include "KaWmExternRef.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "MemorySplit.h"
#include "WalkBenchmarks.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t memoryModelSize = 1'000'000;
constexpr std::string_view memoryFlag = "--memory";
constexpr std::string_view roundsFlag = "--rounds=";

// The process's peak resident set so far, in bytes.
long long peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024; // Linux counts kibibytes
}

int reportMemory(std::size_t size) {
    kaWmInit();
    long long const before = peakResidentBytes();
    bench::WalkModel const model(size);
    long long const after = peakResidentBytes();
    // The model's objects: its area's nodes and the three in the root domain.
    auto const objects = static_cast<long long>(model.size) + 3;
    std::printf("{\"sizeof_KaWmObjAspect\": %zu, \"sizeof_KaWmExternRef\": %zu, "
                "\"model_objects\": %lld, \"peak_bytes\": %lld, \"peak_bytes_per_object\": %.1f}\n",
                sizeof(KaWmObjAspect), sizeof(KaWmExternRef), objects, after - before,
                static_cast<double>(after - before) / static_cast<double>(objects));
    return 0;
}

// The model size that `argument`, --memory or --memory=N, asks for; 0 when N is no size.
std::size_t memoryRequest(std::string_view argument) {
    if (argument == memoryFlag) {
        return memoryModelSize;
    }
    if (argument.size() <= memoryFlag.size() + 1) {
        return 0;
    }
    char* end = nullptr;
    std::string const digits(argument.substr(memoryFlag.size() + 1));
    unsigned long long const size = std::strtoull(digits.c_str(), &end, 10);
    return *end == '\0' && size >= 2 ? static_cast<std::size_t>(size) : 0;
}

// Runs the suite `rounds` times, and writes a JSON report a round: every round runs each
// benchmark as the flags say (once, with --benchmark_repetitions=1), so that the variants of an
// operation meet the load of the same few seconds. The walks at scale run after the rounds, in a
// report of their own. Each round has a reporter of its own, which Google Benchmark needs to run
// more than once.
void runRounds(long rounds, bool atScale) {
    for (long round = 0; round < rounds; ++round) {
        benchmark::JSONReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    if (atScale) {
        benchmark::ClearRegisteredBenchmarks();
        bench::registerScaleWalkBenchmarks();
        benchmark::JSONReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--memory-split") {
        return bench::reportMemorySplit(memoryModelSize);
    }
    if (argc == 2 && (std::string_view(argv[1]) == memoryFlag ||
                      std::string_view(argv[1]).starts_with("--memory="))) {
        std::size_t const size = memoryRequest(argv[1]);
        if (size == 0) {
            std::fprintf(stderr, "kawm-bench: --memory=N takes a number of objects, 2 or more\n");
            return 1;
        }
        return reportMemory(size);
    }
    // --scale and --rounds are the program's own; Google Benchmark sees the other arguments.
    bool atScale = false;
    long rounds = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument(argv[i]);
        if (argument == "--scale") {
            atScale = true;
        } else if (argument.starts_with(roundsFlag)) {
            rounds = std::strtol(argv[i] + roundsFlag.size(), nullptr, 10);
            if (rounds < 1) {
                std::fprintf(stderr,
                             "kawm-bench: --rounds=N takes a number of rounds, 1 or more\n");
                return 1;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    bench::registerWalkBenchmarks(atScale && rounds == 0);
    bench::registerBuildBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (rounds == 0) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        runRounds(rounds, atScale);
    }
    benchmark::Shutdown();
    return 0;
}
