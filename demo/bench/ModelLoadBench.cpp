// kawm-demo-bench: what loading a model costs kawm-demo, beside the floor of each stage, from a
// thousand to a million objects, from a model file of its own and from an IFC file of as many
// objects, and what the shapes that stretch one link of a model cost.
//
// Every measurement runs in a fresh child process, after a small warm-up load, so that it starts
// as a user's run does, with memory the process has not touched yet:
//   - the load: the file read, parsed, validated and built, each stage timed, and the peak
//     resident set beyond what the process held before reading, less the file's bytes;
//   - the floors of the same stages, in a child of their own: the file read into a buffer of its
//     size; simdjson's parse of the same text into a fresh document; a key index of as many keys
//     (KeyIndex, the model's keys added one by one); and the allocations that building the model
//     makes, each of the same size and written in full;
//   - the whole program as a user runs it, kawm-demo --summary, its wall time and peak resident
//     set, start-up, report and exit included.
// Every case runs once a round, the cases in the same order, in interleaved rounds
// (KAWM_BENCH_ROUNDS, 5 by default); each figure is the median of its rounds. The model file at
// the largest size is loaded twice a round, the second time as the control, whose ratio to the
// first shows what the noise of the machine is.
#include "AllocationLog.h"
#include "Child.h"
#include "IfcGenerator.h"
#include "JsonDocument.h"
#include "KeyIndex.h"
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"
#include "ShapeGenerator.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kawm::demo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One load, stage by stage, in seconds; the peak beyond what the process held before reading.
struct Load {
    double read = 0;
    double parse = 0; // the parser's pass over the text
    double validate = 0;
    double build = 0;
    long peakKiB = 0;
    std::uint64_t fileBytes = 0;
};

// The floors of the same stages, in seconds.
struct Floors {
    double read = 0;
    double parse = 0;
    double index = 0;
    double allocate = 0;
    std::uint64_t allocations = 0;
};

void fail(std::string const& message) {
    std::cerr << "kawm-demo-bench: " << message << '\n';
    std::exit(1);
}

void warmUp() {
    std::ostringstream small;
    ModelGenerator(20, 2).write(small);
    if (auto const warm = loadModel(small.str(), "warm-up");
        std::holds_alternative<ModelError>(warm)) {
        fail(std::get<ModelError>(warm).what());
    }
}

template <class Variant>
auto& valueOf(Variant& result) {
    if (auto const* const error = std::get_if<ModelError>(&result)) {
        fail(error->what());
    }
    return std::get<0>(result);
}

// The load of `path`, stage by stage: the child's side.
Load measureLoad(std::string const& path) {
    warmUp();
    child::resetPeak();
    long const before = child::statusKiB("VmRSS");
    Load load;
    auto start = Clock::now();
    auto read = readModelFile(path, defaultMaxModelSize);
    load.read = since(start);
    ModelText text = std::move(valueOf(read));
    load.fileBytes = text.size();
    start = Clock::now();
    LoadProgress const progress = [&](LoadStage stage, std::uint64_t done, std::uint64_t total) {
        if (stage == LoadStage::parsing && done == total && total > 0) {
            load.parse = since(start);
        }
    };
    auto described = describeModel(text, path, progress);
    load.validate = since(start) - load.parse;
    text.release();
    start = Clock::now();
    auto const model = std::make_unique<Model>(std::move(valueOf(described)));
    load.build = since(start);
    load.peakKiB = child::statusKiB("VmHWM") - before;
    return load;
}

// The floors of the stages of loading `path`: the child's side.
Floors measureFloors(std::string const& path) {
    warmUp();
    Floors floors;
    auto start = Clock::now();
    {
        int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        off_t const size = lseek(fd, 0, SEEK_END);
        lseek(fd, 0, SEEK_SET);
        std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size) + 64]);
        for (off_t done = 0; done < size;) {
            ssize_t const n = ::read(fd, bytes.get() + done, static_cast<std::size_t>(size - done));
            if (n <= 0) {
                fail("cannot read " + path);
            }
            done += n;
        }
        close(fd);
        floors.read = since(start);
    }
    auto read = readModelFile(path, defaultMaxModelSize);
    ModelText const& text = valueOf(read);
    {
        simdjson::dom::document document;
        start = Clock::now();
        simdjson::dom::parser parser;
        auto const parsed = parser.parse_into_document(document, text.data(), text.size(), false);
        floors.parse = since(start);
        if (parsed.error() != simdjson::SUCCESS) {
            fail("simdjson refuses " + path);
        }
    }
    auto described = describeModel(text, path);
    ModelDescription& description = valueOf(described);
    {
        std::vector<std::string_view> keys;
        for (auto const& domain : description.domains) {
            keys.push_back(domain.key);
        }
        for (auto const& object : description.objects) {
            keys.push_back(description.keyOf(object));
        }
        for (auto const& manager : description.instanceManagers) {
            keys.push_back(manager.key);
        }
        start = Clock::now();
        KeyIndex index(keys.size());
        for (std::string_view const key : keys) {
            (void)index.add(key);
        }
        floors.index = since(start);
    }
    AllocationLog::start();
    auto model = std::make_unique<Model>(std::move(description));
    AllocationLog::stop();
    model.reset();
    floors.allocations = AllocationLog::count();
    floors.allocate = AllocationLog::replay();
    return floors;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of `value` over the rounds `of`.
