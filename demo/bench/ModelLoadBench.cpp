// kawm-demo-bench: what loading a model costs kawm-demo, from a thousand to a million objects,
// from a model file of its own and from an IFC file of as many objects.
//
// For each size and format a generated model is written to a temporary file; a fresh child
// process then
// loads a small model once, so that the host libraries are started and the code is warm, and
// then reads the file, parses and validates it, and builds it, timing each stage, and measures
// its peak resident set beyond what it held before reading. Every load thus starts, as a user's
// does, with memory the process has not touched yet. Sizes are measured in interleaved rounds
// (KAWM_BENCH_ROUNDS, 5 by default), each round every size in both formats, and the median of
// the rounds is printed, with the rate at which each parser reads the text (for IFC, the STEP
// reader's pass over the file; the mapping is its "validating") and the IFC load's time as a
// multiple of the model file's.
#include "IfcGenerator.h"
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kawm::demo {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double read = 0;     // seconds, per load
    double parse = 0;    // the parser's pass over the text
    double describe = 0; // parsing and validating (for IFC, the mapping)
    double build = 0;
    long peakKiB = 0; // beyond the resident set before reading
    std::uint64_t fileBytes = 0;
};

// A field of /proc/self/status, in KiB.
long statusKiB(char const* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string const prefix = std::string(field) + ':';
    while (std::getline(status, line)) {
        if (line.starts_with(prefix)) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return 0;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One load of `path`: the child's side.
Figures measure(std::string const& path) {
    {
        std::ostringstream small;
        ModelGenerator(20, 2).write(small);
        auto const warm = loadModel(small.str(), "warm-up");
        if (std::holds_alternative<ModelError>(warm)) {
            std::cerr << std::get<ModelError>(warm).what() << '\n';
            std::exit(1);
        }
    }
    Figures figures;
    {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    }
    long const before = statusKiB("VmRSS");
    {
        auto start = Clock::now();
        auto read = readModelFile(path, defaultMaxModelSize);
        figures.read += since(start);
        ModelText const& bytes = std::get<ModelText>(read);
        figures.fileBytes = bytes.size();
        start = Clock::now();
        LoadProgress const progress = [&](LoadStage stage, std::uint64_t done,
                                          std::uint64_t total) {
            if (stage == LoadStage::parsing && done == total && total > 0) {
                figures.parse = since(start);
            }
        };
        auto described = describeModel(bytes, path, progress);
        figures.describe += since(start);
        if (auto const* error = std::get_if<ModelError>(&described)) {
            std::cerr << error->what() << '\n';
            std::exit(1);
        }
        start = Clock::now();
        auto const model =
            std::make_unique<Model>(std::move(std::get<ModelDescription>(described)));
        figures.build += since(start);
        figures.peakKiB = statusKiB("VmHWM") - before;
    }
    return figures;
}

// measure() in a child process, whose peak resident set is its own.
Figures measureInChild(std::string const& path, std::uint64_t objects) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("kawm-demo-bench: pipe");
        std::exit(1);
    }
    pid_t const child = fork();
    if (child == 0) {
        close(channel[0]);
        Figures const figures = measure(path);
        auto const written = write(channel[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    close(channel[1]);
    Figures figures;
    auto const got = read(channel[0], &figures, sizeof figures);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof figures || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "kawm-demo-bench: the load of " << objects << " objects failed\n";
        std::exit(1);
    }
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum class Format { kawm, ifc };

void generate(Format format, std::uint64_t objects, std::string const& path) {
    std::ofstream out(path, std::ios::binary);
    if (format == Format::ifc) {
        IfcGenerator(objects, 1).write(out);
    } else {
        ModelGenerator(objects, 1).write(out);
    }
}

// The medians of one format's rounds at one size, per object.
struct Row {
    double fileBytes = 0;
    double read = 0;
    double parse = 0;
    double parseMBps = 0;
    double describe = 0;
    double build = 0;
    double total = 0;
    double peak = 0;
};

Row rowOf(std::vector<Figures> const& rounds, std::uint64_t objects) {
    auto const n = static_cast<double>(objects);
    auto const pick = [&](auto const& value) {
        std::vector<double> values;
        for (Figures const& f : rounds) {
            values.push_back(value(f));
        }
        return median(values);
    };
    Row row;
    row.fileBytes = static_cast<double>(rounds.front().fileBytes) / n;
    row.read = pick([&](Figures const& f) { return f.read * 1e6 / n; });
    row.parse = pick([&](Figures const& f) { return f.parse * 1e6 / n; });
    row.parseMBps =
        pick([&](Figures const& f) { return static_cast<double>(f.fileBytes) / f.parse / 1e6; });
    row.describe = pick([&](Figures const& f) { return f.describe * 1e6 / n; });
    row.build = pick([&](Figures const& f) { return f.build * 1e6 / n; });
    row.total = row.read + row.describe + row.build;
    row.peak = pick([&](Figures const& f) {
        return (static_cast<double>(f.peakKiB) * 1024 - static_cast<double>(f.fileBytes)) / n;
    });
    return row;
}

int run(int argc, char** argv) {
    std::vector<std::uint64_t> sizes{1'000, 10'000, 100'000, 1'000'000};
    std::size_t rounds = 5;
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            sizes.push_back(std::strtoull(argv[i], nullptr, 10));
        }
    }
    if (char const* setting = std::getenv("KAWM_BENCH_ROUNDS")) {
        rounds = std::max<std::size_t>(1, std::strtoul(setting, nullptr, 10));
    }
    std::array<Format, 2> const formats{Format::kawm, Format::ifc};
    std::vector<std::array<std::string, 2>> paths;
    for (std::uint64_t const n : sizes) {
        std::string const base =
            "/tmp/kawm-demo-bench-" + std::to_string(getpid()) + '-' + std::to_string(n);
        paths.push_back({base + ".json", base + ".ifc"});
        for (std::size_t f = 0; f < formats.size(); ++f) {
            generate(formats[f], n, paths.back()[f]);
        }
    }
    std::vector<std::array<std::vector<Figures>, 2>> results(sizes.size());
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            for (std::size_t f = 0; f < formats.size(); ++f) {
                results[i][f].push_back(measureInChild(paths[i][f], sizes[i]));
            }
        }
    }
    std::printf("| objects   | format | file bytes/object | read µs/object | parse µs/object | "
                "parse MB/s | parse+validate µs/object | build µs/object | total µs/object | "
                "peak bytes/object | growth | IFC/own |\n"
                "|-----------|--------|-------------------|----------------|-----------------|"
                "------------|--------------------------|-----------------|-----------------|"
                "-------------------|--------|---------|\n");
    std::array<double, 2> firstTotal{};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::array<Row, 2> rows{};
        for (std::size_t f = 0; f < formats.size(); ++f) {
            rows[f] = rowOf(results[i][f], sizes[i]);
            firstTotal[f] = i == 0 ? rows[f].total : firstTotal[f];
        }
        for (std::size_t f = 0; f < formats.size(); ++f) {
            Row const& r = rows[f];
            std::string const ratio =
                f == 1 ? std::to_string(rows[1].total / rows[0].total).substr(0, 4) : "";
            std::printf("| %9llu | %-6s | %17.0f | %14.3f | %15.3f | %10.0f | %24.3f | %15.3f | "
                        "%15.3f | %17.0f | %6.2f | %7s |\n",
                        static_cast<unsigned long long>(sizes[i]), f == 0 ? "own" : "IFC",
                        r.fileBytes, r.read, r.parse, r.parseMBps, r.describe, r.build, r.total,
                        r.peak, r.total / firstTotal[f], ratio.c_str());
        }
    }
    for (auto const& pair : paths) {
        for (std::string const& path : pair) {
            std::remove(path.c_str());
        }
    }
    return 0;
}

} // namespace
} // namespace kawm::demo

int main(int argc, char** argv) {
    return kawm::demo::run(argc, argv);
}
