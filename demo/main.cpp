// kawm-demo: a host in small that runs the module on a model and prints what it answers.
#include "EmbeddedModel.h"
#include "KaWmInit.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "Picture.h"
#include "TextReport.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>

namespace {

// Bad input: options, or a model that cannot be read or is at fault.
constexpr int badInput = 2;
constexpr std::uintmax_t maxModelSize = std::uintmax_t{4} * 1024 * 1024;

std::string systemReason() {
    return errno != 0 ? std::strerror(errno) : "unknown reason";
}

// The bytes of the file at `path`, or what keeps them from being read.
std::variant<std::string, ModelError> readModelFile(std::string const& path) {
    auto const fail = [&path](std::string message) {
        return ModelError(path, 0, 0, {}, std::move(message));
    };
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return fail("cannot read the file: it is a directory");
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail("cannot open the file: " + systemReason());
    }
    std::string bytes;
    std::array<char, std::size_t{64} * 1024> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxModelSize) {
            return fail("the file is larger than " + std::to_string(maxModelSize / 1024 / 1024) +
                        " MiB");
        }
    }
    if (in.bad()) {
        return fail("cannot read the file: " + systemReason());
    }
    return bytes;
}

int run(int argc, char** argv) {
    CLI::App app("Runs the KaWm module inside a small host on a model, the example plant unless "
                 "--model names one, and prints what the module answers.",
                 "kawm-demo");
    std::string modelFile;
    std::string format = "text";
    std::string objectKey;
    app.add_option("--model", modelFile, "The model file to report on (docs/model-format.md)")
        ->option_text("FILE");
    app.add_option("--format", format,
                   "The report as text, for a person, or as JSON; or the model drawn: svg, a "
                   "plan and an elevation, or dot, its structure for Graphviz")
        ->check(CLI::IsMember({"text", "json", "svg", "dot"}))
        ->option_text("text|json|svg|dot");
    app.add_option("--object", objectKey,
                   "Report on the object with this database key only; a picture highlights it, "
                   "its attachment ancestors and its descendants")
        ->option_text("KEY");
    app.set_version_flag("--version", std::string("kawm-demo ") + KAWM_DEMO_VERSION);
    app.failure_message([](CLI::App const*, CLI::Error const& error) {
        return std::string("kawm-demo: ") + error.what() + " (see kawm-demo --help)\n";
    });
    try {
        app.parse(argc, argv);
    } catch (CLI::ParseError const& error) {
        return app.exit(error) == 0 ? 0 : badInput;
    }

    kaWmInit();
    ModuleReport::Json startup = ModuleReport::startup();

    std::string fileText;
    std::string_view text = embeddedModelText();
    std::string fileName(embeddedModelName);
    if (app.count("--model") > 0) {
        auto read = readModelFile(modelFile);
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

    ModuleReport::Json report{{"program", "kawm-demo"}, {"version", KAWM_DEMO_VERSION}};
    std::string output;
    KaObj* const obj =
        app.count("--object") > 0 ? ModuleReport::findObject(model, objectKey) : nullptr;
    if (app.count("--object") > 0 && obj == nullptr) {
        std::cerr << "kawm-demo: --object: no model object " << ModelError::quote(objectKey)
                  << " in " << fileName << '\n';
        return badInput;
    }
    if (kawm::demo::Picture::isFormat(format)) {
        output = kawm::demo::Picture::draw(model, format, obj);
    } else if (obj != nullptr) {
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