template <class Figures, class Value>
double medianOf(std::vector<Figures> const& of, Value const& value) {
    std::vector<double> values;
    for (Figures const& figures : of) {
        values.push_back(value(figures));
    }
    return median(values);
}

std::string temporary(std::string const& name) {
    return "/tmp/kawm-demo-bench-" + std::to_string(getpid()) + '-' + name;
}

template <class Generator>
std::string written(std::string const& name, Generator const& generator) {
    std::string const path = temporary(name);
    std::ofstream out(path, std::ios::binary);
    generator.write(out);
    if (!out) {
        fail("cannot write " + path);
    }
    return path;
}

// What one case measured, round after round.
struct Rounds {
    std::vector<Load> loads;
    std::vector<Floors> floors;
    std::vector<child::Run> summaries;
    std::vector<child::Run> fullReports;
};

struct Case {
    std::string label;
    std::uint64_t objects;
    std::string path;
    bool floors;     // measure the floors too
    bool wholeRuns;  // run kawm-demo --summary too
    bool fullReport; // run kawm-demo --full --format json too
    Rounds rounds;
};

void measureRound(Case& c, std::string const& demo) {
    c.rounds.loads.push_back(
        child::run<Load>([&c] { return measureLoad(c.path); }, "the load of " + c.label));
    if (c.floors) {
        c.rounds.floors.push_back(
            child::run<Floors>([&c] { return measureFloors(c.path); }, "the floors of " + c.label));
    }
    if (c.wholeRuns) {
        c.rounds.summaries.push_back(
            child::program({demo, "--quiet", "--summary", "--model", c.path}));
    }
    if (c.fullReport) {
        c.rounds.fullReports.push_back(
            child::program({demo, "--quiet", "--full", "--format", "json", "--model", c.path}));
    }
}

double perObject(double seconds, std::uint64_t objects) {
    return seconds * 1e6 / static_cast<double>(objects);
}

double peakPerObject(double kib, std::uint64_t fileBytes, std::uint64_t objects) {
    return (kib * 1024 - static_cast<double>(fileBytes)) / static_cast<double>(objects);
}

// The stages and their floors, per object, as medians of the rounds.
struct StageRow {
    std::array<double, 4> stage{}; // read, parse, validate, build
    std::array<double, 4> floor{};
    double peak = 0;
    double run = 0;
    double runPeak = 0;
};

StageRow stageRow(Case const& c) {
    StageRow row;
    Rounds const& r = c.rounds;
    std::uint64_t const bytes = r.loads.front().fileBytes;
    row.stage = {medianOf(r.loads, [&](Load const& l) { return perObject(l.read, c.objects); }),
                 medianOf(r.loads, [&](Load const& l) { return perObject(l.parse, c.objects); }),
                 medianOf(r.loads, [&](Load const& l) { return perObject(l.validate, c.objects); }),
                 medianOf(r.loads, [&](Load const& l) { return perObject(l.build, c.objects); })};
    row.floor = {
        medianOf(r.floors, [&](Floors const& f) { return perObject(f.read, c.objects); }),
        medianOf(r.floors, [&](Floors const& f) { return perObject(f.parse, c.objects); }),
        medianOf(r.floors, [&](Floors const& f) { return perObject(f.index, c.objects); }),
        medianOf(r.floors, [&](Floors const& f) { return perObject(f.allocate, c.objects); })};
    row.peak = medianOf(r.loads, [&](Load const& l) {
        return peakPerObject(static_cast<double>(l.peakKiB), bytes, c.objects);
    });
    row.run = medianOf(r.summaries,
                       [&](child::Run const& run) { return perObject(run.seconds, c.objects); });
    row.runPeak = medianOf(r.summaries, [&](child::Run const& run) {
        return peakPerObject(static_cast<double>(run.peakKiB), bytes, c.objects);
    });
    return row;
}

double sum(std::array<double, 4> const& values) {
    return values[0] + values[1] + values[2] + values[3];
}

