// kawm-demo: a host in small that runs the module on a model and prints what it answers.
#include "EmbeddedModel.h"
#include "KaWmInit.h"
#include "ModelFile.h"
#include "ModelGenerator.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "TextReport.h"
#include "VoObjLocationUpdatesCache.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <variant>

namespace {

// Bad input: options, or a model that cannot be read or is at fault.
constexpr int badInput = 2;

int run(int argc, char** argv) {
    CLI::App app("Runs the KaWm module inside a small host on a model, the example plant unless "
                 "--model names one, and prints what the module answers.",
                 "kawm-demo");
    std::string modelFile;
    std::string format = "text";
    std::string objectKey;
    app.add_option("--model", modelFile, "The model file to report on (docs/model-format.md)")
        ->option_text("FILE");
    app.add_option("--format", format, "The report as text, for a person, or as JSON")
        ->check(CLI::IsMember({"text", "json"}))
        ->option_text("text|json");
    app.add_option("--object", objectKey, "Report on the object with this database key only")
        ->option_text("KEY");
    std::uint64_t maxModelSize = kawm::demo::defaultMaxModelSize;
    app.add_option("--max-model-size", maxModelSize,
                   "Refuse a model file larger than this, in bytes or with a unit: 512MiB, 8GiB "
                   "(default)")
        ->transform(CLI::AsSizeValue(false))
        ->option_text("SIZE");
    std::uint64_t generate = 0;
    std::uint64_t seed = 1;
    app.add_option("--generate", generate,
                   "Write a generated model of N objects to standard output, and nothing else")
        ->option_text("N");
    app.add_option("--seed", seed, "The seed of --generate: the same seed, the same model")
        ->option_text("S")
        ->needs("--generate");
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
        kawm::demo::ModelGenerator(generate, seed).write(std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    }

    kaWmInit();
    ModuleReport::Json startup = ModuleReport::startup();

    std::string fileText;
    std::string_view text = embeddedModelText();
    std::string fileName(embeddedModelName);
    if (app.count("--model") > 0) {
        auto read = kawm::demo::readModelFile(modelFile, maxModelSize);
        if (auto const* error = std::get_if<ModelError>(&read)) {
            std::cerr << error->what() << '\n';
            return badInput;
        }
        fileText = std::move(std::get<std::string>(read));
        text = fileText;
        fileName = modelFile;
    }
    auto loaded = loadModel(text, fileName);
    if (auto const* error = std::get_if<ModelError>(&loaded)) {
        std::cerr << error->what() << '\n';
        return badInput;
    }
    Model& model = *std::get<std::unique_ptr<Model>>(loaded);
    VoObjLocationUpdatesCache::drain(); // the moves of building concern no one

    ModuleReport::Json report{{"program", "kawm-demo"}, {"version", KAWM_DEMO_VERSION}};
    std::string output;
    if (app.count("--object") > 0) {
        KaObj* const obj = ModuleReport::findObject(model, objectKey);
        if (obj == nullptr) {
            std::cerr << "kawm-demo: --object: no model object " << ModelError::quote(objectKey)
                      << " in " << ModelError::printable(fileName, ModelError::maxFileLength)
                      << '\n';
            return badInput;
        }
        report.update(ModuleReport::object(model, *obj));
        output = format == "json" ? report.dump(2) + '\n' : TextReport::object(report);
    } else {
        report.update(ModuleReport::full(std::move(startup), model));
        output = format == "json" ? report.dump(2) + '\n' : TextReport::full(report);
    }
    std::cout << output << std::flush;
    if (!std::cout) {
        std::cerr << "kawm-demo: cannot write the report\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (std::exception const& error) {
        std::cerr << "kawm-demo: " << error.what() << '\n';
        return 1;
    }
}
