/// \file
/// ModelInput: the text of the model that the options name.
#pragma once

#include "CommandLine.h"
#include "ModelError.h"
#include "ModelText.h"
#include "ProgressSink.h"

#include <string>
#include <string_view>
#include <variant>

namespace kawm::demo::cli {

/// The bytes of a model and the name that messages give it. The text of a file or of standard
/// input is held here, padded for the parser; the embedded example's is only viewed.
struct ModelInput {
    ModelText bytes; ///< empty for the embedded example
    std::string name;
    bool embedded = false;

    /// The model's text.
    [[nodiscard]] std::string_view text() const noexcept;

    /// The model that `options` name: the embedded example, the file of --model, or standard
    /// input for "-" (named standardInputName), read within --max-model-size and told to
    /// `progress` as the stage "reading". What keeps it from being read otherwise.
    [[nodiscard]] static std::variant<ModelInput, ModelError> read(Options const& options,
                                                                   ProgressSink& progress);
};

} // namespace kawm::demo::cli