void printStages(std::vector<Case> const& cases) {
    std::printf(
        "Loading a model file, stage by stage, beside each stage's floor, in µs per object, and "
        "the ratio; the peak resident set beyond the file; kawm-demo --summary as a user runs it.\n"
        "\n"
        "| objects | read (floor) | parse (floor) | validate (key index) | build (allocations) "
        "| allocations/object | load / floors | peak B/object | --summary run µs/object | "
        "run / floors | run peak B/object |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (Case const& c : cases) {
        StageRow const r = stageRow(c);
        std::printf("| %s |", c.label.c_str());
        for (std::size_t s = 0; s < 4; ++s) {
            std::printf(" %.3f (%.3f) %.2f× |", r.stage[s], r.floor[s], r.stage[s] / r.floor[s]);
        }
        std::printf(" %.1f | %.3f / %.3f = %.2f× | %.0f | %.3f | %.2f× | %.0f |\n",
                    static_cast<double>(c.rounds.floors.front().allocations) /
                        static_cast<double>(c.objects),
                    sum(r.stage), sum(r.floor), sum(r.stage) / sum(r.floor), r.peak, r.run,
                    r.run / sum(r.floor), r.runPeak);
    }
}

// The model file's load against the IFC file's of as many objects.
void printFormats(std::vector<Case> const& own, std::vector<Case> const& ifc) {
    std::printf("The model file and the IFC file of as many objects, in µs per object.\n\n"
                "| objects | format | file bytes/object | read | parse | parse MB/s | "
                "parse+validate | build | total | peak B/object | IFC/own |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < ifc.size(); ++i) {
        double ownTotal = 0;
        for (Case const* c : {&own[i], &ifc[i]}) {
            Rounds const& r = c->rounds;
            std::uint64_t const bytes = r.loads.front().fileBytes;
            auto const per = [&](double Load::*field) {
                return medianOf(r.loads,
                                [&](Load const& l) { return perObject(l.*field, c->objects); });
            };
            double const total =
                per(&Load::read) + per(&Load::parse) + per(&Load::validate) + per(&Load::build);
            double const rate = medianOf(
                r.loads, [&](Load const& l) { return static_cast<double>(bytes) / l.parse / 1e6; });
            double const peak = medianOf(r.loads, [&](Load const& l) {
                return peakPerObject(static_cast<double>(l.peakKiB), bytes, c->objects);
            });
            bool const isIfc = c == &ifc[i];
            std::string const ratio = isIfc ? std::to_string(total / ownTotal).substr(0, 4) : "";
            ownTotal = isIfc ? ownTotal : total;
            std::printf("| %llu | %s | %.0f | %.3f | %.3f | %.0f | %.3f | %.3f | %.3f | %.0f | %s "
                        "|\n",
                        static_cast<unsigned long long>(c->objects), isIfc ? "IFC" : "own",
                        static_cast<double>(bytes) / static_cast<double>(c->objects),
                        per(&Load::read), per(&Load::parse), rate,
                        per(&Load::parse) + per(&Load::validate), per(&Load::build), total, peak,
                        ratio.c_str());
        }
    }
}

// The growth of a figure per object from one size of a shape to the next.
std::string growth(double from, double to) {
    if (from <= 0 || to <= 0) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%s", to / from, to / from <= 1.15 ? "" : " (over)");
    return text;
}

void printShapes(std::vector<Case> const& cases) {
    std::printf("Shapes, each one link of the model as long or as wide as the model, in µs per "
                "object; growth from the size before, judged against 1.15.\n\n"
                "| shape | objects | load | growth | build | --summary run | growth | --full "
                "--format json run | growth | run peak B/object |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n");
    Case const* previous = nullptr;
    double previousLoad = 0;
    double previousRun = 0;
    double previousFull = 0;
    for (Case const& c : cases) {
        Rounds const& r = c.rounds;
        auto const loadOf = [&](Load const& l) {
            return perObject(l.read + l.parse + l.validate + l.build, c.objects);
        };
        double const load = medianOf(r.loads, loadOf);
        double const build =
            medianOf(r.loads, [&](Load const& l) { return perObject(l.build, c.objects); });
        double const run = medianOf(
            r.summaries, [&](child::Run const& x) { return perObject(x.seconds, c.objects); });
        double const full = medianOf(
            r.fullReports, [&](child::Run const& x) { return perObject(x.seconds, c.objects); });
        double const peak = medianOf(r.summaries, [&](child::Run const& x) {
            return peakPerObject(static_cast<double>(x.peakKiB), r.loads.front().fileBytes,
                                 c.objects);
        });
        bool const same = previous != nullptr && previous->label == c.label;
        // A chain's or a nesting's full report lists each object's descendants and walks its
        // frames, as deep as the model: it grows with the depth, whatever the report does.
        std::string const fullText = c.fullReport ? std::to_string(full).substr(0, 6) : "–";
        std::printf("| %s | %llu | %.3f | %s | %.3f | %.3f | %s | %s | %s | %.0f |\n",
                    c.label.c_str(), static_cast<unsigned long long>(c.objects), load,
                    same ? growth(previousLoad, load).c_str() : "", build, run,
                    same ? growth(previousRun, run).c_str() : "", fullText.c_str(),
                    same && c.fullReport ? growth(previousFull, full).c_str() : "", peak);
        previous = &c;
        previousLoad = load;
        previousRun = run;
        previousFull = full;
    }
}

