// kawm-demo: a host in small that runs the module on a model and prints what it answers.
#include "EmbeddedModel.h"
#include "HtmlPage.h"
#include "KaWmInit.h"
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "ObjectLines.h"
#include "Picture.h"
#include "TerminalProgress.h"
#include "TextReport.h"
#include "VoObjLocationUpdatesCache.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kawm::demo {
namespace {

// Bad input: options, or a model that cannot be read or is at fault.
constexpr int badInput = 2;
// The most objects a model may have for the full report to be the default, not the summary.
constexpr std::size_t fullReportObjects = 1000;

std::string systemReason() {
    return errno != 0 ? std::strerror(errno) : "unknown reason";
}

// A name from the command line, fit to stand in a message.
std::string printable(std::string const& name) {
    return ModelError::printable(name, ModelError::maxFileLength);
}

// The size of the regular file at `path`, 0 when it is none or unknown.
std::uint64_t fileSize(std::string const& path) {
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The loader's stages told to `sink` under their names, each begun, advanced and ended once.
LoadProgress loadStages(ProgressSink& sink) {
    return [&sink, running = std::optional<LoadStage>(),
            open = false](LoadStage stage, std::uint64_t done, std::uint64_t total) mutable {
        static constexpr std::array names{"parsing", "validating", "building"};
        if (stage != running) {
            sink.begin(names.at(static_cast<std::size_t>(stage)),
                       stage == LoadStage::parsing ? ProgressSink::Unit::bytes
                                                   : ProgressSink::Unit::objects,
                       total);
            running = stage;
            open = true;
        }
        if (!open) {
            return;
        }
        sink.advance(done);
        if (done == total) {
            sink.end();
            open = false;
        }
    };
}

// What the options ask for.
struct Options {
    std::string modelFile;
    std::string format = "text";
    std::vector<std::string> objectKeys;
    std::string keysFile;
    bool summary = false;
    bool full = false;
    bool quiet = false;
    bool progress = false;
    std::uint64_t maxModelSize = defaultMaxModelSize;
    std::uint64_t generate = 0;
    std::uint64_t seed = 1;
};

void addOptions(CLI::App& app, Options& o) {
    app.add_option("--model", o.modelFile, "The model file to report on (docs/model-format.md)")
        ->option_text("FILE");
    app.add_option("--format", o.format,
                   "The report as text, for a person, or as JSON; or the model drawn: svg, a "
                   "plan and an elevation, dot, its structure for Graphviz, or html, a page "
                   "to explore it in a browser")
        ->check(CLI::IsMember({"text", "json", "svg", "dot", "html"}))
        ->option_text("text|json|svg|dot|html");
    auto* const summary = app.add_flag("--summary", o.summary,
                                       "Counts of the model and the load's figures, not the "
                                       "full report (the default past 1000 objects)");
    auto* const full = app.add_flag("--full", o.full, "The full report, whatever the model's size");
    auto* const object = app.add_option("--object", o.objectKeys,
                                        "Report on the object with this database key only; "
                                        "repeatable; a picture highlights one, its attachment "
                                        "ancestors and its descendants")
                             ->option_text("KEY")
                             ->allow_extra_args(false);
    auto* const objects = app.add_option("--objects", o.keysFile,
                                         "Answer for every key of FILE, one a line (- for "
                                         "standard input), with one JSON line each")
                              ->option_text("FILE");
    summary->excludes(full, object, objects);
    full->excludes(object, objects);
    object->excludes(objects);
    auto* const quiet = app.add_flag("--quiet", o.quiet, "No progress line on a terminal");
    app.add_flag("--progress", o.progress, "A progress line on standard error, terminal or not")
        ->excludes(quiet);
    app.add_option("--max-model-size", o.maxModelSize,
                   "Refuse a model file larger than this, in bytes or with a unit: 512MiB, 4GiB "
                   "(default)")
        ->transform(CLI::AsSizeValue(false))
        ->option_text("SIZE");
    app.add_option("--generate", o.generate,
                   "Write a generated model of N objects to standard output, and nothing else")
        ->option_text("N");
    app.add_option("--seed", o.seed, "The seed of --generate: the same seed, the same model")
        ->option_text("S")
        ->needs("--generate");
}

// Prints `text` on standard output; 1 when it cannot be written.
int print(std::string const& text) {
    std::cout << text << std::flush;
    if (!std::cout) {
        std::cerr << "kawm-demo: cannot write the report\n";
        return 1;
    }
    return 0;
}

using Json = module_report::Json;

// The members that begin every report.
Json header() {
    return Json{
        {"format", "kawm-report/1"}, {"program", "kawm-demo"}, {"version", KAWM_DEMO_VERSION}};
}

// The header's members, then `report`'s.
Json withHeader(Json report) {
    return module_report::joined(header(), std::move(report));
}

// Answers each key of `keys` with a JSON line; 2 when some named no object.
int answerKeys(std::istream& keys, std::string const& keysName, Model& model,
               TerminalProgress& progress, std::string const& fileName) {
    if (TerminalProgress::sharesStandardOutput()) {
        progress.finish();
    }
    auto const [answered, unknown] =
        object_lines::answer(keys, model, header(), std::cout, progress.stages());
    progress.finish();
    if (int const status = print(""); status != 0) {
        return status;
    }
    if (keys.bad()) {
        std::cerr << "kawm-demo: --objects: cannot read " << printable(keysName) << '\n';
        return badInput;
    }
    if (unknown > 0) {
        std::cerr << "kawm-demo: --objects: " << unknown << " of " << answered
                  << " keys name no model object in " << printable(fileName) << '\n';
        return badInput;
    }
    return 0;
}

// The picture that --format asks for, of `model` loaded from `fileName`, about the object that
// --object names.
int draw(Options const& o, Model& model, std::string const& fileName, TerminalProgress& progress) {
    progress.finish();
    if (o.objectKeys.size() > 1) {
        std::cerr << "kawm-demo: --object: a picture highlights one object\n";
        return badInput;
    }
    KaObj const* focus = nullptr;
    if (!o.objectKeys.empty()) {
        focus = module_report::findObject(model, o.objectKeys.front());
        if (focus == nullptr) {
            std::cerr << "kawm-demo: --object: no model object "
                      << ModelError::quote(o.objectKeys.front()) << " in " << printable(fileName)
                      << '\n';
            return badInput;
        }
    }
    if (o.format == "html") {
        html_page::write(std::cout, model, header(), focus);
        return print("");
    }
    return print(picture::draw(model, o.format, focus));
}

// The report that the options ask for, of `model` loaded from `bytes` bytes of `fileName`.
int report(Options const& o, Json startup, Model& model, std::size_t bytes,
           std::string const& fileName, TerminalProgress& progress) {
    if (picture::isFormat(o.format) || o.format == "html") {
        return draw(o, model, fileName, progress);
    }
    bool const json = o.format == "json";
    std::string output;
    if (!o.objectKeys.empty()) {
        for (std::string const& key : o.objectKeys) {
            Json const document = object_lines::document(model, header(), key);
            if (document.is_null()) {
                progress.finish();
                std::cerr << "kawm-demo: --object: no model object " << ModelError::quote(key)
                          << " in " << printable(fileName) << '\n';
                return badInput;
            }
            output += json ? document.dump(2) + '\n'
                           : (output.empty() ? "" : "\n") + text_report::object(document);
        }
    } else if (o.summary || (!o.full && model.objects().size() > fullReportObjects)) {
        Json summary = withHeader(module_report::summary(model, progress.stages()));
        summary["load"] = module_report::load(bytes, model.objects().size(), progress.times());
        output = json ? summary.dump(2) + '\n' : text_report::summary(summary);
        if (!json && !o.summary) {
            output += "\n   A model of more than " + std::to_string(fullReportObjects) +
                      " objects is summed up; --full gives the full report.\n";
        }
    } else {
        Json const full =
            withHeader(module_report::full(std::move(startup), model, progress.stages()));
        output = json ? full.dump(2) + '\n' : text_report::full(full);
    }
    progress.finish();
    return print(output);
}

// Opens `path`, the file that --objects names, into `keys`, unless it names none or standard
// input; false, the reason printed, when it cannot be opened.
bool openKeys(std::string const& path, std::ifstream& keys) {
    if (path.empty() || path == "-") {
        return true;
    }
    errno = 0;
    keys.open(path);
    if (!keys) {
        std::cerr << "kawm-demo: --objects: cannot open " << printable(path) << ": "
                  << systemReason() << '\n';
        return false;
    }
    return true;
}

// Reads the model file that --model names into `text`, as the stage "reading"; false, the error
// printed, when it cannot be read.
bool readModel(Options const& o, std::string& text, TerminalProgress& progress) {
    progress.stages().begin("reading", ProgressSink::Unit::bytes, fileSize(o.modelFile));
    auto read = readModelFile(o.modelFile, o.maxModelSize);
    if (auto const* error = std::get_if<ModelError>(&read)) {
        progress.finish();
        std::cerr << error->what() << '\n';
        return false;
    }
    text = std::move(std::get<std::string>(read));
    progress.stages().advance(text.size());
    progress.stages().end();
    return true;
}

int run(int argc, char** argv) {
    CLI::App app("Runs the KaWm module inside a small host on a model, the example plant unless "
                 "--model names one, and prints what the module answers.",
                 "kawm-demo");
    Options o;
    addOptions(app, o);
    app.set_version_flag("--version", std::string("kawm-demo ") + KAWM_DEMO_VERSION);
    app.failure_message([](CLI::App const*, CLI::Error const& error) {
        return std::string("kawm-demo: ") + error.what() + " (see kawm-demo --help)\n";
    });
    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        return app.exit(error) == 0 ? 0 : badInput;
    }
    if (app.count("--generate") > 0) {
        ModelGenerator(o.generate, o.seed).write(std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // The keys are opened before the model is loaded, so that a wrong name costs no load.
    std::ifstream keysFile;
    if (!openKeys(o.keysFile, keysFile)) {
        return badInput;
    }
    TerminalProgress progress(TerminalProgress::wanted(o.quiet, o.progress));

    kaWmInit();
    Json startup = module_report::startup();

    std::string fileText;
    std::string_view text = embeddedModelText();
    std::string fileName(embeddedModelName);
    if (app.count("--model") > 0) {
        if (!readModel(o, fileText, progress)) {
            return badInput;
        }
        text = fileText;
        fileName = o.modelFile;
    }
    LoadProgress const stages = loadStages(progress.stages());
    // A file's text is read in place; the embedded text is copied.
    auto loaded = fileText.empty() ? loadModel(text, fileName, stages)
                                   : loadModel(fileText, fileName, stages);
    if (auto const* error = std::get_if<ModelError>(&loaded)) {
        progress.finish();
        std::cerr << error->what() << '\n';
        return badInput;
    }
    Model& model = *std::get<std::unique_ptr<Model>>(loaded);
    VoObjLocationUpdatesCache::drain(); // the moves of building concern no one
    if (!o.keysFile.empty()) {
        return answerKeys(o.keysFile == "-" ? std::cin : keysFile, o.keysFile, model, progress,
                          fileName);
    }
    return report(o, std::move(startup), model, text.size(), fileName, progress);
}

} // namespace
} // namespace kawm::demo

int main(int argc, char** argv) {
    try {
        return kawm::demo::run(argc, argv);
    } catch (std::exception const& error) {
        std::cerr << "kawm-demo: " << error.what() << '\n';
        return 1;
    }
}
