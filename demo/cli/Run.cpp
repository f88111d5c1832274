#include "Run.h"

#include "CommandLine.h"
#include "IfcGenerator.h"
#include "KaWmInit.h"
#include "ModelGenerator.h"
#include "ModelInput.h"
#include "ModelLoader.h"
#include "ModuleReport.h"
#include "Output.h"
#include "Report.h"
#include "TerminalProgress.h"
#include "VoObjLocationUpdatesCache.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace kawm::demo::cli {
namespace {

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

ExitStatus generate(Options const& o) {
    if (o.format == "ifc") {
        IfcGenerator(*o.generate, o.seed).write(std::cout);
    } else {
        ModelGenerator(*o.generate, o.seed).write(std::cout);
    }
    return output::flushed("model");
}

// Opens the file that --objects names into `keys`, unless it names none or standard input;
// false, the reason said, when it cannot be opened.
bool openKeys(Options const& o, std::ifstream& keys) {
    if (!o.keysFile || *o.keysFile == "-") {
        return true;
    }
    std::string const name = ModelError::printable(*o.keysFile, ModelError::maxFileLength);
    std::error_code error;
    if (std::filesystem::is_directory(*o.keysFile, error)) {
        std::cerr << "kawm-demo: --objects: cannot read " << name << ": it is a directory\n";
        return false;
    }
    errno = 0;
    keys.open(*o.keysFile);
    if (!keys) {
        std::cerr << "kawm-demo: --objects: cannot open " << name << ": "
                  << (errno != 0 ? std::strerror(errno) : "unknown reason") << '\n';
        return false;
    }
    return true;
}

ExitStatus modelError(ModelError const& error, TerminalProgress& progress) {
    progress.finish();
    std::cerr << error.what() << '\n';
    return ExitStatus::badModel;
}

} // namespace

ExitStatus run(int argc, char const* const* argv) {
    auto parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (auto const* const status = std::get_if<ExitStatus>(&parsed)) {
        return *status;
    }
    Options const& o = std::get<Options>(parsed);
    if (o.generate) {
        return generate(o);
    }
    // The keys are opened before the model is loaded, so that a wrong name costs no load.
    std::ifstream keysFile;
    if (!openKeys(o, keysFile)) {
        return ExitStatus::usage;
    }
    TerminalProgress progress(TerminalProgress::wanted(o.quiet, o.progress));

    kaWmInit();
    module_report::Startup const startup = module_report::startup();

    auto read = ModelInput::read(o, progress.stages());
    if (auto const* const error = std::get_if<ModelError>(&read)) {
        return modelError(*error, progress);
    }
    ModelInput& input = std::get<ModelInput>(read);
    std::uint64_t const bytes = input.text().size();
    LoadProgress const stages = loadStages(progress.stages());
    // A file's text is read in place, and goes before the model is built; the embedded text is
    // copied.
    auto loaded = input.embedded ? loadModel(input.text(), input.name, stages)
                                 : loadModel(std::move(input.bytes), input.name, stages);
    if (auto const* const error = std::get_if<ModelError>(&loaded)) {
        return modelError(*error, progress);
    }
    Model& model = *std::get<std::unique_ptr<Model>>(loaded);
    VoObjLocationUpdatesCache::drain(); // the moves of building concern no one
    report::Loaded const what{model, input.name, bytes, progress};
    if (o.keysFile) {
        return report::keys(*o.keysFile == "-" ? std::cin : keysFile, *o.keysFile, what);
    }
    return report::model(o, startup, what);
}

} // namespace kawm::demo::cli
