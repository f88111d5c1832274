// kawm-demo-bench: what loading a model costs kawm-demo, from a thousand to a million objects.
//
// For each size a generated model is written to a temporary file; a fresh child process then
// loads a small model once, so that the host libraries are started and the code is warm, and
// then reads the file, parses and validates it, and builds it, timing each stage, and measures
// its peak resident set beyond what it held before reading. Every load thus starts, as a user's
// does, with memory the process has not touched yet. Sizes are measured in interleaved rounds
// (KAWM_BENCH_ROUNDS, 5 by default) and the median of the rounds is printed.
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"

#include <algorithm>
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
    double describe = 0; // parsing and validating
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
        auto described = describeModel(bytes, path);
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
    std::vector<std::string> paths;
    for (std::uint64_t const n : sizes) {
        paths.push_back("/tmp/kawm-demo-bench-" + std::to_string(getpid()) + '-' +
                        std::to_string(n) + ".json");
        std::ofstream out(paths.back(), std::ios::binary);
        ModelGenerator(n, 1).write(out);
    }
    std::vector<std::vector<Figures>> results(sizes.size());
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            results[i].push_back(measureInChild(paths[i], sizes[i]));
        }
    }
    std::printf("| objects   | file bytes/object | read µs/object | parse+validate µs/object | "
                "build µs/object | total µs/object | peak bytes/object | growth |\n"
                "|-----------|-------------------|----------------|--------------------------|"
                "-----------------|-----------------|-------------------|--------|\n");
    double firstTotal = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto const pick = [&](double Figures::*field) {
            std::vector<double> values;
            for (Figures const& f : results[i]) {
                values.push_back(f.*field * 1e6 / static_cast<double>(sizes[i]));
            }
            return median(values);
        };
        std::vector<double> peaks;
        for (Figures const& f : results[i]) {
            peaks.push_back(static_cast<double>(f.peakKiB) * 1024 -
                            static_cast<double>(f.fileBytes));
        }
        double const read = pick(&Figures::read);
        double const describe = pick(&Figures::describe);
        double const build = pick(&Figures::build);
        double const total = read + describe + build;
        firstTotal = i == 0 ? total : firstTotal;
        std::printf("| %9llu | %17.0f | %14.3f | %24.3f | %15.3f | %15.3f | %17.0f | %6.2f |\n",
                    static_cast<unsigned long long>(sizes[i]),
                    static_cast<double>(results[i][0].fileBytes) / static_cast<double>(sizes[i]),
                    read, describe, build, total, median(peaks) / static_cast<double>(sizes[i]),
                    total / firstTotal);
    }
    for (std::string const& path : paths) {
        std::remove(path.c_str());
    }
    return 0;
}

} // namespace
} // namespace kawm::demo

int main(int argc, char** argv) {
    return kawm::demo::run(argc, argv);
}
