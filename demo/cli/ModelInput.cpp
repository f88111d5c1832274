#include "ModelInput.h"

#include "EmbeddedModel.h"
#include "ModelFile.h"

#include <filesystem>
#include <unistd.h>

namespace kawm::demo::cli {
namespace {

// The size of the regular file at `path`, 0 when it is none or unknown.
std::uint64_t fileSize(std::string const& path) {
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

std::string_view ModelInput::text() const noexcept {
    return embedded ? embeddedModelText() : bytes.view();
}

std::variant<ModelInput, ModelError> ModelInput::read(Options const& options,
                                                      ProgressSink& progress) {
    ModelInput input;
    if (!options.modelFile) {
        input.name = embeddedModelName;
        input.embedded = true;
        return input;
    }
    bool const standardInput = *options.modelFile == "-";
    input.name = standardInput ? standardInputName : *options.modelFile;
    progress.begin("reading", ProgressSink::Unit::bytes,
                   standardInput ? 0 : fileSize(*options.modelFile));
    auto read = standardInput ? readModelStream(STDIN_FILENO, input.name, options.maxModelSize)
                              : readModelFile(*options.modelFile, options.maxModelSize);
    if (auto* const error = std::get_if<ModelError>(&read)) {
        return std::move(*error);
    }
    input.bytes = std::move(std::get<ModelText>(read));
    progress.advance(input.bytes.size());
    progress.end();
    return input;
}

} // namespace kawm::demo::cli