std::size_t rounds() {
    char const* const setting = std::getenv("KAWM_BENCH_ROUNDS");
    return setting == nullptr ? 5 : std::max<std::size_t>(1, std::strtoul(setting, nullptr, 10));
}

// A model size given on the command line: a whole number of objects, at least one.
std::uint64_t sizeOf(std::string const& argument) {
    char* end = nullptr;
    errno = 0;
    unsigned long long const n = std::strtoull(argument.c_str(), &end, 10);
    if (argument.empty() || argument[0] < '1' || argument[0] > '9' || *end != '\0' ||
        errno == ERANGE) {
        fail("usage: kawm-demo-bench [--stages] [--formats] [--shapes] [OBJECTS...]; " + argument +
             " is neither a table nor a number of objects");
    }
    return n;
}

int run(int argc, char** argv) {
    std::vector<std::uint64_t> sizes{1'000, 10'000, 100'000, 1'000'000};
    std::vector<std::uint64_t> shapeSizes{10'000, 100'000, 1'000'000};
    // The tables asked for: the stages against their floors, the two formats, the shapes; all
    // when none is named.
    bool stages = false;
    bool formats = false;
    bool shapes = false;
    std::vector<std::uint64_t> given;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        if (argument == "--stages") {
            stages = true;
        } else if (argument == "--formats") {
            formats = true;
        } else if (argument == "--shapes") {
            shapes = true;
        } else {
            given.push_back(sizeOf(argument));
        }
    }
    if (!stages && !formats && !shapes) {
        stages = formats = shapes = true;
    }
    if (!given.empty()) {
        sizes = given;
        shapeSizes = given;
    }
    std::string const demo = child::ownFolder() + "/kawm-demo";
    std::vector<Case> own;
    std::vector<Case> ifc;
    std::vector<Case> shaped;
    if (stages || formats) {
        for (std::uint64_t const n : sizes) {
            std::string const name = std::to_string(n);
            own.push_back(Case{
                name, n, written(name + ".json", ModelGenerator(n, 1)), stages, stages, false, {}});
            if (formats) {
                ifc.push_back(Case{
                    name, n, written(name + ".ifc", IfcGenerator(n, 1)), false, false, false, {}});
            }
        }
    }
    if (stages) {
        Case control = own.back();
        control.label += " (control)";
        own.push_back(control);
    }
    if (shapes) {
        for (ShapeGenerator::Shape const shape : ShapeGenerator::shapes) {
            bool const linear =
                shape != ShapeGenerator::Shape::chain && shape != ShapeGenerator::Shape::nesting;
            for (std::uint64_t const n : shapeSizes) {
                std::string const name = ShapeGenerator::nameOf(shape);
                shaped.push_back(Case{
                    name,
                    n,
                    written(name + '-' + std::to_string(n) + ".json", ShapeGenerator(shape, n)),
                    false,
                    true,
                    linear,
                    {}});
            }
        }
    }
    for (std::size_t round = 0, total = rounds(); round < total; ++round) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            measureRound(own[i], demo);
            if (i < ifc.size()) {
                measureRound(ifc[i], demo);
            }
        }
        for (Case& c : shaped) {
            measureRound(c, demo);
        }
    }
    if (stages) {
        printStages(own);
    }
    if (formats) {
        std::printf(stages ? "\n" : "");
        printFormats(own, ifc);
    }
    if (shapes) {
        std::printf(stages || formats ? "\n" : "");
        printShapes(shaped);
    }
    for (std::vector<Case> const* list : {&own, &ifc, &shaped}) {
        for (Case const& c : *list) {
            std::remove(c.path.c_str());
        }
    }
    return 0;
}

} // namespace
} // namespace kawm::demo::bench

int main(int argc, char** argv) {
    try {
        return kawm::demo::bench::run(argc, argv);
    } catch (std::exception const& error) {
        std::cerr << "kawm-demo-bench: " << error.what() << '\n';
        return 1;
    }
}
